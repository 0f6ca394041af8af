/*
 * Checks the memory behind a mesh object and the analysis results: the word fill, the allocation
 * and release of the object's arrays, and the release of result arrays together with their panel
 * switches. A failed allocation must leave the object as empty as a release does, with null arrays
 * and zero counts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/object_storage.h"
#include "panel/commands/release_analysis_results.h"
#include "platform/platform.h"
#include "panel/app.h"

// Word values and values of four equal bytes (filled bytewise), at every length around the
// 16-word blocks.
TEST(FillDwords, WritesExactlyTheRequestedWords) {
    for (uint32_t value : {0x13880000u, 0x45BB80CDu, 0u, 0xFFFFFFFFu, 0x7F7F7F7Fu})
        for (size_t n : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(15001)}) {
            alignas(16) static uint32_t buffer[15100];
            // The marker differs from all five fill values, so a skipped word shows in the first
            // loop and a write past n in the second. The longest fill, 15001 = 937 * 16 + 9, ends
            // inside a block and leaves 99 marked words behind it.
            for (uint32_t& w : buffer) w = 0xDEADBEEF;
            fill_dwords(buffer, n, value);
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(buffer[i], value) << n << " " << i;
            for (size_t i = n; i < 15100; ++i) ASSERT_EQ(buffer[i], 0xDEADBEEFu) << n << " " << i;
        }
}

TEST(ObjectStorage, AllocatesEveryArrayZeroFilledAndReleasesThem) {
    MeshObject object;
    object.vertex_count = 1000;
    object.face_count = 2000;
    Feedback feedback;
    allocate_object_arrays(object, false, feedback);
    ASSERT_TRUE(object_arrays_complete(object));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(object.faces) % 4096, 0u);
    EXPECT_EQ(object.vertices[999].z, 0.0f);
    object.edges[2999] = {1, 2};  // room for three edges per face
    // This call meets an object that already has its arrays; it must end with a complete set and
    // the same vertex count.
    allocate_object_arrays(object, true, feedback);
    EXPECT_TRUE(object_arrays_complete(object));
    EXPECT_EQ(object.vertex_count, 1000u);
    release_object_arrays(object, false);
    EXPECT_EQ(object.vertices, nullptr);
    EXPECT_EQ(object.tex_coords, nullptr);
}

TEST(ObjectStorage, MemoryFailIsReportedAndLeavesAnEmptyObject) {
    MeshObject object;
    object.vertex_count = 100000;
    object.face_count = 100000;
    std::vector<std::string> messages;
    Feedback feedback;
    feedback.message = [&](const char* text) { messages.push_back(text); };
    platform::set_block_size_limit(1300000);  // only the edges block (2.4 MB) fails
    allocate_object_arrays(object, false, feedback);
    // The limit outlives the call, so it is reset before the first ASSERT, which would leave the
    // test on failure and keep the limit for later tests.
    platform::set_block_size_limit(0);
    ASSERT_EQ(messages, std::vector<std::string>{"Memory fail."});
    // Every block goes, not only the missing one: no array is left half-present.
    EXPECT_EQ(object.edges, nullptr);
    EXPECT_EQ(object.vertices, nullptr);
    EXPECT_EQ(object.faces, nullptr);
    EXPECT_EQ(object.tex_coords, nullptr);
    EXPECT_FALSE(object_arrays_complete(object));
    EXPECT_EQ(object.vertex_count, 0u);
    EXPECT_EQ(object.face_count, 0u);
    // Releasing after the failure meets arrays that are already null and must cope with that.
    release_object_arrays(object, false);
}

TEST(ObjectStorage, ReleasingAnalysisArraysSwitchesTheirControlsOff) {
    App app;
    app.ui.controls = make_control_table();
    ControlTable& controls = app.ui.controls;
    AnalysisResults& results = app.doc.analysis;
    release_analysis_results(app);  // both off: nothing happens
    EXPECT_EQ(controls.value(CTRL_SRCH_CHUNK), 0);
    controls[CTRL_SRCH_CHUNK].value = 1;
    controls[CTRL_MA_COLL_ED].value = 1;
    // Stand for finished analyses: both switches are on and both arrays exist, 64 bytes being
    // ample for three 16-bit ids. The release must clear switch, pointer and count together, or a
    // control would stay on with no data behind it.
    results.chunk_ids = static_cast<uint16_t*>(platform::obtain_block(64));
    results.chunk_count = 3;
    results.collided_edge_bits = static_cast<uint8_t*>(platform::obtain_block(64));
    release_analysis_results(app);
    EXPECT_EQ(controls.value(CTRL_SRCH_CHUNK), 0);
    EXPECT_EQ(controls.value(CTRL_MA_COLL_ED), 0);
    EXPECT_EQ(results.chunk_ids, nullptr);
    EXPECT_EQ(results.collided_edge_bits, nullptr);
    EXPECT_EQ(results.chunk_count, 0u);
}
