// The control table: defaults, the option block, stepping, keys and hit tests.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "panel/control_table.h"

namespace {

std::string option_text(const ControlRecord& c) {
    const char* text = current_option_text(c);
    return text ? std::string(text) : std::string("<none>");
}

TEST(ControlTable, RecordsAreInIdOrderWithTenCharacterLabels) {
    const ControlTable t = make_control_table();
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        const ControlRecord& c = t.records[i];
        // Ids start at 1, so record 0 holds id 1. That leaves 0 free to mean no control, as the
        // hit test cases below use it.
        EXPECT_EQ(c.id, i + 1);
        EXPECT_EQ(c.pressed, 0);
        EXPECT_EQ(std::strlen(c.label), 10u) << c.label;
        EXPECT_EQ(c.label[10], '\0');
        EXPECT_LT(c.value, c.option_count) << c.label;
        EXPECT_LT(c.x1, c.x2);
        EXPECT_LT(c.y1, c.y2);
        EXPECT_LE(c.x2, 400);
        EXPECT_LE(c.y2, 450);
    }
    EXPECT_STREQ(t[CTRL_ROTARY].label, "rotary    ");
    EXPECT_STREQ(t[CTRL_TD_WH_POS].label, "t&d wh|pos");
    EXPECT_STREQ(t[CTRL_SM_INS_EDG].label, "Sm ins edg");
}

TEST(ControlTable, DefaultsShowTheirStartingOptions) {
    const ControlTable t = make_control_table();
    // Trailing spaces are part of the expected text, because an option entry is a fixed four
    // characters: "1   " is one digit and three spaces.
    const std::vector<std::pair<ControlId, std::string>> cases = {
        {CTRL_ROTARY, "y   "},     {CTRL_MOT_BLUR, "off "},   {CTRL_TEX_MAPP, "p.xy"},
        {CTRL_BUMPS, "rand"},      {CTRL_TEXTURE, "str."},    {CTRL_RUN_STOP, "run "},
        {CTRL_CULLING, "off "},    {CTRL_CUR_OBJECT, "file"}, {CTRL_EDIT_MESH, "off "},
        {CTRL_SET_T_AREA, "off "}, {CTRL_SET_T_COL, "whit"},  {CTRL_DSP_FACTOR, "1   "},
        {CTRL_BEZIER_SR, "off "},  {CTRL_SET_AP_TOL, "2   "}, {CTRL_B_DER_EDIT, "off "},
        {CTRL_TD_WH_POS, "whol"},  {CTRL_SPEED, "idle"},      {CTRL_LONG_PIPE, "off "},
        {CTRL_LP_SEGS_CN, " 8  "}, {CTRL_LP_BEZ_BSP, "Bezr"}, {CTRL_LP_QUALITY, "12  "},
        {CTRL_NEXTM_EDIT, "off "}, {CTRL_DRAW_NORM, "off "},  {CTRL_NORM_CARE, "off "},
        {CTRL_MA_COLL_ED, "off "}, {CTRL_SRCH_CHUNK, "off "}, {CTRL_DR_MODEL, "<none>"},
        {CTRL_ZOOM_IN, "<none>"},  {CTRL_RAND_SHD, "<none>"}, {CTRL_SM_INS_EDG, "<none>"},
    };
    for (const auto& [id, text] : cases) EXPECT_EQ(option_text(t[id]), text) << id;
    EXPECT_EQ(t.value(CTRL_DR_MODEL), 18);
    EXPECT_EQ(t[CTRL_DR_MODEL].option_count, 22);
    for (ControlId id : {CTRL_RAND_SHD, CTRL_RM_RED_VER, CTRL_RM_INS_FAC}) {
        EXPECT_EQ(t[id].option_count, 255) << id;
    }
}

TEST(ControlTable, OptionListsAreOneSharedBlockInTheStatedOrder) {
    const ControlTable t = make_control_table();
    // Lists that are the same list share one pointer.
    for (ControlId id : {CTRL_CULLING, CTRL_SET_T_AREA, CTRL_B_DER_EDIT, CTRL_NEXTM_EDIT}) {
        // EXPECT_EQ on two char pointers compares addresses, not characters. A second list with
        // the same words at another address would therefore fail, which is what sharing means
        // here.
        EXPECT_EQ(t[id].options, t[CTRL_MOT_BLUR].options) << id;
    }
    EXPECT_EQ(t[CTRL_MA_COLL_ED].options, t[CTRL_NORM_CARE].options);
    EXPECT_EQ(t[CTRL_SRCH_CHUNK].options, t[CTRL_NORM_CARE].options);
    EXPECT_EQ(t[CTRL_SET_AP_TOL].options, t[CTRL_DSP_FACTOR].options);
    // These two lists hold the same words in opposite order: in the CTRL_NORM_CARE list value 1 is
    // on, in the CTRL_MOT_BLUR list value 0 is. Sharing one pointer would invert the switches of
    // one group.
    EXPECT_NE(t[CTRL_MOT_BLUR].options, t[CTRL_NORM_CARE].options);

    // One block, lists back to back in this order, each entry 4 characters and a zero.
    const std::vector<std::pair<ControlId, int>> order = {
        {CTRL_DRAW_NORM, 3}, {CTRL_LP_BEZ_BSP, 2}, {CTRL_LP_SEGS_CN, 4}, {CTRL_LONG_PIPE, 3},
        {CTRL_SPEED, 2},     {CTRL_TD_WH_POS, 2},  {CTRL_BEZIER_SR, 4},  {CTRL_SET_AP_TOL, 7},
        {CTRL_SET_T_COL, 2}, {CTRL_EDIT_MESH, 4},  {CTRL_CUR_OBJECT, 3}, {CTRL_TEX_MAPP, 4},
        {CTRL_ROTARY, 4},    {CTRL_MOT_BLUR, 2},   {CTRL_NORM_CARE, 2},  {CTRL_BUMPS, 2},
        {CTRL_TEXTURE, 3},   {CTRL_RUN_STOP, 2},   {CTRL_LP_QUALITY, 4},
    };
    // expected walks the block in bytes, 5 for each entry, so the 3 entries of CTRL_DRAW_NORM put
    // the list of CTRL_LP_BEZ_BSP 15 bytes further on. A gap or a swapped list breaks the chain.
    const char* expected = t[CTRL_DRAW_NORM].options;
    for (const auto& [id, entries] : order) {
        EXPECT_EQ(t[id].options, expected) << id;
        for (int e = 0; e < entries; ++e) {
            // Length 4 at each 5-byte step means that the zero sits at offset 4 and no entry runs
            // into the next.
            EXPECT_EQ(std::strlen(t[id].options + 5 * e), 4u) << id << " entry " << e;
        }
        expected += 5 * entries;
    }
    EXPECT_STREQ(t[CTRL_SET_AP_TOL].options + 5 * 6, "7   ");
    EXPECT_STREQ(t[CTRL_RUN_STOP].options + 5, "run ");
}

TEST(ControlTable, LpQualityShowsTheSamplesItGives) {
    ControlTable t = make_control_table();
    // 12 before its first command (the pipe starts with 12), then 4 (value + 1).
    EXPECT_EQ(option_text(t[CTRL_LP_QUALITY]), "12  ");
    std::vector<std::string> shown;
    // Five steps over four options go once round and one further. The control starts at value 0,
    // so the values are 1, 2, 3, 0, 1 and the pipe gets 4 * (value + 1) points: 8, 12, 16, 4, 8.
    for (int i = 0; i < 5; ++i) {
        step_control(t[CTRL_LP_QUALITY]);
        // The step changes the value and this call then brings the shown text in line with it. The
        // fourth step returns to value 0, which read 12 at the start and must now read 4.
        show_lp_quality_in_use(t[CTRL_LP_QUALITY]);
        shown.push_back(option_text(t[CTRL_LP_QUALITY]));
        EXPECT_EQ(std::stoi(shown.back()), pipe_points_per_segment_for(t.value(CTRL_LP_QUALITY)));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"8   ", "12  ", "16  ", "4   ", "8   "}));
}

TEST(ControlTable, SetApTolCyclesThroughItsSevenOptions) {
    ControlTable t = make_control_table();
    std::vector<std::string> shown;
    // Seven steps are one full cycle. The control starts at "2   ", so the list wraps from 7 to 1
    // after the fifth step and ends where it began.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(step_control(t[CTRL_SET_AP_TOL]), CTRL_SET_AP_TOL);
        shown.push_back(option_text(t[CTRL_SET_AP_TOL]));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3   ", "4   ", "5   ", "6   ", "7   ", "1   ", "2   "}));
}

TEST(ControlTable, StepWrapsAtTheOptionCount) {
    ControlTable t = make_control_table();
    ControlRecord& model = t[CTRL_DR_MODEL];
    // 21 is the last of 22 options: the next value would equal option_count, so the step goes to
    // 0.
    model.value = 21;  // "Fur rendering"
    EXPECT_EQ(step_control(model), CTRL_DR_MODEL);
    EXPECT_EQ(model.value, 0);  // "Shadow + spot light"

    ControlRecord& action = t[CTRL_RM_INS_FAC];
    // With a count of 255, 254 is the last value and 254 + 1 equals the count, so 255 is not
    // reached.
    action.value = 253;
    EXPECT_EQ(step_control(action), CTRL_RM_INS_FAC);
    EXPECT_EQ(action.value, 254);
    EXPECT_EQ(step_control(action), CTRL_RM_INS_FAC);  // the command runs on every step
    EXPECT_EQ(action.value, 0);

    ControlRecord& zoom = t[CTRL_ZOOM_IN];
    step_control(zoom);
    EXPECT_EQ(zoom.value, 1);
    step_control(zoom);
    EXPECT_EQ(zoom.value, 0);
}

TEST(ControlTable, KeysFindTheFirstControlInTableOrder) {
    ControlTable t = make_control_table();
    // Some keys belong to several controls, and the one earliest in the table wins. 'H' finds
    // CTRL_RM_UNU_VER although CTRL_NEXTM_EDIT also has it, and CTRL_NEXTM_EDIT is reached by 'G'.
    // CTRL_ZOOM_IN answers to both 0x72 and 0x6B.
    const std::vector<std::pair<uint32_t, ControlId>> cases = {
        {0x7B, CTRL_ROTARY},     {0x70, CTRL_MOT_BLUR},  {0x72, CTRL_ZOOM_IN},   {0x6B, CTRL_ZOOM_IN},
        {0x73, CTRL_ZOOM_OUT},   {0x6D, CTRL_ZOOM_OUT},  {0x09, CTRL_RAN_LIGHT}, {0x20, CTRL_DR_MODEL},
        {0x71, CTRL_CUR_OBJECT}, {0x7A, CTRL_RUN_STOP},  {0x78, CTRL_CULLING},   {'F', CTRL_DSP_FACTOR},
        {'I', CTRL_LP_SEGS_CN},  {'H', CTRL_RM_UNU_VER}, {'G', CTRL_NEXTM_EDIT}, {'K', CTRL_RM_INS_FAC},
        {'L', CTRL_MA_COLL_ED},  {'U', CTRL_RAND_SHD},   {'Q', CTRL_RM_RED_VER}, {'R', CTRL_NORM_CARE},
        {'T', CTRL_DO_TRIANG},
    };
    for (const auto& [key, id] : cases) {
        ControlRecord* c = find_control_by_key(t, key);
        ASSERT_NE(c, nullptr) << std::hex << key;
        EXPECT_EQ(c->id, id) << std::hex << key;
    }
    // Codes that belong to the window procedure or to no control, and the input-method and
    // vendor codes 0x16, 0x1E and 0xEE, which no control answers.
    for (uint32_t key : {0u, uint32_t('M'), uint32_t('N'), uint32_t('X'), 0x1Bu, 0x16u, 0x1Eu, 0xEEu, 0x79u,
                         uint32_t('Z')}) {
        EXPECT_EQ(find_control_by_key(t, key), nullptr) << std::hex << key;
    }
}

TEST(ControlTable, OnlyTheStatedControlsShareKeys) {
    const ControlTable t = make_control_table();
    std::map<uint16_t, std::vector<int>> users;
    for (const ControlRecord& c : t.records) {
        // Zero means the control has no such key; without the check, controls with one key would
        // gather under key 0. Ids are added in table order, so the lists below compare order as
        // well as membership.
        if (c.key) users[c.key].push_back(c.id);
        if (c.key2) users[c.key2].push_back(c.id);
    }
    const std::map<uint16_t, std::vector<int>> shared = {
        {'F', {CTRL_DSP_FACTOR, CTRL_TD_WH_POS}},
        {'I', {CTRL_LP_SEGS_CN, CTRL_LP_BEZ_BSP, CTRL_LP_QUALITY}},
        {'H', {CTRL_RM_UNU_VER, CTRL_NEXTM_EDIT}},
        {'L', {CTRL_MA_COLL_ED, CTRL_SRCH_CHUNK, CTRL_SM_INS_EDG}},
    };
    for (const auto& [key, ids] : users) {
        auto s = shared.find(key);
        if (s != shared.end()) {
            EXPECT_EQ(ids, s->second) << std::hex << key;
        } else {
            EXPECT_EQ(ids.size(), 1u) << std::hex << key;
        }
    }
    // Every control has a key, and every key can be typed on a common keyboard.
    for (const ControlRecord& c : t.records) {
        EXPECT_NE(c.key, 0) << c.label;
        for (uint16_t k : {c.key, c.key2}) {
            const bool typeable = k == 0 || (k >= 'A' && k <= 'Z') || (k >= 0x70 && k <= 0x7B) || k == 0x09 ||
                                  k == 0x20 || k == 0x6B || k == 0x6D;
            EXPECT_TRUE(typeable) << c.label << " " << std::hex << k;
        }
    }
    EXPECT_EQ(t[CTRL_NEXTM_EDIT].key2, 'H');
}

TEST(ControlTable, HitTestsIncludeTheTopLeftAndExcludeTheBottomRight) {
    ControlTable t = make_control_table();
    struct Case {
        int32_t x, y;
        int id;  // 0 = no control
    };
    // The first button spans columns 2 to 84 and rows 2 to 19, so (84, 19) hits while (85, 2) and
    // (2, 20) miss. In the last cases 0x10000 + 2 keeps its low 16 bits and becomes 2, -0x10000 +
    // 262 becomes 262, and 0xFFFF becomes -1, left of the panel.
    const Case cases[] = {
        {2, 2, CTRL_ROTARY},
        {84, 19, CTRL_ROTARY},
        {85, 2, 0},
        {2, 20, 0},
        {1, 2, 0},
        {2, 22, CTRL_MOT_BLUR},
        {130, 2, CTRL_DO_DISPL},
        {211, 239, CTRL_TD_WH_POS},
        {212, 239, 0},
        {258, 222, CTRL_MA_COLL_ED},
        {339, 239, CTRL_MA_COLL_ED},
        {2, 242, CTRL_SRCH_CHUNK},
        {84, 279, CTRL_SM_INS_EDG},
        {84, 280, 0},
        {-5, -5, 0},
        {399, 449, 0},
        // Both lanes are signed 16-bit: only the low 16 bits of each coordinate count.
        {0x10000 + 2, 2, CTRL_ROTARY},
        {2, -0x10000 + 262, CTRL_SM_INS_EDG},
        {0xFFFF, 2, 0},
    };
    for (const Case& c : cases) {
        ControlRecord* r = hit_test_controls(t, c.x, c.y);
        EXPECT_EQ(r ? r->id : 0, c.id) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(ControlTable, ValueTables) {
    // Comparing bit patterns holds the table to exact floats; two values that print alike could
    // still differ in the last bit. The copy through memcpy is the defined way to read a float's
    // bits.
    const uint32_t tolerance_bits[] = {0x38BCBE62, 0x3A6BEDFA, 0x3C1374BC, 0x3CA3D70A,
                                       0x3CF5C28F, 0x3D23D70A, 0x3DCCCCCD};
    for (uint8_t v = 0; v < 7; ++v) {
        const float f = redundancy_tolerance(v);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        EXPECT_EQ(bits, tolerance_bits[v]) << int(v);
    }
    EXPECT_FLOAT_EQ(redundancy_tolerance(6), 0.1f);
    EXPECT_EQ(displacement_divisor_for(0), 6800);
    EXPECT_EQ(displacement_divisor_for(1), 13000);
    EXPECT_EQ(displacement_divisor_for(2), 30000);
    EXPECT_EQ(displacement_divisor_for(3), 60000);
    EXPECT_EQ(pipe_segments_for(0), 2);
    EXPECT_EQ(pipe_segments_for(1), 4);
    EXPECT_EQ(pipe_segments_for(2), 8);
    EXPECT_EQ(pipe_segments_for(3), 11);
    for (uint8_t v = 0; v < 4; ++v) EXPECT_EQ(pipe_points_per_segment_for(v), 4 * (v + 1));
    EXPECT_EQ(transparent_colour_for(0), 0xFFFFFFu);
    EXPECT_EQ(transparent_colour_for(1), 0x000000u);
    // A value past a table reads its last entry rather than memory beyond it.
    EXPECT_EQ(displacement_divisor_for(200), 60000);
    EXPECT_EQ(pipe_segments_for(4), 11);
}

// is_on agrees with what the panel shows for every option of every control: a switch is
// on exactly when it shows "on  ", or anything but "off " where "off " comes first; the
// other controls are never on.
TEST(ControlTable, IsOnFollowsTheShownOptionOfEveryControl) {
    const std::set<ControlId> off_first = {CTRL_EDIT_MESH, CTRL_BEZIER_SR, CTRL_LONG_PIPE, CTRL_DRAW_NORM};
    ControlTable table = make_control_table();
    // The count shows that the loop really met switches: if is_on() and the texts both gave
    // nothing, the comparisons would pass but the total would be 0.
    int switches = 0;
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        ControlRecord& control = table.records[i];
        const ControlId id = static_cast<ControlId>(control.id);
        for (int v = 0; v < control.option_count; ++v) {
            control.value = static_cast<uint8_t>(v);
            const char* text = current_option_text(control);
            bool expected = false;
            if (text && off_first.count(id))
                expected = std::string(text) != "off ";
            else if (text)
                expected = std::string(text) == "on  ";
            EXPECT_EQ(is_on(table, id), expected) << control.label << " value " << v;
            switches += expected;
        }
    }
    // Five controls share the CTRL_MOT_BLUR list and three the CTRL_NORM_CARE list, each on at one
    // of two values. CTRL_EDIT_MESH and CTRL_BEZIER_SR are on at 3 of 4 values, CTRL_LONG_PIPE and
    // CTRL_DRAW_NORM at 2 of 3, which makes 18.
    EXPECT_EQ(switches, 5 + 3 + 3 + 3 + 2 + 2);  // on/off, off/on, then the four off-first lists
}

TEST(ControlTable, OptionEnumsNameTheShownOptions) {
    ControlTable t = make_control_table();
    // option<>() takes the control as a template argument and gives its value as that control's
    // own enum. Pairing the enumerator with the text for the same value means that reordering
    // either the enum or the option list alone fails here.
    EXPECT_EQ(option<CTRL_ROTARY>(t), Rotary::AboutY);
    t[CTRL_ROTARY].value = 3;
    EXPECT_STREQ(current_option_text(t[CTRL_ROTARY]), "cust");
    EXPECT_EQ(option<CTRL_ROTARY>(t), Rotary::Custom);
    EXPECT_EQ(option<CTRL_RUN_STOP>(t), RunStop::Run);
    t[CTRL_LONG_PIPE].value = 1;
    EXPECT_STREQ(current_option_text(t[CTRL_LONG_PIPE]), "edit");
    EXPECT_EQ(option<CTRL_LONG_PIPE>(t), LongPipeMode::Edit);
    t[CTRL_EDIT_MESH].value = 3;
    EXPECT_STREQ(current_option_text(t[CTRL_EDIT_MESH]), "edge");
    EXPECT_EQ(option<CTRL_EDIT_MESH>(t), EditMesh::Edges);
    t[CTRL_BEZIER_SR].value = 3;
    EXPECT_STREQ(current_option_text(t[CTRL_BEZIER_SR]), "spoo");
    EXPECT_EQ(option<CTRL_BEZIER_SR>(t), BezierSet::Spoon);
    t[CTRL_TD_WH_POS].value = 1;
    EXPECT_STREQ(current_option_text(t[CTRL_TD_WH_POS]), "posi");
    EXPECT_EQ(option<CTRL_TD_WH_POS>(t), TriangulationExtent::FacingPart);
    t[CTRL_DRAW_NORM].value = 2;
    EXPECT_STREQ(current_option_text(t[CTRL_DRAW_NORM]), "vert");
    EXPECT_EQ(option<CTRL_DRAW_NORM>(t), DrawNormals::Vertices);
}

}  // namespace
