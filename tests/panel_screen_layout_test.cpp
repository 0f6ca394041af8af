// The mouse regions and conversions of the client area, and the drag vector's lanes.
#include <gtest/gtest.h>

#include "panel/input_state.h"
#include "panel/screen_layout.h"

namespace {

// 1280 x 1024: the view is 848 x 924, the panel area starts at x = 850.
const ScreenGeometry g = make_screen_geometry(1280, 1024);

TEST(ScreenLayout, TheViewRegionIsOneColumnRightOfWhereTheViewIsShown) {
    ASSERT_EQ(g.view_width, 848);
    ASSERT_EQ(g.view_height, 924);
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{1, 30, true},     {0, 30, false},    {848, 953, true},
                          {849, 953, false}, {848, 954, false}, {1, 29, false}};
    for (const Case& c : cases) EXPECT_EQ(in_view(g, c.x, c.y), c.inside) << c.x << ", " << c.y;
    const LayoutPoint v = client_to_view(1, 30);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    const LayoutPoint back = view_to_client(v.x, v.y);
    EXPECT_EQ(back.x, 1);
    EXPECT_EQ(back.y, 30);
    const LayoutPoint e = client_to_edit_view(1, 30);
    EXPECT_EQ(e.x, 1);
    EXPECT_EQ(e.y, 0);
}

TEST(ScreenLayout, PanelAndScrollBarRegions) {
    EXPECT_TRUE(in_panel(g, 850, 250, PANEL_PRESS_MAX_Y));
    EXPECT_FALSE(in_panel(g, 849, 250, PANEL_PRESS_MAX_Y));
    EXPECT_FALSE(in_panel(g, 850, 251, PANEL_PRESS_MAX_Y));
    EXPECT_TRUE(in_panel(g, 850, 450, PANEL_RELEASE_MAX_Y));
    const LayoutPoint p = client_to_panel(g, 852, 10, 40);  // scrolled down 40 rows
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 50);
    EXPECT_EQ(scroll_bar_x(g), 1250);
    EXPECT_TRUE(in_scroll_bar(g, 1250, 0));
    EXPECT_TRUE(in_scroll_bar(g, 1269, 249));
    EXPECT_FALSE(in_scroll_bar(g, 1270, 100));
    EXPECT_FALSE(in_scroll_bar(g, 1249, 100));
    EXPECT_FALSE(in_scroll_bar(g, 1260, 250));
}

TEST(DragState, TheVectorAndTheScrollOffsetWorkPerSixteenBitLane) {
    const Drag d{DragKind::ControlPoint, DragButton::Left, 0, pack_position(100, 40), pack_position(90, 47)};
    EXPECT_EQ(drag_vector(d).dx, -10);
    EXPECT_EQ(drag_vector(d).dy, 7);
    // Each lane wraps on its own: no borrow from x into y.
    const MouseDelta wrapped = mouse_delta(pack_position(2, 5), pack_position(65535, 5));
    EXPECT_EQ(wrapped.dx, 3);
    EXPECT_EQ(wrapped.dy, 0);

    // The scroll offset is the high half of the whole 32-bit sum, as the mouse message
    // carries it: a move left of the press borrows one row.
    InputState in;
    in.scroll_total = uint32_t(20) << 16;
    EXPECT_EQ(panel_row_offset(in), 20);
    in.drags.held =
        Drag{DragKind::ScrollBar, DragButton::Left, 0, pack_position(1260, 100), pack_position(1262, 130)};
    EXPECT_EQ(panel_row_offset(in), 50);
    in.drags.held.current = pack_position(1255, 130);
    EXPECT_EQ(panel_row_offset(in), 49);
    in.drags.held.kind = DragKind::LowerCorner;  // another drag leaves the panel where it is
    EXPECT_EQ(panel_row_offset(in), 20);
}

}  // namespace
