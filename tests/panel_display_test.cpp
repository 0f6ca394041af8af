// The control panel, statistics, status line and top strip, drawn and presented through
// a backend that only keeps the client image.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "panel/panel_display.h"
#include "platform/draw_text.h"
#include "render/line_drawing.h"
#include "panel/app.h"

namespace {

// Differs from the black, white and green the tests look for, so a client pixel that still holds
// it was not written by the code under test.
constexpr uint32_t SENTINEL = 0x5A5A5A;
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t GREEN = 0x00FF00;

// The client image belongs to the base class and is sized and filled here. The dialog and message
// calls answer that no file was chosen and no message is waiting. The status texts and the number
// of show() calls are kept for the tests to read.
class TestBackend : public platform::Backend {
public:
    TestBackend(int width, int height) {
        image_.width = width;
        image_.height = height;
        image_.pixels.assign(size_t(width) * height, SENTINEL);
    }
    // The image is 30 rows taller than the screen it reports, so an image of 1280 x 1054 answers
    // 1280 x 1024, the size the fixture builds its geometry from.
    void screen_size(int& w, int& h) override { w = image_.width, h = image_.height - 30; }
    bool create_window(const char*, int, int) override { return true; }
    void destroy_window() override {}
    void show() override { ++shows; }
    std::optional<std::string> open_file_dialog(const std::vector<platform::FileFilter>&,
                                                std::string&) override {
        return std::nullopt;
    }
    void message_box(const char*) override {}
    void status_shown(const char* text) override { statuses.push_back(text); }
    bool peek_message() override { return false; }
    platform::Message get_message() override { return {}; }
    void post_quit(int) override {}
    void invalidate() override {}
    void sleep_ms(int) override {}

    uint32_t at(int x, int y) { return client_image().pixels[size_t(y) * image_.width + x]; }

    int shows = 0;
    std::vector<std::string> statuses;
};

// app keeps a plain pointer to backend. Members are destroyed in reverse order, so declaring
// backend first lets it outlive app.
struct PanelFixture : ::testing::Test {
    PanelFixture() : backend(1280, 1054) {
        app.backend = &backend;
        app.view.geometry = make_screen_geometry(1280, 1024);  // view 848 x 924
        app.ui.controls = make_control_table();
        app.ui.panel = std::make_unique<PanelBitmaps>();
    }
    // The row offset is the upper half of scroll_total. Converting to unsigned before the shift
    // keeps negative offsets defined: -20 becomes 0xFFEC0000, whose upper half reads as -20 in
    // signed 16 bits.
    void set_row_offset(int r) { app.ui.input.scroll_total = uint32_t(r) << 16; }
    uint32_t panel_at(int x, int y) const { return app.ui.panel->panel[y * PANEL_WIDTH + x]; }

    TestBackend backend;
    App app;
};

using Pixels = std::set<std::pair<int, int>>;

Pixels outline(int x1, int y1, int x2, int y2) {
    Pixels p;
    for (int x = x1; x <= x2; ++x) p.insert({x, y1}), p.insert({x, y2});
    for (int y = y1; y <= y2; ++y) p.insert({x1, y}), p.insert({x2, y});
    return p;
}

Pixels pixels_of(const uint32_t* bitmap, int width, int height, uint32_t colour) {
    Pixels p;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (bitmap[y * width + x] == colour) p.insert({x, y});
    return p;
}

TEST_F(PanelFixture, LabelsSitAtX1Plus3AndOptionsAtX1Plus93) {
    app.ui.controls[CTRL_ROTARY].value = 3;  // "cust"
    draw_panel(app);
    for (const ControlRecord& c : app.ui.controls.records) {
        // The text this button should show, drawn alone into a clean bitmap.
        std::vector<uint32_t> expected(PANEL_WIDTH * PANEL_HEIGHT, 0);
        platform::draw_text(c.x1 + 3, c.y1, expected.data(), PANEL_WIDTH, c.label);
        if (const char* option = current_option_text(c)) {
            platform::draw_text(c.x1 + 93, c.y1, expected.data(), PANEL_WIDTH, option);
        }
        // Glyphs are 8 pixels wide and 16 high. The four option characters start at 93 and end
        // before 125, and the ten label characters take 3 to 82, so this rectangle covers both
        // texts.
        for (int y = c.y1; y < c.y1 + 16; ++y)
            for (int x = c.x1; x < c.x1 + 125; ++x) {
                // Only white is compared, because the green frame crosses the same rectangle.
                ASSERT_EQ(panel_at(x, y) == WHITE, expected[y * PANEL_WIDTH + x] == WHITE)
                    << c.label << " at " << x << "," << y;
            }
        // The frame is drawn on x2 and y2 themselves, although hit tests exclude them.
        EXPECT_EQ(panel_at(c.x1, c.y1), GREEN) << c.label;
        EXPECT_EQ(panel_at(c.x2, c.y2), GREEN) << c.label;
        EXPECT_EQ(panel_at(c.x1 + 1, c.y1 + 1), 0u) << c.label;
    }
    // Every white pixel of the panel belongs to some button's text, which for the option
    // reaches past the button's right edge.
    for (auto [x, y] : pixels_of(app.ui.panel->panel, PANEL_WIDTH, PANEL_HEIGHT, WHITE)) {
        bool in_text = false;
        for (const ControlRecord& c : app.ui.controls.records) {
            in_text |= x >= c.x1 && x < c.x1 + 125 && y >= c.y1 && y < c.y1 + 16;
        }
        ASSERT_TRUE(in_text) << x << "," << y;
    }
}

TEST_F(PanelFixture, GreenIsExactlyTheButtonFrames) {
    draw_panel(app);
    Pixels frames;
    for (const ControlRecord& c : app.ui.controls.records) {
        const Pixels o = outline(c.x1, c.y1, c.x2, c.y2);
        frames.insert(o.begin(), o.end());
    }
    EXPECT_EQ(pixels_of(app.ui.panel->panel, PANEL_WIDTH, PANEL_HEIGHT, GREEN), frames);
}

TEST_F(PanelFixture, RedrawShowsTheSteppedValueAndClearsThePressedFrame) {
    draw_panel(app);
    ControlRecord& c = app.ui.controls[CTRL_SET_AP_TOL];
    // A smaller green frame is painted inside the button by hand as the mark of a press.
    // draw_panel() has to remove it, and the old option text, when it draws the new one.
    draw_rectangle(c.x1 + 2, c.y1 + 2, c.x2 - 2, c.y2 - 2, GREEN, app.ui.panel->panel, PANEL_WIDTH,
                   PANEL_WIDTH, PANEL_HEIGHT);
    step_control(c);
    draw_panel(app);
    std::vector<uint32_t> expected(PANEL_WIDTH * PANEL_HEIGHT, 0);
    platform::draw_text(c.x1 + 93, c.y1, expected.data(), PANEL_WIDTH, "3   ");
    for (int y = c.y1; y < c.y1 + 16; ++y)
        for (int x = c.x1 + 93; x < c.x1 + 125; ++x)
            ASSERT_EQ(panel_at(x, y) == WHITE, expected[y * PANEL_WIDTH + x] == WHITE);
    EXPECT_EQ(panel_at(c.x1 + 2, c.y2 - 2), 0u);
}

TEST_F(PanelFixture, ScrollThumbFollowsTheRowOffsetWithinTheBar) {
    struct Case {
        int row_offset, top, bottom;
    };
    // The thumb is 20 rows from top to bottom and its top is 5 + row offset, held between 5 and
    // 225. Offset 100 gives 105 to 125; 230 and 300 would give 235 and 305 and stop at 225; -20
    // would give -15 and stops at 5.
    const Case cases[] = {{0, 5, 25},      {1, 6, 26},      {100, 105, 125}, {200, 205, 225},
                          {220, 225, 245}, {230, 225, 245}, {300, 225, 245}, {-20, 5, 25}};
    for (const Case& c : cases) {
        set_row_offset(c.row_offset);
        draw_panel(app);
        EXPECT_EQ(pixels_of(app.ui.panel->scroll_bar, SCROLL_BAR_WIDTH, SCROLL_BAR_HEIGHT, GREEN),
                  outline(5, c.top, 15, c.bottom))
            << c.row_offset;
    }
}

TEST_F(PanelFixture, PanelWindowShowsRowsFromTheOffsetClampedInsideTheBitmap) {
    struct Case {
        int row_offset, first_row;
    };
    // The window shows 250 rows, and the first row is held between 0 and 200 so that the last
    // shown row is at most 449. Offset 230 therefore shows the same rows as 200, even though the
    // thumb still moves for offsets up to 220.
    for (const Case& c : {Case{0, 0}, Case{120, 120}, Case{200, 200}, Case{230, 200}, Case{-20, 0}}) {
        set_row_offset(c.row_offset);
        draw_panel(app);
        // The view is 848 columns wide, so the panel starts at column 848 and ends at 1247; after
        // two free columns the scroll bar takes 1250 to 1269.
        for (int y = 0; y < 250; ++y)
            for (int x = 0; x < 400; ++x)
                ASSERT_EQ(backend.at(848 + x, y), panel_at(x, y + c.first_row))
                    << c.row_offset << ": " << x << "," << y;
        for (int y = 0; y < 250; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(backend.at(1250 + x, y), app.ui.panel->scroll_bar[y * SCROLL_BAR_WIDTH + x]);
        EXPECT_EQ(backend.at(847, 0), SENTINEL);
        EXPECT_EQ(backend.at(848, 250), SENTINEL);
        EXPECT_EQ(backend.at(1270, 0), SENTINEL);
    }
}

// The statistics bitmap as it should be, from the captions' stated places.
std::vector<uint32_t> expected_statistics(const MeshObject& o, const AnalysisResults& r, bool collided,
                                          bool chunks) {
    // The bitmap starts black. Captions and numbers on the left are 17 rows apart, from 2 to 121;
    // the chunk lines start at column 200, on rows 0 and 18.
    std::vector<uint32_t> b(STATS_WIDTH * STATS_HEIGHT, 0);
    const auto put = [&](int x, int y, const std::string& s) {
        platform::draw_text(x, y, b.data(), STATS_WIDTH, s.c_str());
    };
    put(5, 2, "Unique edges:");
    put(5, 19, std::to_string(o.edge_count));
    put(5, 36, "Faces:");
    put(5, 53, std::to_string(o.face_count));
    put(5, 70, "Vertices:");
    put(5, 87, std::to_string(o.vertex_count));
    if (collided) {
        put(5, 104, "Collided edges:");
        put(5, 121, std::to_string(r.collided_edge_count));
    }
    if (chunks) {
        put(200, 0, "Separate chunks count:");
        put(200, 18, std::to_string(r.chunk_count));
    }
    return b;
}

// Stand-ins for the result blocks of the analysis passes: the statistics only ask whether
// a result is there.
uint16_t chunk_ids_stand_in[1];
uint8_t collided_bits_stand_in[1];

// Takes the stand-ins out of the object again before the fixture releases its arrays.
struct StandInsRemoved {
    AnalysisResults& results;
    // A failed ASSERT returns from the test early, so the reset sits in a destructor, which runs
    // on that path too.
    ~StandInsRemoved() {
        results.collided_edge_bits = nullptr;
        results.chunk_ids = nullptr;
    }
};

TEST_F(PanelFixture, StatisticsDrawTheCountsAndOnlyTheShownAnalysisLines) {
    app.doc.object.edge_count = 123456;
    // The largest 32-bit count must print as unsigned; read as signed it would show -1. The zero
    // below must still print a digit.
    app.doc.object.face_count = 4294967295u;
    app.doc.object.vertex_count = 0;
    app.doc.analysis.collided_edge_count = 77;
    app.doc.analysis.chunk_count = 3;
    const StandInsRemoved guard{app.doc.analysis};
    // Control on, result computed: a line is shown only when both hold.
    for (int state = 0; state < 16; ++state) {
        // The low four bits of state are four independent yes/no choices. State 5 has the collided
        // line on and computed, so it is shown; state 9 has collided on but only the chunks
        // computed, so neither line is.
        const bool collided_on = state & 1, chunks_on = state & 2;
        const bool collided_computed = state & 4, chunks_computed = state & 8;
        app.ui.controls[CTRL_MA_COLL_ED].value = uint8_t(collided_on);
        app.ui.controls[CTRL_SRCH_CHUNK].value = uint8_t(chunks_on);
        app.doc.analysis.collided_edge_bits = collided_computed ? collided_bits_stand_in : nullptr;
        app.doc.analysis.chunk_ids = chunks_computed ? chunk_ids_stand_in : nullptr;
        // The bitmap is reused from state to state, so a draw must also erase the one before:
        // state 5 shows the collided line and state 6 must have removed it.
        draw_statistics(app);
        const bool collided = collided_on && collided_computed;
        const bool chunks = chunks_on && chunks_computed;
        const std::vector<uint32_t> expected =
            expected_statistics(app.doc.object, app.doc.analysis, collided, chunks);
        const std::vector<uint32_t> drawn(app.ui.panel->stats,
                                          app.ui.panel->stats + STATS_WIDTH * STATS_HEIGHT);
        ASSERT_EQ(drawn, expected) << collided << chunks;
        for (int y = 0; y < STATS_HEIGHT; ++y)
            for (int x = 0; x < STATS_WIDTH; ++x)
                ASSERT_EQ(backend.at(848 + x, 252 + y), drawn[y * STATS_WIDTH + x]);
    }
    EXPECT_EQ(backend.at(848, 251), SENTINEL);
    EXPECT_EQ(backend.at(848, 392), SENTINEL);
}

TEST_F(PanelFixture, StatisticsTextListsTheShownLines) {
    app.doc.object.edge_count = 12;
    app.doc.object.face_count = 8;
    app.doc.object.vertex_count = 6;
    app.doc.analysis.collided_edge_count = 2;
    app.doc.analysis.chunk_count = 1;
    const StandInsRemoved guard{app.doc.analysis};
    EXPECT_EQ(statistics_text(app), "Unique edges: 12\nFaces: 8\nVertices: 6\n");
    app.ui.controls[CTRL_MA_COLL_ED].value = 1;
    app.ui.controls[CTRL_SRCH_CHUNK].value = 1;
    // Switched on but never computed: no made-up counts.
    EXPECT_EQ(statistics_text(app), "Unique edges: 12\nFaces: 8\nVertices: 6\n");
    app.doc.analysis.collided_edge_bits = collided_bits_stand_in;
    app.doc.analysis.chunk_ids = chunk_ids_stand_in;
    EXPECT_EQ(statistics_text(app),
              "Unique edges: 12\nFaces: 8\nVertices: 6\nCollided edges: 2\n"
              "Separate chunks count: 1\n");
    app.ui.controls[CTRL_MA_COLL_ED].value = 0;
    EXPECT_EQ(statistics_text(app), "Unique edges: 12\nFaces: 8\nVertices: 6\nSeparate chunks count: 1\n");
}

TEST_F(PanelFixture, StatusLineAppearsAtOnceAtFiveFive) {
    show_status(app, "Calculating edges ..");
    std::vector<uint32_t> expected(STATUS_WIDTH * STATUS_HEIGHT, 0);
    // The bitmap lies at client (5, 5) and the text at (5, 5) inside it, so the text begins at
    // client (10, 10).
    platform::draw_text(5, 5, expected.data(), STATUS_WIDTH, "Calculating edges ..");
    EXPECT_EQ(
        std::vector<uint32_t>(app.ui.panel->status, app.ui.panel->status + STATUS_WIDTH * STATUS_HEIGHT),
        expected);
    for (int y = 0; y < STATUS_HEIGHT; ++y)
        for (int x = 0; x < STATUS_WIDTH; ++x)
            ASSERT_EQ(backend.at(5 + x, 5 + y), expected[y * STATUS_WIDTH + x]);
    EXPECT_EQ(backend.at(4, 5), SENTINEL);
    EXPECT_EQ(backend.at(505, 5), SENTINEL);
    EXPECT_EQ(backend.statuses, std::vector<std::string>{"Calculating edges .."});
    EXPECT_EQ(backend.shows, 1);
}

TEST_F(PanelFixture, OverlongStatusTextIsCutAtTheBitmapEdge) {
    // 100 characters of 8 pixels need 800, but the bitmap is 500 wide. Starting at 5, 61
    // characters end at 493 and a 62nd would end at 501, so the text is cut after 61 whole
    // characters.
    const std::string text(100, 'W');
    show_status(app, text.c_str());
    for (auto [x, y] : pixels_of(app.ui.panel->status, STATUS_WIDTH, STATUS_HEIGHT, WHITE)) {
        ASSERT_LT(x, 5 + 61 * 8);
        ASSERT_LT(y, 21);
    }
    // The backend still receives the whole text; only the drawing is cut.
    EXPECT_EQ(backend.statuses, std::vector<std::string>{text});
}

TEST_F(PanelFixture, ClearTopStripBlackensRowsZeroToTwentyNineOverTheView) {
    clear_top_strip(app);
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 850; ++x) {
            // The loops go one row and two columns past the strip, so the sentinel there shows
            // that the fill stops at row 29 and column 847.
            const bool inside = y < 30 && x < 848;
            ASSERT_EQ(backend.at(x, y), inside ? 0u : SENTINEL) << x << "," << y;
        }
}

}  // namespace
