// The window backend on SDL's offscreen video driver: a real SDL window without a
// display, fed with pushed events, so the translation and queue rules can be checked.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/file_chooser_window.h"
#include "platform/platform.h"
#include "test_support.h"

using platform::Message;
using platform::MessageKind;

namespace {

class WindowBackendTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The backend refuses to start without a display variable; the offscreen
        // driver does not use it.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("DISPLAY", ":offscreen", 1);
        // No desktop dialog program: the built-in chooser answers.
        no_programs_ = make_temp_dir();
        setenv("PATH", no_programs_.c_str(), 1);
        options_.file = "first.3ds";
        int code = -1;
        backend_ = platform::make_window_backend(options_, code);
        if (!backend_) GTEST_SKIP() << "SDL's offscreen video driver is not available";
        ASSERT_TRUE(backend_->create_window("Test", 320, 200));
        drain();
    }

    void drain() {
        while (backend_->peek_message()) backend_->get_message();
    }

    static void push_key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    static void push_motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    static void push_button(bool down, uint8_t button, int x, int y, uint8_t clicks = 1) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.clicks = clicks;
        SDL_PushEvent(&e);
    }
    static void push_window_event(uint8_t what, int data1 = 0, int data2 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = data1;
        e.window.data2 = data2;
        SDL_PushEvent(&e);
    }

    // Runs a dialog over the events pushed so far. An Esc behind them makes sure a
    // chooser that ignores them ends cancelled instead of waiting forever; whatever the
    // chooser leaves unread is dropped.
    std::optional<std::string> choose(const std::vector<platform::FileFilter>& filters, std::string& last) {
        push_key(SDLK_ESCAPE);
        std::optional<std::string> path = backend_->open_file_dialog(filters, last);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        return path;
    }

    std::vector<Message> take_all() {
        std::vector<Message> out;
        while (backend_->peek_message()) out.push_back(backend_->get_message());
        return out;
    }

    platform::LaunchOptions options_;
    std::unique_ptr<platform::Backend> backend_;
    std::string no_programs_;
};

}  // namespace

TEST_F(WindowBackendTest, ScreenSizeLeavesRoomForTheTopStripAndDecorations) {
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int w = 0, h = 0;
    backend_->screen_size(w, h);
    EXPECT_TRUE(w < usable.w || w == 640) << w;
    EXPECT_TRUE(h + 30 < usable.h || h == 512) << h;
    EXPECT_GE(w, 640);
    EXPECT_GE(h, 512);
}

TEST_F(WindowBackendTest, KeysAndButtonsBecomeMessagesAtClientPositions) {
    push_key(SDLK_n);
    push_key(SDLK_LSHIFT);  // no code: dropped
    push_key(SDLK_KP_PLUS);
    push_button(true, SDL_BUTTON_LEFT, 10, 20);
    push_button(false, SDL_BUTTON_LEFT, 11, 21);
    push_button(true, SDL_BUTTON_RIGHT, 30, 40);
    push_button(false, SDL_BUTTON_RIGHT, 31, 41);
    push_button(true, SDL_BUTTON_MIDDLE, 1, 1);  // not used by the program
    std::vector<Message> m = take_all();
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m[0].kind, MessageKind::KeyDown);
    EXPECT_EQ(m[0].key, uint32_t('N'));
    EXPECT_EQ(m[1].key, uint32_t(platform::VK_ADD));
    EXPECT_EQ(m[2].kind, MessageKind::LButtonDown);
    EXPECT_EQ(m[2].x, 10);
    EXPECT_EQ(m[2].y, 20);
    EXPECT_EQ(m[3].kind, MessageKind::LButtonUp);
    EXPECT_EQ(m[4].kind, MessageKind::RButtonDown);
    EXPECT_EQ(m[5].kind, MessageKind::RButtonUp);
    EXPECT_EQ(m[5].y, 41);
}

TEST_F(WindowBackendTest, ClicksMapWithTheWindowSizeOfTheirTimeThroughTheLetterbox) {
    push_button(true, SDL_BUTTON_LEFT, 60, 40);  // before the resize: unscaled
    push_window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 400);
    push_button(true, SDL_BUTTON_LEFT, 201, 101);  // twice the size
    // 640 x 600 shows the 320 x 200 image as 640 x 400 between bars of 100 rows.
    push_window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 600);
    push_button(false, SDL_BUTTON_LEFT, 639, 100);
    push_button(false, SDL_BUTTON_LEFT, 320, 50);  // on the top bar: above the image
    std::vector<Message> all = take_all(), m, resizes;
    // Each size change also asks the program for a new layout; until it makes one, clicks
    // map through the letterbox of the image it has.
    for (const Message& message : all) (message.kind == MessageKind::Resize ? resizes : m).push_back(message);
    ASSERT_EQ(resizes.size(), 2u);
    EXPECT_EQ(resizes[0].x, 640);
    EXPECT_EQ(resizes[0].y, 400);
    EXPECT_EQ(resizes[1].y, 600);
    ASSERT_EQ(m.size(), 5u);  // the four buttons, then one Paint for the resizes
    EXPECT_EQ(m[0].x, 60);
    EXPECT_EQ(m[0].y, 40);
    EXPECT_EQ(m[1].x, 100);
    EXPECT_EQ(m[1].y, 50);
    EXPECT_EQ(m[2].x, 319);
    EXPECT_EQ(m[2].y, 0);
    EXPECT_EQ(m[3].x, 160);
    EXPECT_EQ(m[3].y, -25);
    EXPECT_EQ(m[4].kind, MessageKind::Paint);
}

TEST_F(WindowBackendTest, MouseMovesCoalesceToTheLatestButNotAcrossOtherMessages) {
    push_motion(1, 1);
    push_motion(2, 2);
    push_motion(3, 4);
    push_button(true, SDL_BUTTON_LEFT, 3, 4);
    push_motion(5, 5);
    push_motion(6, 7);
    std::vector<Message> m = take_all();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].kind, MessageKind::MouseMove);
    EXPECT_EQ(m[0].x, 3);
    EXPECT_EQ(m[0].y, 4);
    EXPECT_EQ(m[1].kind, MessageKind::LButtonDown);
    EXPECT_EQ(m[2].kind, MessageKind::MouseMove);
    EXPECT_EQ(m[2].x, 6);
    EXPECT_EQ(m[2].y, 7);
}

TEST_F(WindowBackendTest, PaintComesOnlyWhenNothingElseWaits) {
    EXPECT_FALSE(backend_->peek_message());
    backend_->invalidate();
    push_key(SDLK_a);
    push_window_event(SDL_WINDOWEVENT_EXPOSED);
    std::vector<Message> m = take_all();
    ASSERT_EQ(m.size(), 2u);  // one Paint for both requests
    EXPECT_EQ(m[0].kind, MessageKind::KeyDown);
    EXPECT_EQ(m[1].kind, MessageKind::Paint);
    EXPECT_FALSE(backend_->peek_message());
}

// The window manager's close button asks the program (Close, which may ask in turn and go
// on); SDL_QUIT, from the signals that end the session, is Destroy, given once.
TEST_F(WindowBackendTest, TheCloseButtonGivesCloseAndTheSessionsEndOneDestroy) {
    push_window_event(SDL_WINDOWEVENT_CLOSE);
    push_window_event(SDL_WINDOWEVENT_CLOSE);
    std::vector<Message> m = take_all();
    ASSERT_EQ(m.size(), 1u);  // two waiting close requests are one
    EXPECT_EQ(m[0].kind, MessageKind::Close);
    // A close after the first was answered (a cancelled question) asks again.
    push_window_event(SDL_WINDOWEVENT_CLOSE);
    m = take_all();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, MessageKind::Close);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    SDL_PushEvent(&quit);
    m = take_all();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, MessageKind::Destroy);
    backend_->post_quit(3);
    Message q = backend_->get_message();  // waiting: does not block
    EXPECT_EQ(q.kind, MessageKind::Quit);
    EXPECT_EQ(q.code, 3);
}

// A quit question that can't be shown (the offscreen driver has no message boxes) keeps
// the work; the next close request then quits without asking, so the window still closes.
TEST_F(WindowBackendTest, AfterAQuestionThatCouldNotBeShownTheCloseButtonQuits) {
    EXPECT_FALSE(backend_->confirm_quit_without_saving("Quit without saving?"));
    push_window_event(SDL_WINDOWEVENT_CLOSE);
    std::vector<Message> m = take_all();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, MessageKind::Destroy);
}

TEST_F(WindowBackendTest, FileArgumentAnswersTheFirstDialogThenTheChooserRuns) {
    std::string dir = make_temp_dir();
    std::ofstream(dir + "/a.3ds") << "x";
    std::ofstream(dir + "/b.3ds") << "x";
    std::ofstream(dir + "/c.asc") << "x";
    std::vector<platform::FileFilter> filters = {{"3ds objects (*.3ds)", "*.3ds"},
                                                 {"asc objects (*.asc)", "*.asc"}};
    std::string last = dir + "/a.3ds";
    EXPECT_EQ(backend_->open_file_dialog(filters, last), std::optional<std::string>("first.3ds"));
    EXPECT_EQ(last, "first.3ds");

    // The chooser opens at the proposal: "..", a.3ds (selected), b.3ds.
    last = dir + "/a.3ds";
    push_key(SDLK_DOWN);
    push_key(SDLK_RETURN);
    EXPECT_EQ(choose(filters, last), std::optional<std::string>(dir + "/b.3ds"));
    EXPECT_EQ(last, dir + "/b.3ds");

    // Tab selects the next filter; the list is "..", c.asc.
    push_key(SDLK_TAB);
    push_key(SDLK_END);
    push_key(SDLK_RETURN);
    EXPECT_EQ(choose(filters, last), std::optional<std::string>(dir + "/c.asc"));

    EXPECT_EQ(choose(filters, last), std::nullopt);  // Esc alone
    EXPECT_EQ(last, dir + "/c.asc");
    EXPECT_FALSE(backend_->peek_message());

    // Closing the window cancels the chooser and leaves the close request for the program;
    // the session's end leaves Destroy.
    push_window_event(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(backend_->open_file_dialog(filters, last), std::nullopt);
    ASSERT_TRUE(backend_->peek_message());
    EXPECT_EQ(backend_->get_message().kind, MessageKind::Close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(backend_->open_file_dialog(filters, last), std::nullopt);
    ASSERT_TRUE(backend_->peek_message());
    EXPECT_EQ(backend_->get_message().kind, MessageKind::Destroy);
}

TEST_F(WindowBackendTest, ChooserOpensOnDoubleClickAndGoesUpWithBackspace) {
    std::string dir = make_temp_dir();
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    std::ofstream(dir + "/sub/inner.3ds") << "x";
    std::vector<platform::FileFilter> filters = {{"3ds objects (*.3ds)", "*.3ds"}};
    std::string last = "";
    EXPECT_EQ(backend_->open_file_dialog(filters, last), std::optional<std::string>("first.3ds"));
    // In sub: Backspace goes up to dir with "sub" selected; Enter goes back in; the
    // second entry is inner.3ds.
    last = dir + "/sub/";
    push_key(SDLK_BACKSPACE);
    push_key(SDLK_RETURN);
    push_key(SDLK_DOWN);
    push_key(SDLK_RETURN);
    EXPECT_EQ(choose(filters, last), std::optional<std::string>(dir + "/sub/inner.3ds"));

    // The window shows the 320 x 200 client image unscaled. A single click selects the
    // second row (sub/), a double click on it enters; then a double click on the second
    // row there (inner.3ds) opens it.
    platform::ChooserLayout layout = platform::chooser_layout(320, 200, filters.size());
    int x = layout.list.x + 20, y = layout.list.y + platform::CHOOSER_ROW_HEIGHT + 5;
    last = dir;
    push_button(true, SDL_BUTTON_LEFT, x, y, 1);
    push_button(false, SDL_BUTTON_LEFT, x, y, 1);
    push_button(true, SDL_BUTTON_LEFT, x, y, 2);
    push_button(false, SDL_BUTTON_LEFT, x, y, 2);
    push_button(true, SDL_BUTTON_LEFT, x, y, 1);
    push_button(true, SDL_BUTTON_LEFT, x, y, 2);
    EXPECT_EQ(choose(filters, last), std::optional<std::string>(dir + "/sub/inner.3ds"));

    // The Cancel button cancels.
    const platform::Box& cancel = layout.cancel_button;
    last = dir + "/sub/inner.3ds";
    push_button(true, SDL_BUTTON_LEFT, cancel.x + cancel.w / 2, cancel.y + cancel.h / 2);
    push_key(SDLK_RETURN);  // would open inner.3ds had the click not cancelled
    EXPECT_EQ(choose(filters, last), std::nullopt);
}
