/*
 * Checks how a 512x512 raw image becomes the texture, first in the copy alone and then through the
 * panel command. The copy tests hand bytes straight to copy_raw_texture and compare texels. The
 * command tests run load_raw_texture on an App with a fake backend: the test sets the dialog's
 * answer, the command reads the file at that path, and the fake's counters and message list show
 * what the user would have seen. The texture starts out white, so a texel that was not written
 * still holds OLD_TEXEL.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "maps/map_generators.h"
#include "objfiles/read_raw_texture.h"
#include "panel/commands/load_raw_texture.h"
#include "platform/platform.h"
#include "panel/app.h"
#include "test_support.h"

namespace {

constexpr uint32_t OLD_TEXEL = 0xFFFFFFFFu;  // the white texture, to see what changed

// Byte i is (7 * i + i / 3) mod 256, so the data starts 0, 7, 14, 22 and neighbouring bytes
// differ, which makes swapped channels show.
std::vector<uint8_t> raw_bytes(size_t size) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 3);
    return data;
}

// The first file byte goes to the lowest bits and the top byte stays 0: bytes 0, 7, 14 give
// 0x000E0700. No result can therefore equal OLD_TEXEL. The data must hold at least 3 * t + 3
// bytes.
uint32_t expected_texel(const std::vector<uint8_t>& data, size_t t) {
    return data[3 * t] | (data[3 * t + 1] << 8) | (data[3 * t + 2] << 16);
}

// Answers the open dialog from a queue and records what the reader asked of it.
class FakeBackend : public platform::Backend {
public:
    // Stays set after a dialog, so later dialogs get the same path until the test changes it;
    // empty means the user cancelled.
    std::optional<std::string> answer;
    std::vector<platform::FileFilter> filters_seen;
    std::string proposal_seen;
    std::vector<std::string> messages;
    int dialogs = 0;
    int invalidations = 0;

    void screen_size(int& width, int& height) override { width = 64, height = 64; }
    bool create_window(const char*, int, int) override { return true; }
    void destroy_window() override {}
    void show() override {}
    std::optional<std::string> open_file_dialog(const std::vector<platform::FileFilter>& filters,
                                                std::string& last_path) override {
        ++dialogs;
        filters_seen = filters;
        // Must be taken before last_path is overwritten: the argument brings the proposal in and
        // carries the chosen path out.
        proposal_seen = last_path;
        if (answer) last_path = *answer;
        return answer;
    }
    void message_box(const char* text) override { messages.emplace_back(text); }
    bool peek_message() override { return false; }
    platform::Message get_message() override { return {}; }
    void post_quit(int) override {}
    void invalidate() override { ++invalidations; }
    void sleep_ms(int) override {}
};

struct RawFixture {
    // Declared before app, which holds a pointer to it, so that it is destroyed after app.
    FakeBackend backend;
    App app;
    std::string dir = make_temp_dir();
    RawFixture() {
        app.backend = &backend;
        app.view.maps = make_maps();
        make_white_texture(*app.view.maps);
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& data) {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(platform::write_whole_file(path, data.data(), data.size()));
        return path;
    }
    bool texture_untouched() const {
        for (uint32_t t : app.view.maps->texture_map)
            if (t != OLD_TEXEL) return false;
        return true;
    }
};

}  // namespace

TEST(CopyRawTexture, SizeDecidesWhetherItLoads) {
    struct Case {
        size_t size;
        bool loads;
    };
    // 512 * 512 * 3 = 786432 bytes is the least that loads: one byte fewer is refused, and what
    // follows them in a longer file is ignored.
    const Case cases[] = {{0, false}, {786431, false}, {786432, true}, {1000000, true}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> data = raw_bytes(c.size);
        std::vector<uint32_t> texture(MAP_TEXELS, OLD_TEXEL);
        EXPECT_EQ(copy_raw_texture(data.data(), data.size(), texture.data()), c.loads) << c.size;
        for (size_t t = 0; t < texture.size(); ++t) {
            // The bytes are looked up only for sizes that load, since a short buffer ends before
            // the last texel.
            const uint32_t want = c.loads ? expected_texel(data, t) : OLD_TEXEL;
            ASSERT_EQ(texture[t], want) << c.size << " texel " << t;
        }
    }
}

TEST(CopyRawTexture, FileBytesBecomeBlueGreenRedWithZeroFourthByte) {
    std::vector<uint8_t> data(RAW_TEXTURE_BYTES, 0);
    data[0] = 10, data[1] = 20, data[2] = 30;
    // Last pixel of file row 1 lands in texture row 1, column 511.
    const size_t t = 1 * 512 + 511;
    // Texel 1023 starts at byte 3069.
    data[3 * t] = 1, data[3 * t + 1] = 2, data[3 * t + 2] = 3;
    std::vector<uint32_t> texture(MAP_TEXELS, OLD_TEXEL);
    ASSERT_TRUE(copy_raw_texture(data.data(), data.size(), texture.data()));
    EXPECT_EQ(texture[0], 0x001E140Au);
    EXPECT_EQ(texture[t], 0x00030201u);
    // The next texel comes from zero bytes, so 0 instead of white shows that it was written too.
    EXPECT_EQ(texture[t + 1], 0u);
}

TEST(LoadRawTexture, CancelChangesNothingAndShowsNothing) {
    RawFixture f;
    f.app.ui.texture_dialog_path = "previous.raw";
    load_raw_texture(f.app);
    EXPECT_EQ(f.backend.dialogs, 1);
    EXPECT_TRUE(f.backend.messages.empty());
    EXPECT_EQ(f.backend.invalidations, 0);
    EXPECT_TRUE(f.texture_untouched());
    EXPECT_EQ(f.app.ui.texture_dialog_path, "previous.raw");
}

TEST(LoadRawTexture, GoodFileReplacesTheTextureOnlyAndAsksForARepaint) {
    RawFixture f;
    const std::vector<uint8_t> data = raw_bytes(1000000);
    f.backend.answer = f.write("picture.raw", data);
    f.app.ui.object_dialog_path = "model.3ds";
    f.app.ui.texture_dialog_path = "old.raw";
    const uint8_t bump_before = f.app.view.maps->bump_map[123];
    load_raw_texture(f.app);

    ASSERT_EQ(f.backend.filters_seen.size(), 2u);
    EXPECT_STREQ(f.backend.filters_seen[0].description, "raw file 512X512 (*.raw)");
    EXPECT_STREQ(f.backend.filters_seen[0].pattern, "*.raw");
    EXPECT_STREQ(f.backend.filters_seen[1].description, "All files (*.*)");
    EXPECT_STREQ(f.backend.filters_seen[1].pattern, "*.*");
    EXPECT_EQ(f.backend.proposal_seen, "old.raw");  // its own proposal, not the object's
    EXPECT_EQ(f.app.ui.object_dialog_path, "model.3ds");

    EXPECT_TRUE(f.backend.messages.empty());
    EXPECT_EQ(f.backend.invalidations, 1);
    for (size_t t = 0; t < size_t(MAP_TEXELS); ++t)
        ASSERT_EQ(f.app.view.maps->texture_map[t], expected_texel(data, t)) << t;
    EXPECT_EQ(f.app.view.maps->bump_map[123], bump_before);
}

TEST(LoadRawTexture, UnreadableOrShortFileShowsTheMessageAndKeepsTheTexture) {
    RawFixture f;
    const std::string short_file = f.write("short.raw", raw_bytes(786431));
    const std::string empty_file = f.write("empty.raw", {});
    // The last entry is the folder itself, a path that exists but cannot be read as a file.
    for (const std::string& path : {short_file, empty_file, f.dir + "/missing.raw", f.dir}) {
        f.backend.messages.clear();
        f.backend.answer = path;
        load_raw_texture(f.app);
        ASSERT_EQ(f.backend.messages.size(), 1u) << path;
        EXPECT_EQ(f.backend.messages[0], "Not an RAW 512X512 file or read error.") << path;
        EXPECT_TRUE(f.texture_untouched()) << path;
    }
    // Counted over all four loads, as only the messages are cleared between them.
    EXPECT_EQ(f.backend.invalidations, 0);
}
