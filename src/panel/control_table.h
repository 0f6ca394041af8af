// The control table: the description of the control panel and the program's only
// settings store. A setting is read as the `value` of its control (by id).
#pragma once

#include <cstdint>

struct ControlRecord {
    uint16_t pressed;         // 1 while the left button went down here and is not released
    uint16_t x1, y1, x2, y2;  // button rectangle in PanelBitmap: x1 <= x < x2, y1 <= y < y2
    char label[11];           // 10 characters, space-filled, then 0
    uint8_t option_count;
    uint8_t value;        // the setting: index of the current option
    const char* options;  // option strings of 5 bytes ("xxxx\0") back to back, or nullptr
    uint16_t id;          // 1 .. 38, the command number
    uint16_t key;         // virtual-key codes acting like a click (0 = none)
    uint16_t key2;
};

constexpr int CONTROL_COUNT = 38;

// Control ids in table order.
enum ControlId : uint16_t {
    CTRL_ROTARY = 1,
    CTRL_MOT_BLUR,
    CTRL_ZOOM_IN,
    CTRL_ZOOM_OUT,
    CTRL_TEX_MAPP,
    CTRL_RAN_LIGHT,
    CTRL_DR_MODEL,
    CTRL_BUMPS,
    CTRL_TEXTURE,
    CTRL_SAVE_OBJ,
    CTRL_RUN_STOP,
    CTRL_CULLING,
    CTRL_DO_DISPL,
    CTRL_DO_TRIANG,
    CTRL_CUR_OBJECT,
    CTRL_RAND_SHD,
    CTRL_EDIT_MESH,
    CTRL_SET_T_AREA,
    CTRL_SET_T_COL,
    CTRL_DSP_FACTOR,
    CTRL_BEZIER_SR,
    CTRL_SET_AP_TOL,
    CTRL_B_DER_EDIT,
    CTRL_TD_WH_POS,
    CTRL_SPEED,
    CTRL_RM_UNU_VER,
    CTRL_LONG_PIPE,
    CTRL_LP_SEGS_CN,
    CTRL_LP_BEZ_BSP,
    CTRL_LP_QUALITY,
    CTRL_NEXTM_EDIT,
    CTRL_RM_RED_VER,
    CTRL_DRAW_NORM,
    CTRL_NORM_CARE,
    CTRL_RM_INS_FAC,
    CTRL_MA_COLL_ED,
    CTRL_SRCH_CHUNK,
    CTRL_SM_INS_EDG,
};

struct ControlTable {
    ControlRecord records[CONTROL_COUNT];

    ControlRecord& operator[](ControlId id) { return records[id - 1]; }
    const ControlRecord& operator[](ControlId id) const { return records[id - 1]; }
    uint8_t value(ControlId id) const { return records[id - 1].value; }
};

// ---- Reading settings --------------------------------------------------------------
// A control's value is the index of its current option, and the order of the options
// differs from control to control ("mot. blur" is on at 0, "Ma Coll Ed" at 1). Settings
// are read through these names, never through bare numbers.

// True when a switch is on: "on  " for the on/off controls ("mot. blur", "culling",
// "set t.area", "b.der.edit", "NextM edit" list "on " first; "Norm. care", "Ma Coll Ed",
// "Srch Chunk" list "off " first), and any option but "off " for the controls whose first
// option is "off " ("edit mesh.", "bezier sr.", "Long pipe", "Draw norm."). A control
// that is not a switch reads false.
bool is_on(const ControlTable& table, ControlId id);

// The options of the multi-option controls, in table order.
enum class Rotary : uint8_t { AboutY, AboutX, AboutZ, Custom };  // "rotary"
enum class RunStop : uint8_t { Stop, Run };                      // "run / stop"
enum class CurObject : uint8_t { File, Heart, Tetrahedron };     // "cur object"
enum class EditMesh : uint8_t { Off, Vertices, Faces, Edges };   // "edit mesh."
enum class BezierSet : uint8_t { Off, Pot, Cup, Spoon };         // "bezier sr."
enum class TriangulationExtent : uint8_t { Whole, FacingPart };  // "t&d wh|pos"
enum class Speed : uint8_t { Idle, Full };                       // "speed"
enum class LongPipeMode : uint8_t { Off, Edit, Calc };           // "Long pipe"
enum class PipeCurveKind : uint8_t { Bezier, BSpline };          // "Lp Bez/Bsp"
enum class DrawNormals : uint8_t { Off, Faces, Vertices };       // "Draw norm."

template <ControlId id>
struct ControlOptions;  // the option enum of a control, for option<id>()
template <>
struct ControlOptions<CTRL_ROTARY> {
    using type = Rotary;
};
template <>
struct ControlOptions<CTRL_RUN_STOP> {
    using type = RunStop;
};
template <>
struct ControlOptions<CTRL_CUR_OBJECT> {
    using type = CurObject;
};
template <>
struct ControlOptions<CTRL_EDIT_MESH> {
    using type = EditMesh;
};
template <>
struct ControlOptions<CTRL_BEZIER_SR> {
    using type = BezierSet;
};
template <>
struct ControlOptions<CTRL_TD_WH_POS> {
    using type = TriangulationExtent;
};
template <>
struct ControlOptions<CTRL_SPEED> {
    using type = Speed;
};
template <>
struct ControlOptions<CTRL_LONG_PIPE> {
    using type = LongPipeMode;
};
template <>
struct ControlOptions<CTRL_LP_BEZ_BSP> {
    using type = PipeCurveKind;
};
template <>
struct ControlOptions<CTRL_DRAW_NORM> {
    using type = DrawNormals;
};

// The current option of a multi-option control as its enum: option<CTRL_ROTARY>(table).
template <ControlId id>
typename ControlOptions<id>::type option(const ControlTable& table) {
    return static_cast<typename ControlOptions<id>::type>(table.value(id));
}

// The table with its built-in defaults.
ControlTable make_control_table();

// value + 1, wrapping to 0 at option_count; returns the control's id (the pending command).
uint16_t step_control(ControlRecord& control);
// First control in table order whose key or key2 equals the code; nullptr if none.
ControlRecord* find_control_by_key(ControlTable& table, uint32_t key);
// First control in table order whose rectangle holds (x, y) (signed 16-bit compares).
ControlRecord* hit_test_controls(ControlTable& table, int32_t x, int32_t y);
// "Lp quality" shows the samples per segment it gives the curve: 12 until its first
// command, whatever its value, then 4 (value + 1). Its command switches it over.
void show_lp_quality_in_use(ControlRecord& lp_quality);

// The option text (4 characters) of the current value, or nullptr for a control without options.
const char* current_option_text(const ControlRecord& control);

// Value tables of the commands. A value past the end of its table reads the last entry.
float redundancy_tolerance(uint8_t set_ap_tol_value);        // "set ap tol"
int32_t displacement_divisor_for(uint8_t dsp_factor_value);  // "dsp factor"
int pipe_segments_for(uint8_t lp_segs_value);                // "Lp segs cn"
int pipe_points_per_segment_for(uint8_t lp_quality_value);   // "Lp quality": 4 (v + 1)
uint32_t transparent_colour_for(uint8_t set_t_col_value);    // "set t. col"
