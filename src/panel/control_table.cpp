// The 38 controls with their built-in defaults, the shared option strings and the value
// tables that turn a control's value into the quantity its command uses.
#include "panel/control_table.h"

#include <cstring>

namespace {

constexpr int OPTION_ENTRY_SIZE = 5;  // 4 characters and a zero byte

// Every option string of the panel in one read-only block of 5-byte entries. Controls
// with the same list share it; "dsp factor" and "set ap tol" read the first option_count
// entries of the numbers list. The literals are kept apart so that
// no "\0" can run into a following digit.
constexpr char OPTION_STRINGS[] =
    "off \0"
    "tri.\0"
    "vert\0"  //  0 "Draw norm."
    "Bezr\0"
    "Bspl\0"  //  3 "Lp Bez/Bsp"
    " 2  \0"
    " 4  \0"
    " 8  \0"
    " 11 \0"  //  5 "Lp segs cn"
    "off \0"
    "edit\0"
    "calc\0"  //  9 "Long pipe"
    "idle\0"
    "full\0"  // 12 "speed"
    "whol\0"
    "posi\0"  // 14 "t&d wh|pos"
    "off \0"
    "pot \0"
    "cup \0"
    "spoo\0"  // 16 "bezier sr."
    "1   \0"
    "2   \0"
    "3   \0"
    "4   \0"
    "5   \0"
    "6   \0"
    "7   \0"  // 20 numbers
    "whit\0"
    "blck\0"  // 27 "set t. col"
    "off \0"
    "vert\0"
    "face\0"
    "edge\0"  // 29 "edit mesh."
    "file\0"
    "hrt \0"
    "tetr\0"  // 33 "cur object"
    "p.xy\0"
    "p.xz\0"
    "p.yz\0"
    "sph.\0"  // 36 "tex. mapp."
    "y   \0"
    "x   \0"
    "z   \0"
    "cust\0"  // 40 "rotary"
    "on  \0"
    "off \0"  // 44 active at 0
    "off \0"
    "on  \0"  // 46 active at 1
    "rand\0"
    "tex \0"  // 48 "bumps"
    "str.\0"
    "xor \0"
    "none\0"  // 50 "texture"
    "stop\0"
    "run \0"  // 53 "run / stop"
    "12  \0"
    "8   \0"
    "12  \0"
    "16  \0"  // 55 "Lp quality" before its first command: 12 samples whatever the value
    "4   \0"
    "8   \0"
    "12  \0"
    "16  ";  // 59 "Lp quality": the samples per segment, 4 (value + 1)

constexpr int OPTION_ENTRY_COUNT = 63;
static_assert(sizeof(OPTION_STRINGS) == OPTION_ENTRY_COUNT * OPTION_ENTRY_SIZE,
              "option entries are 5 bytes each, back to back");

constexpr const char* option_list(int first_entry) {
    return OPTION_STRINGS + first_entry * OPTION_ENTRY_SIZE;
}

const char* const OPT_DRAW_NORM = option_list(0);
const char* const OPT_LP_BEZ_BSP = option_list(3);
const char* const OPT_LP_SEGS = option_list(5);
const char* const OPT_LONG_PIPE = option_list(9);
const char* const OPT_SPEED = option_list(12);
const char* const OPT_WHOLE_PART = option_list(14);
const char* const OPT_BEZIER = option_list(16);
const char* const OPT_NUMBERS = option_list(20);
const char* const OPT_T_COL = option_list(27);
const char* const OPT_EDIT_MESH = option_list(29);
const char* const OPT_CUR_OBJECT = option_list(33);
const char* const OPT_TEX_MAPP = option_list(36);
const char* const OPT_ROTARY = option_list(40);
const char* const OPT_ON_OFF = option_list(44);
const char* const OPT_OFF_ON = option_list(46);
const char* const OPT_BUMPS = option_list(48);
const char* const OPT_TEXTURE = option_list(50);
const char* const OPT_RUN_STOP = option_list(53);
const char* const OPT_LP_QUALITY_AT_START = option_list(55);
const char* const OPT_LP_QUALITY = option_list(59);

// Virtual-key codes: letters are their upper-case codes.
constexpr uint16_t F1 = 0x70, F2 = 0x71, F3 = 0x72, F4 = 0x73, F5 = 0x74, F6 = 0x75, F7 = 0x76, F8 = 0x77,
                   F9 = 0x78, F11 = 0x7A, F12 = 0x7B;
constexpr uint16_t TAB = 0x09, SPACE = 0x20, PAD_PLUS = 0x6B, PAD_MINUS = 0x6D;

// Three controls had input-method or vendor codes that common keyboards can't type; they
// use letters that no other control, and none of "M", "N", "X", takes. "Srch Chunk" and
// "Sm ins edg" keep sharing the key of "Ma Coll Ed", so only "Ma Coll Ed" answers it.
constexpr uint16_t KEY_NEXTM_EDIT = 'G';
constexpr uint16_t KEY_RM_INS_FAC = 'K';
constexpr uint16_t KEY_COLLIDED_EDGES = 'L';

ControlRecord control(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, const char (&label)[11],
                      uint8_t option_count, uint8_t value, const char* options, ControlId id, uint16_t key,
                      uint16_t key2 = 0) {
    ControlRecord r{};
    r.pressed = 0;
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    std::memcpy(r.label, label, sizeof r.label);
    r.option_count = option_count;
    r.value = value;
    r.options = options;
    r.id = id;
    r.key = key;
    r.key2 = key2;
    return r;
}

template <typename T, int N>
T table_entry(const T (&table)[N], uint8_t value) {
    return table[value < N ? value : N - 1];
}

}  // namespace

ControlTable make_control_table() {
    const ControlRecord records[CONTROL_COUNT] = {
        control(2, 2, 85, 20, "rotary    ", 4, 0, OPT_ROTARY, CTRL_ROTARY, F12),
        control(2, 22, 85, 40, "mot. blur ", 2, 1, OPT_ON_OFF, CTRL_MOT_BLUR, F1),
        control(2, 42, 85, 60, "zoom in   ", 2, 0, nullptr, CTRL_ZOOM_IN, F3, PAD_PLUS),
        control(2, 62, 85, 80, "zoom out  ", 2, 0, nullptr, CTRL_ZOOM_OUT, F4, PAD_MINUS),
        control(2, 82, 85, 100, "tex. mapp.", 4, 0, OPT_TEX_MAPP, CTRL_TEX_MAPP, F5),
        control(2, 102, 85, 120, "ran. light", 2, 0, nullptr, CTRL_RAN_LIGHT, TAB),
        control(2, 122, 85, 140, "dr. model ", 22, 18, nullptr, CTRL_DR_MODEL, SPACE),
        control(2, 142, 85, 160, "bumps     ", 2, 0, OPT_BUMPS, CTRL_BUMPS, F6),
        control(2, 162, 85, 180, "texture   ", 3, 0, OPT_TEXTURE, CTRL_TEXTURE, F7),
        control(2, 182, 85, 200, "save obj. ", 2, 0, nullptr, CTRL_SAVE_OBJ, F8),
        control(2, 202, 85, 220, "run / stop", 2, 1, OPT_RUN_STOP, CTRL_RUN_STOP, F11),
        control(2, 222, 85, 240, "culling   ", 2, 1, OPT_ON_OFF, CTRL_CULLING, F9),
        control(130, 2, 212, 20, "do displ. ", 2, 0, nullptr, CTRL_DO_DISPL, 'D'),
        control(130, 22, 212, 40, "do triang.", 2, 0, nullptr, CTRL_DO_TRIANG, 'T'),
        control(130, 42, 212, 60, "cur object", 3, 0, OPT_CUR_OBJECT, CTRL_CUR_OBJECT, F2),
        control(130, 62, 212, 80, "rand. shd.", 255, 0, nullptr, CTRL_RAND_SHD, 'U'),
        control(130, 82, 212, 100, "edit mesh.", 4, 0, OPT_EDIT_MESH, CTRL_EDIT_MESH, 'V'),
        control(130, 102, 212, 120, "set t.area", 2, 1, OPT_ON_OFF, CTRL_SET_T_AREA, 'W'),
        control(130, 122, 212, 140, "set t. col", 2, 0, OPT_T_COL, CTRL_SET_T_COL, 'C'),
        control(130, 142, 212, 160, "dsp factor", 4, 0, OPT_NUMBERS, CTRL_DSP_FACTOR, 'F'),
        control(130, 162, 212, 180, "bezier sr.", 4, 0, OPT_BEZIER, CTRL_BEZIER_SR, 'B'),
        control(130, 182, 212, 200, "set ap tol", 7, 1, OPT_NUMBERS, CTRL_SET_AP_TOL, 'A'),
        control(130, 202, 212, 220, "b.der.edit", 2, 1, OPT_ON_OFF, CTRL_B_DER_EDIT, 'E'),
        control(130, 222, 212, 240, "t&d wh|pos", 2, 0, OPT_WHOLE_PART, CTRL_TD_WH_POS, 'F'),
        control(258, 2, 340, 20, "speed     ", 2, 0, OPT_SPEED, CTRL_SPEED, 'S'),
        control(258, 22, 340, 40, "Rm unu ver", 2, 0, nullptr, CTRL_RM_UNU_VER, 'H'),
        control(258, 42, 340, 60, "Long pipe ", 3, 0, OPT_LONG_PIPE, CTRL_LONG_PIPE, 'P'),
        control(258, 62, 340, 80, "Lp segs cn", 4, 2, OPT_LP_SEGS, CTRL_LP_SEGS_CN, 'I'),
        control(258, 82, 340, 100, "Lp Bez/Bsp", 2, 0, OPT_LP_BEZ_BSP, CTRL_LP_BEZ_BSP, 'I'),
        control(258, 102, 340, 120, "Lp quality", 4, 0, OPT_LP_QUALITY_AT_START, CTRL_LP_QUALITY, 'I'),
        control(258, 122, 340, 140, "NextM edit", 2, 1, OPT_ON_OFF, CTRL_NEXTM_EDIT, KEY_NEXTM_EDIT, 'H'),
        control(258, 142, 340, 160, "Rm red ver", 255, 0, nullptr, CTRL_RM_RED_VER, 'Q'),
        control(258, 162, 340, 180, "Draw norm.", 3, 0, OPT_DRAW_NORM, CTRL_DRAW_NORM, 'O'),
        control(258, 182, 340, 200, "Norm. care", 2, 0, OPT_OFF_ON, CTRL_NORM_CARE, 'R'),
        control(258, 202, 340, 220, "Rm ins fac", 255, 0, nullptr, CTRL_RM_INS_FAC, KEY_RM_INS_FAC),
        control(258, 222, 340, 240, "Ma Coll Ed", 2, 0, OPT_OFF_ON, CTRL_MA_COLL_ED, KEY_COLLIDED_EDGES),
        control(2, 242, 85, 260, "Srch Chunk", 2, 0, OPT_OFF_ON, CTRL_SRCH_CHUNK, KEY_COLLIDED_EDGES),
        control(2, 262, 85, 280, "Sm ins edg", 2, 0, nullptr, CTRL_SM_INS_EDG, KEY_COLLIDED_EDGES),
    };
    ControlTable table{};
    for (int i = 0; i < CONTROL_COUNT; ++i) table.records[i] = records[i];
    return table;
}

uint16_t step_control(ControlRecord& control) {
    // ">=" rather than "==" keeps a value that is somehow out of range from running on.
    const int next = control.value + 1;
    control.value = static_cast<uint8_t>(next >= control.option_count ? 0 : next);
    return control.id;
}

ControlRecord* find_control_by_key(ControlTable& table, uint32_t key) {
    if (key == 0) return nullptr;  // 0 marks "no key" in the records
    for (ControlRecord& r : table.records) {
        if (r.key == key || r.key2 == key) return &r;
    }
    return nullptr;
}

ControlRecord* hit_test_controls(ControlTable& table, int32_t x, int32_t y) {
    // The point is compared as two signed 16-bit lanes, as the mouse message carries it.
    const int16_t px = static_cast<int16_t>(x);
    const int16_t py = static_cast<int16_t>(y);
    for (ControlRecord& r : table.records) {
        if (static_cast<int16_t>(r.x1) <= px && px < static_cast<int16_t>(r.x2) &&
            static_cast<int16_t>(r.y1) <= py && py < static_cast<int16_t>(r.y2)) {
            return &r;
        }
    }
    return nullptr;
}

bool is_on(const ControlTable& table, ControlId id) {
    const ControlRecord& control = table[id];
    if (control.options == OPT_ON_OFF) return control.value == 0;
    if (control.options == OPT_OFF_ON) return control.value == 1;
    const bool off_first = control.options == OPT_EDIT_MESH || control.options == OPT_BEZIER ||
                           control.options == OPT_LONG_PIPE || control.options == OPT_DRAW_NORM;
    return off_first && control.value != 0;
}

void show_lp_quality_in_use(ControlRecord& control) { control.options = OPT_LP_QUALITY; }

const char* current_option_text(const ControlRecord& control) {
    if (control.options == nullptr || control.value >= control.option_count) return nullptr;
    return control.options + control.value * OPTION_ENTRY_SIZE;
}

float redundancy_tolerance(uint8_t set_ap_tol_value) {
    // The single-precision values by bit pattern: 0.00009, 0.0009, 0.009, 0.02, 0.03,
    // 0.04, 0.1.
    static constexpr uint32_t bits[] = {0x38BCBE62, 0x3A6BEDFA, 0x3C1374BC, 0x3CA3D70A,
                                        0x3CF5C28F, 0x3D23D70A, 0x3DCCCCCD};
    const uint32_t b = table_entry(bits, set_ap_tol_value);
    float tolerance;
    std::memcpy(&tolerance, &b, sizeof tolerance);
    return tolerance;
}

int32_t displacement_divisor_for(uint8_t dsp_factor_value) {
    static constexpr int32_t divisors[] = {6800, 13000, 30000, 60000};
    return table_entry(divisors, dsp_factor_value);
}

int pipe_segments_for(uint8_t lp_segs_value) {
    static constexpr int segments[] = {2, 4, 8, 11};
    return table_entry(segments, lp_segs_value);
}

int pipe_points_per_segment_for(uint8_t lp_quality_value) {
    static constexpr int points[] = {4, 8, 12, 16};
    return table_entry(points, lp_quality_value);
}

uint32_t transparent_colour_for(uint8_t set_t_col_value) {
    static constexpr uint32_t colours[] = {0xFFFFFF, 0x000000};
    return table_entry(colours, set_t_col_value);
}
