// The "cur object" command: a built-in shape or the kept file in the current object.
#include "panel/commands/rebuild_current_object.h"

#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "panel/commands/bezier_commands.h"
#include "panel/commands/load_object_file.h"
#include "shapes/builtin_shapes.h"
#include "panel/app.h"

namespace {

// The shapes go into the blocks the object already has when those hold them (every block
// was sized for counts at least as large as the current ones). A smaller object, or one
// left without its arrays by "Memory fail.", gets a fresh set for the shape's counts.
void make_room_for_shape(App& app, uint32_t vertices, uint32_t faces) {
    MeshObject& object = app.doc.object;
    if (object_arrays_complete(object) && object.vertex_count >= vertices && object.face_count >= faces)
        return;
    release_object_arrays(object, false);
    object.vertex_count = vertices;
    object.face_count = faces;
    allocate_object_arrays(object, false, app.ui.feedback);
}

}  // namespace

void rebuild_current_object(App& app) {
    MeshObject& object = app.doc.object;
    object.merged_vertex_count = 0;
    object.file_units = FileUnits{};  // a built-in shape's units are its own
    switch (option<CTRL_CUR_OBJECT>(app.ui.controls)) {
    case CurObject::Heart:
        make_room_for_shape(app, HEART_VERTEX_COUNT, HEART_FACE_COUNT);
        if (object_arrays_complete(object)) build_heart_shape(object);
        break;
    case CurObject::Tetrahedron:
        make_room_for_shape(app, 4, 4);
        if (object_arrays_complete(object)) build_tetrahedron(object);
        break;
    case CurObject::File:
        release_object_arrays(object, false);
        build_object_from_file(app);
        break;
    }
    prepare_object(object, app.ui.controls.value(CTRL_TEX_MAPP), false, app.ui.feedback);
}

void cur_object_command(App& app) {
    leave_bezier_surface(app);
    rebuild_current_object(app);
}
