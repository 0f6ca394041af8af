/*
 * Turns a control's table entry into the text a user reads about it. control_tooltip sits on top:
 * it takes the label from the record, the description from a constant array indexed by id, and the
 * keys from control_keys, which names each code through key_name. Nothing here keeps state or
 * changes the table passed in, so the text follows whatever keys and labels that table holds at
 * the time of the call.
 */
#include "panel/control_descriptions.h"

#include <cstdio>

namespace {

// In table order, one per control.
constexpr const char* DESCRIPTIONS[CONTROL_COUNT] = {
    "the axis the view turns about; cust: drag in the view to turn it",    // rotary
    "keep a fading image of the earlier frames (motion blur)",             // mot. blur
    "zoom in by 1.2",                                                      // zoom in
    "zoom out by 0.8",                                                     // zoom out
    "project texture coordinates on the xy, xz or yz plane or a sphere",   // tex. mapp.
    "random lights, light map and environment map",                        // ran. light
    "the next of the 22 draw models, named at the top left",               // dr. model
    "make the bump map at random or from the texture",                     // bumps
    "stripes, xor pattern or white (no texture)",                          // texture
    "save the object as shown to object.asc and object.3ds",               // save obj.
    "turn the view every frame, or stop",                                  // run / stop
    "skip faces turned away from the viewer",                              // culling
    "displace the vertices by the texture",                                // do displ.
    "split the faces inside the triangulation area into four",             // do triang.
    "rebuild the object from its file, or make the heart or tetrahedron",  // cur object
    "random shadow direction and spot light",                              // rand. shd.
    "edit with the mouse: drag vertices, faces or edges",                  // edit mesh.
    "show the triangulation area; drag its yellow corners",                // set t.area
    "the colour the displacement leaves alone: white or black",            // set t. col
    "displacement strength (1 strongest)",                                 // dsp factor
    "replace the object by the teapot, teacup or teaspoon surface",        // bezier sr.
    "tolerance of Rm red ver (1 finest)",                                  // set ap tol
    "drag the Bezier surface's control points",                            // b.der.edit
    "triangulate and displace the whole object or the part facing you",    // t&d wh|pos
    "idle pauses 3 ms a frame; full draws as fast as it can",              // speed
    "remove vertices no face uses",                                        // Rm unu ver
    "edit the pipe's curve, or calc: sweep a tube along it",               // Long pipe
    "segments of the pipe's curve (control points back on a circle)",      // Lp segs cn
    "the pipe's curve: Bezier or B-spline",                                // Lp Bez/Bsp
    "curve samples per segment of the pipe",                               // Lp quality
    "show the placement editor of the merged object",                      // NextM edit
    "merge vertices closer than the tolerance (set ap tol)",               // Rm red ver
    "draw the face or vertex normals in cyan",                             // Draw norm.
    "let the normals decide in Rm red ver",                                // Norm. care
    "remove faces hidden inside the object",                               // Rm ins fac
    "mark edges that pass through a face (collided edges)",                // Ma Coll Ed
    "colour the separate chunks of the object",                            // Srch Chunk
    "pull inside edges back behind the faces they pierce",                 // Sm ins edg
};

}  // namespace

// Ids start at 1 and the array at 0, so CTRL_ZOOM_IN (3) reads DESCRIPTIONS[2]. An id outside 1 to
// 38 gives an empty string, not null. The array has to stay in enum order; raising CONTROL_COUNT
// without adding a line still compiles and leaves a null pointer in the last entry.
const char* control_description(ControlId id) {
    return id >= 1 && id <= CONTROL_COUNT ? DESCRIPTIONS[id - 1] : "";
}

std::string key_name(uint32_t key) {
    // 0x7B - 0x70 + 1 = 12 gives "F12".
    if (key >= 0x70 && key <= 0x7B) return "F" + std::to_string(key - 0x70 + 1);
    // Letter and digit keys have their upper-case ASCII code as key code. A lower-case character
    // doesn't work here: 'p' is 0x70 and has already been named F1 above.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
    switch (key) {
    case 0x09: return "Tab";
    case 0x1B: return "Esc";
    case 0x20: return "Space";
    case 0x24: return "Home";
    case 0x6B: return "numeric-pad +";
    case 0x6D: return "numeric-pad -";
    default: break;
    }
    // Four characters and the zero byte fit; the mask keeps the number to two digits.
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", key & 0xFF);
    return code;
}

std::string control_keys(const ControlTable& table, ControlId id) {
    // find_control_by_key wants a table it may hand out mutable pointers into, so the search runs
    // on a copy. Its result therefore points into the copy, and is compared by id, not by address.
    ControlTable lookup = table;
    std::string keys;
    // The index is not range-checked, unlike in control_description: id must be 1 to 38.
    const ControlRecord& c = table[id];
    for (uint16_t key : {c.key, c.key2}) {
        if (key == 0) continue;
        const ControlRecord* first = find_control_by_key(lookup, key);
        // "NextM edit" has G and H, but H finds "Rm unu ver" first, so only "G" is listed. "t&d
        // wh|pos" has just F, which "dsp factor" takes, so its list stays empty.
        if (!first || first->id != id) continue;
        if (!keys.empty()) keys += ", ";
        keys += key_name(key);
    }
    return keys;
}

std::string control_tooltip(const ControlTable& table, ControlId id) {
    std::string label = table[id].label;
    while (!label.empty() && label.back() == ' ') label.pop_back();
    const std::string keys = control_keys(table, id);
    // For "zoom in   " this gives "zoom in: zoom in by 1.2 (F3, numeric-pad +)".
    return label + ": " + control_description(id) + " (" + (keys.empty() ? "mouse only" : keys) + ")";
}
