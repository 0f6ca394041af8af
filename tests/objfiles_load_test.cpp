/*
 * Checks object loading from a file dialog's answer to the arrays in the document, with small
 * files written to a temporary folder. A test queues a path in DialogBackend, then takes one of
 * two routes: load_first_object keeps the file's bytes and build_object_from_file turns them into
 * an object, or load_object_file does both to replace or merge. Results are read back from
 * app.doc, the message boxes, the feedback messages and the count of redraw requests. Failed loads
 * are forced by bad files, a block size limit or a stop request raised from the progress callback,
 * and must leave the document as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "mesh/object_storage.h"
#include "objfiles/objfiles.h"
#include "panel/commands/load_object_file.h"
#include "panel/commands/command_scope.h"
#include "platform/platform.h"
#include "panel/app.h"
#include "test_support.h"

namespace {

// A backend that answers open dialogs from a queue and records what the loads ask of it.
class DialogBackend : public platform::Backend {
public:
    // Taken from the front, one for each dialog opened. A queued nullopt stands for a cancelled
    // dialog, and so does an empty queue, so a test that wants a cancel simply queues nothing.
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> messages;
    std::vector<platform::FileFilter> last_filters;
    int invalidations = 0;

    void screen_size(int& width, int& height) override { width = 640, height = 480; }
    bool create_window(const char*, int, int) override { return true; }
    void destroy_window() override {}
    void show() override {}
    std::optional<std::string> open_file_dialog(const std::vector<platform::FileFilter>& filters,
                                                std::string& last_path) override {
        // Recorded before the queue is looked at, so the filters can be checked after a cancelled
        // dialog too.
        last_filters = filters;
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        // A cancelled dialog leaves the remembered path as it was; a chosen file overwrites it,
        // which the tests see in ui.object_dialog_path.
        if (answer) last_path = *answer;
        return answer;
    }
    void message_box(const char* text) override { messages.push_back(text); }
    bool peek_message() override { return false; }
    platform::Message get_message() override { return {}; }
    void post_quit(int) override {}
    void invalidate() override { ++invalidations; }
    void sleep_ms(int) override {}
};

// An App wired to the recording backend, with its own temporary folder. The app holds a pointer to
// backend and a lambda that captures this, so a Fixture must stay where it was built. Members are
// destroyed in reverse order, so app goes before the backend it points to.
struct Fixture {
    DialogBackend backend;
    App app;
    std::vector<std::string> feedback_messages;
    std::string dir = make_temp_dir();

    Fixture() {
        app.backend = &backend;
        app.ui.feedback.message = [this](const char* text) { feedback_messages.push_back(text); };
    }
    ~Fixture() {
        // The limit belongs to the platform layer, not to this fixture, so one left set by a test
        // that ended early would make allocations fail in the tests after it.
        platform::set_block_size_limit(0);
        release_object_arrays(app.doc.object, false);
    }

    // Writes a 3DS file of one triangle mesh with the given positions and faces.
    std::string write_3ds(const char* name, std::vector<Float3> positions, std::vector<Face> faces) {
        // The object borrows the storage of the two by-value parameters, which live until the
        // image has been built. Positions go in through view_vertices; vertices is left unset, so
        // the writer must not depend on it.
        MeshObject object;
        object.vertex_count = static_cast<uint32_t>(positions.size());
        object.face_count = static_cast<uint32_t>(faces.size());
        object.view_vertices = positions.data();
        object.faces = faces.data();
        return write(name, build_3ds_image(object));
    }
    std::string write(const char* name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir + "/" + name;
        // Not fatal: the path is returned even if the write fails, and the load that follows then
        // fails as well.
        EXPECT_TRUE(platform::write_whole_file(path, bytes.data(), bytes.size()));
        return path;
    }
    std::string write_asc(const char* name, std::vector<Float3> positions, std::vector<Face> faces) {
        MeshObject object;
        object.vertex_count = static_cast<uint32_t>(positions.size());
        object.face_count = static_cast<uint32_t>(faces.size());
        object.view_vertices = positions.data();
        object.faces = faces.data();
        return write(name, build_asc_text(object));
    }

    // Receives load_first_object's second argument; the tests pass it along without checking its
    // text.
    std::string note;  // of the start-up load

    // Start-up: first load and build.
    void start_with(const std::string& path) {
        // The answer is queued just before the load that consumes it. ASSERT_TRUE returns from
        // this function alone, so after a failed load the calling test still runs on, with no
        // object built.
        backend.answers.push_back(path);
        ASSERT_TRUE(load_first_object(app, note));
        build_object_from_file(app);
    }
};

// Extents 4 by 2 around (2, 1). Fitting halves it: the corners become (-1, -0.5), (1, -0.5) and
// (-1, 0.5) in x and y.
const std::vector<Float3> TRIANGLE = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}};
// Extents 2 by 1 around (11, 10.5), so its largest half extent is already 1 and fitting has to
// move it without scaling. Being far from the origin, it shows up a missing move.
const std::vector<Float3> SQUARE = {{10, 10, 1}, {12, 10, 1}, {12, 11, 1}, {10, 11, 1}};

// The largest half extent of the points, and their bounding-box centre's distance from 0.
void expect_fitted(const Float3* p, uint32_t n) {
    // Starts from the first point, so n must be at least 1.
    Float3 lo = p[0], hi = p[0];
    for (uint32_t i = 1; i < n; ++i) {
        lo = Float3{std::min(lo.x, p[i].x), std::min(lo.y, p[i].y), std::min(lo.z, p[i].z)};
        hi = Float3{std::max(hi.x, p[i].x), std::max(hi.y, p[i].y), std::max(hi.z, p[i].z)};
    }
    // The longest side decides the scale, so the other sides may be shorter than 2. With x from -1
    // to 1 and y from -0.5 to 0.5, half is 1.
    const float half = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) / 2;
    EXPECT_NEAR(half, 1.0f, 0.0005f);
    // hi + lo is twice the centre, so 0 means centred. The centre is checked in x and y; z counts
    // only towards the size.
    EXPECT_NEAR(hi.x + lo.x, 0.0f, 1e-5f);
    EXPECT_NEAR(hi.y + lo.y, 0.0f, 1e-5f);
}

}  // namespace

TEST(LoadFirstObject, DialogAnswersDecideTheStart) {
    Fixture f;
    EXPECT_FALSE(load_first_object(f.app, f.note));  // cancelled
    EXPECT_TRUE(f.backend.messages.empty());
    // Every object format first, then each format on its own, then everything.
    std::vector<std::string> patterns;
    for (const platform::FileFilter& filter : f.backend.last_filters) patterns.push_back(filter.pattern);
    EXPECT_EQ(patterns,
              (std::vector<std::string>{"*.3ds;*.asc;*.stl;*.ply;*.obj;*.gltf;*.glb", "*.3ds", "*.asc",
                                        "*.stl", "*.ply", "*.obj", "*.gltf;*.glb", "*.*"}));
    // The combined filter takes index 0, which puts 3ds at 1, asc at 2 and the catch-all last, at
    // 7.
    EXPECT_STREQ(f.backend.last_filters[1].description, "3ds objects (*.3ds)");
    EXPECT_STREQ(f.backend.last_filters[2].description, "asc objects (*.asc)");
    EXPECT_STREQ(f.backend.last_filters[7].description, "All files (*.*)");

    f.backend.answers.push_back(f.dir + "/missing.3ds");
    EXPECT_FALSE(load_first_object(f.app, f.note));
    ASSERT_EQ(f.backend.messages.size(), 1u);
    // A file that can't be read gives this sentence alone; a file that is read but can't be parsed
    // gets a reason after it, as FileOfNeitherFormatKeepsTheObjectAndSaysSo expects.
    EXPECT_EQ(f.backend.messages[0], "Not an 3d object file or read error.");

    const std::string path = f.write_3ds("a.3ds", TRIANGLE, {{0, 1, 2}});
    f.backend.answers.push_back(path);
    EXPECT_TRUE(load_first_object(f.app, f.note));
    EXPECT_EQ(f.app.doc.object_file.format, MeshFileFormat::ThreeDs);
    EXPECT_EQ(f.app.doc.object_file.data, platform::read_whole_file(path));
    EXPECT_EQ(f.app.ui.object_dialog_path, path);
    // Counted over all three attempts: the cancelled and the failed one ask for no redraw.
    EXPECT_EQ(f.backend.invalidations, 1);
}

TEST(BuildObjectFromFile, ReadsThreeDsAndAscByTheKeptFormat) {
    Fixture f;
    f.start_with(f.write_3ds("a.3ds", SQUARE, {{0, 1, 2}, {0, 2, 3}}));
    EXPECT_EQ(f.app.doc.object.vertex_count, 4u);
    EXPECT_EQ(f.app.doc.object.face_count, 2u);
    // The build keeps the file's own coordinates: 12 is the x written by the test, not a fitted
    // value. Fitting is left to load_object_file.
    EXPECT_EQ(f.app.doc.object.vertices[2].x, 12.0f);
    EXPECT_EQ(f.app.doc.object.faces[1].c, 3u);

    release_object_arrays(f.app.doc.object, false);
    f.start_with(f.write_asc("b.asc", TRIANGLE, {{2, 1, 0}}));
    EXPECT_EQ(f.app.doc.object_file.format, MeshFileFormat::Asc);
    EXPECT_EQ(f.app.doc.object.vertex_count, 3u);
    EXPECT_EQ(f.app.doc.object.face_count, 1u);
    EXPECT_EQ(f.app.doc.object.vertices[1].x, 4.0f);
    EXPECT_EQ(f.app.doc.object.faces[0].a, 2u);
}

TEST(BuildObjectFromFile, MissingGeometryBlockLeavesAnEmptyObject) {
    Fixture f;
    f.backend.answers.push_back(f.write_3ds("a.3ds", SQUARE, {{0, 1, 2}}));
    ASSERT_TRUE(load_first_object(f.app, f.note));
    // Set after the load, so reading the file is not affected and the failure falls in the build.
    platform::set_block_size_limit(4096);  // the face block (65536 bytes of slack) fails
    build_object_from_file(f.app);
    EXPECT_EQ(f.app.doc.object.vertex_count, 0u);
    EXPECT_EQ(f.app.doc.object.face_count, 0u);
    EXPECT_FALSE(f.feedback_messages.empty());
    EXPECT_EQ(f.feedback_messages[0], "Memory fail.");
}

TEST(LoadObjectFile, ReplaceTakesTheNewFileAlone) {
    Fixture f;
    f.start_with(f.write_3ds("a.3ds", SQUARE, {{0, 1, 2}, {0, 2, 3}}));
    f.backend.answers.push_back(f.write_3ds("b.3ds", TRIANGLE, {{0, 2, 1}}));
    const LoadResult r = load_object_file(f.app, LoadMode::Replace);
    EXPECT_TRUE(r.loaded);
    EXPECT_EQ(r.vertices, 3u);
    EXPECT_EQ(r.faces, 1u);
    EXPECT_EQ(f.app.doc.object.vertex_count, 3u);
    EXPECT_EQ(f.app.doc.object.face_count, 1u);
    // The new face is {0, 2, 1} where the old object's first was {0, 1, 2}, so b = 2 shows that
    // the faces were replaced and not just the counts.
    EXPECT_EQ(f.app.doc.object.faces[0].b, 2u);
    EXPECT_TRUE(object_arrays_complete(f.app.doc.object));
    expect_fitted(f.app.doc.object.vertices, 3);
    // One request from the start-up load and one more from the replacement.
    EXPECT_EQ(f.backend.invalidations, 2);
}

TEST(LoadObjectFile, MergeKeepsBothObjectsEachFittedOnItsOwn) {
    Fixture f;
    f.start_with(f.write_3ds("a.3ds", TRIANGLE, {{0, 1, 2}}));
    f.backend.answers.push_back(f.write_3ds("b.3ds", SQUARE, {{0, 1, 2}, {3, 2, 0}}));
    const LoadResult r = load_object_file(f.app, LoadMode::Merge);
    EXPECT_TRUE(r.loaded);
    EXPECT_EQ(r.vertices, 4u);
    EXPECT_EQ(r.faces, 2u);
    const MeshObject& o = f.app.doc.object;
    ASSERT_EQ(o.vertex_count, 7u);
    ASSERT_EQ(o.face_count, 3u);
    EXPECT_EQ(o.faces[0].c, 2u);
    // The merged faces follow the old ones, with their corners moved up by the 3 vertices already
    // there: {0, 1, 2} becomes {3, 4, 5} and {3, 2, 0} becomes {6, 5, 3}.
    EXPECT_EQ(o.faces[1].a, 3u);
    EXPECT_EQ(o.faces[2].a, 6u);
    EXPECT_EQ(o.faces[2].c, 3u);
    // The start-up build left the triangle in file coordinates, 4 wide, so the merge has to fit
    // the old vertices as well as the new. Each range is measured apart: one common fit would make
    // both smaller than the expected size.
    expect_fitted(o.vertices, 3);
    expect_fitted(o.vertices + 3, 4);
    EXPECT_TRUE(object_arrays_complete(o));
}

TEST(LoadObjectFile, FailuresChangeNothingAndSayNothing) {
    Fixture f;
    f.start_with(f.write_3ds("a.3ds", TRIANGLE, {{0, 1, 2}}));
    // A copy of the pointers and counts, not of the arrays. The comparisons below therefore ask
    // for the very same blocks, not merely equal contents.
    const MeshObject before = f.app.doc.object;
    const std::vector<uint8_t> kept = f.app.doc.object_file.data;
    const std::string other = f.write_3ds("b.3ds", SQUARE, {{0, 1, 2}});

    EXPECT_FALSE(load_object_file(f.app, LoadMode::Merge).loaded);  // cancelled
    // Silent here, whereas load_first_object reports a missing file in a message box.
    f.backend.answers.push_back(f.dir + "/missing.3ds");
    EXPECT_FALSE(load_object_file(f.app, LoadMode::Replace).loaded);
    f.backend.answers.push_back(other);
    // The file itself is good, so this merge fails for want of memory. It must also leave the kept
    // bytes of the earlier file in place.
    platform::set_block_size_limit(4096);
    EXPECT_FALSE(load_object_file(f.app, LoadMode::Merge).loaded);
    platform::set_block_size_limit(0);

    EXPECT_EQ(f.app.doc.object.vertices, before.vertices);
    EXPECT_EQ(f.app.doc.object.faces, before.faces);
    EXPECT_EQ(f.app.doc.object.vertex_count, 3u);
    EXPECT_EQ(f.app.doc.object.face_count, 1u);
    EXPECT_EQ(f.app.doc.object_file.data, kept);
    EXPECT_TRUE(f.backend.messages.empty());
    EXPECT_TRUE(f.feedback_messages.empty());
}

// The keys read an ASC file as ASC, as the start-up does, and keep its format for a
// rebuild from the kept file.
TEST(LoadObjectFile, AscFileByKeyReplacesAndMerges) {
    Fixture f;
    f.start_with(f.write_3ds("a.3ds", TRIANGLE, {{0, 1, 2}}));
    const std::string asc = f.write_asc("b.asc", SQUARE, {{0, 1, 2}, {0, 2, 3}});
    f.backend.answers.push_back(asc);
    LoadResult r = load_object_file(f.app, LoadMode::Replace);
    EXPECT_TRUE(r.loaded);
    EXPECT_EQ(r.vertices, 4u);
    EXPECT_EQ(r.faces, 2u);
    EXPECT_EQ(f.app.doc.object.vertex_count, 4u);
    EXPECT_EQ(f.app.doc.object.faces[1].c, 3u);
    expect_fitted(f.app.doc.object.vertices, 4);
    EXPECT_TRUE(object_arrays_complete(f.app.doc.object));
    EXPECT_EQ(f.app.doc.object_file.format, MeshFileFormat::Asc);

    f.backend.answers.push_back(asc);
    r = load_object_file(f.app, LoadMode::Merge);
    EXPECT_TRUE(r.loaded);
    ASSERT_EQ(f.app.doc.object.vertex_count, 8u);
    ASSERT_EQ(f.app.doc.object.face_count, 4u);
    // The last face is the file's {0, 2, 3} moved up by the 4 vertices already present, so its c
    // is 3 + 4 = 7.
    EXPECT_EQ(f.app.doc.object.faces[3].c, 7u);
    expect_fitted(f.app.doc.object.vertices + 4, 4);
    EXPECT_TRUE(f.backend.messages.empty());

    // The rebuild from the kept file reads it the ASC way: the merged file alone.
    release_object_arrays(f.app.doc.object, false);
    build_object_from_file(f.app);
    // The document keeps the bytes of the last file loaded and not the merged result, so a rebuild
    // gives 4 vertices and 2 faces where the merge had 8 and 4.
    EXPECT_EQ(f.app.doc.object.vertex_count, 4u);
    EXPECT_EQ(f.app.doc.object.face_count, 2u);
}

// A file that is no object file in either format is reported, and nothing changes.
TEST(LoadObjectFile, FileOfNeitherFormatKeepsTheObjectAndSaysSo) {
    Fixture f;
    f.start_with(f.write_3ds("a.3ds", TRIANGLE, {{0, 1, 2}}));
    const MeshObject before = f.app.doc.object;
    const std::vector<uint8_t> kept = f.app.doc.object_file.data;
    std::vector<uint8_t> truncated = f.app.doc.object_file.data;
    truncated.resize(truncated.size() - 5);  // main chunk length no longer the size
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', '\n'};
    // An ASC whose counts promise vertices that the text does not hold.
    const std::string lying = "Tri-mesh, Vertices: 3 Faces: 1\nVertex list:\n";
    // The reason is the text expected after the common sentence. The empty file is named .3ds and
    // still gets the ASC reader's words: a file that does not pass as 3DS is tried as ASC whatever
    // its name ends in.
    const struct {
        std::string path;
        const char* reason;
    } files[] = {
        {f.write("truncated.3ds", truncated), "3DS: the main chunk says 85 bytes, the file holds 80."},
        {f.write("text.asc", text), "ASC: the file gives no face."},
        {f.write("lying.asc", std::vector<uint8_t>(lying.begin(), lying.end())),
         "ASC: the vertex list ends after 0 of 3 vertices."},
        {f.write("empty.3ds", {}), "ASC: the file gives no face."}};
    for (const auto& file : files) {
        for (LoadMode mode : {LoadMode::Replace, LoadMode::Merge}) {
            SCOPED_TRACE(file.path);
            // Cleared on each turn so that the comparison below demands exactly one message box
            // per failed load. The object is not rebuilt between turns, so damage done by one bad
            // file would show in the next.
            f.backend.messages.clear();
            f.backend.answers.push_back(file.path);
            EXPECT_FALSE(load_object_file(f.app, mode).loaded);
            EXPECT_EQ(
                f.backend.messages,
                std::vector<std::string>{std::string("Not an 3d object file or read error. ") + file.reason});
            EXPECT_EQ(f.app.doc.object.vertices, before.vertices);
            EXPECT_EQ(f.app.doc.object.vertex_count, 3u);
            EXPECT_EQ(f.app.doc.object.face_count, 1u);
            EXPECT_EQ(f.app.doc.object_file.data, kept);
            EXPECT_EQ(f.app.doc.object_file.format, MeshFileFormat::ThreeDs);
        }
    }
}

namespace {

// A binary STL of `n` separate triangles (every corner its own position): about 50 n bytes,
// so a few million bytes take several chunks of the read and the weld has work to do.
std::vector<uint8_t> big_binary_stl(uint32_t n) {
    // An 80-byte header, a 4-byte count, then 50 bytes per triangle: 200,000 triangles make
    // 10,000,084 bytes. Zero filling covers the header and the last two bytes of each record.
    std::vector<uint8_t> bytes(84 + size_t(50) * n, 0);
    std::memcpy(bytes.data() + 80, &n, 4);
    for (uint32_t t = 0; t < n; ++t) {
        // The normal comes first, then three corners. For t = 8 they are (8, 0, 0), (9, 0, 0) and
        // (8, 1, 1). These whole numbers are exact in a float for the counts used here.
        float corners[12] = {0, 0, 1, float(t), 0, 0, float(t) + 1, 0, 0, float(t), 1, float(t % 7)};
        std::memcpy(bytes.data() + 84 + size_t(50) * t, corners, sizeof corners);
    }
    return bytes;
}

// Records every redraw of the bar and asks to stop at the `stop_at`-th (0: never).
struct ProgressRecorder {
    std::vector<std::pair<uint64_t, uint64_t>> shown;
    int stop_at = 0;
    // The callback captures both this recorder and the app, so the recorder must outlive the loads
    // it watches. A zero interval keeps redraws from being skipped for coming too soon, which lets
    // a test stop at a given redraw by its number.
    void attach(App& app) {
        app.ui.progress.window_thread = std::this_thread::get_id();
        app.ui.progress.redraw_interval = std::chrono::milliseconds(0);
        app.ui.progress.show = [this, &app](uint64_t done, uint64_t total) {
            shown.emplace_back(done, total);
            // The redraw is recorded first, so the count starts at 1 and a stop_at of 0 can't
            // match. Clearing shown starts the count again.
            if (int(shown.size()) == stop_at) app.ui.progress.cancel = true;
        };
        app.ui.feedback.progress = &app.ui.progress;
    }
};

}  // namespace

TEST(LoadObjectFile, ProgressOfABigFileRisesToTheEndOfEachStage) {
    Fixture f;
    ProgressRecorder rec;
    rec.attach(f.app);
    const std::string big = f.write("big.stl", big_binary_stl(200000));
    f.backend.answers.push_back(big);
    CommandScope scope(f.app, "Replace object", nullptr);
    ASSERT_TRUE(load_object_file(f.app, LoadMode::Replace).loaded);
    // close() answers whether the command was stopped: false here, true in the test that cancels.
    EXPECT_FALSE(scope.close());
    EXPECT_EQ(f.app.doc.object.face_count, 200000u);
    // Each stage starts at 0, never goes back and ends at its total.
    ASSERT_GE(rec.shown.size(), 4u) << "the read takes several chunks";
    int stages = 0;
    for (size_t i = 0; i < rec.shown.size(); ++i) {
        const auto [done, total] = rec.shown[i];
        EXPECT_LE(done, total);
        // A report of 0 marks the start of a stage, so the report before it must have reached its
        // total. Reports such as 0/10, 6/10, 10/10, 0/8 pass; going from 6/10 to 0/8 fails.
        if (done == 0) {
            ++stages;
            if (i > 0) {
                EXPECT_EQ(rec.shown[i - 1].first, rec.shown[i - 1].second) << "stage before " << i;
            }
        } else {
            EXPECT_GT(done, rec.shown[i - 1].first) << i;
        }
    }
    EXPECT_EQ(rec.shown.back().first, rec.shown.back().second);
    EXPECT_GE(stages, 2) << "read and parse";
    // The weld is recognised by its total alone: 3 corners for each of 200,000 triangles plus 1,
    // which is 600,001.
    const auto weld_stage = std::find_if(rec.shown.begin(), rec.shown.end(),
                                         [](const auto& s) { return s.second == 3 * 200000 + 1; });
    EXPECT_NE(weld_stage, rec.shown.end()) << "the weld reports by corners";
    EXPECT_GE(rec.shown.size(), 10u) << "several chunks and several weld reports";
}

TEST(LoadObjectFile, StoppedAtAnyPointOfABigLoadChangesNothing) {
    for (LoadMode mode : {LoadMode::Replace, LoadMode::Merge}) {
        Fixture f;
        f.start_with(f.write_3ds("small.3ds", TRIANGLE, {{0, 1, 2}}));
        const std::string big = f.write("big.stl", big_binary_stl(200000));
        ProgressRecorder rec;
        rec.attach(f.app);
        f.backend.answers.push_back(big);
        // A full run with stop_at still 0 counts the redraws, which gives the loop below its
        // stopping points. The count comes from a Replace in both modes, so a merge must redraw at
        // least as often for its last stops to happen.
        int redraws = 0;
        {
            CommandScope scope(f.app, "Replace object", nullptr);
            ASSERT_TRUE(load_object_file(f.app, LoadMode::Replace).loaded);
            redraws = int(rec.shown.size());
            scope.close();
        }
        // Back to the small object for each stop.
        f.backend.answers.push_back(f.dir + "/small.3ds");
        ASSERT_TRUE(load_object_file(f.app, LoadMode::Replace).loaded);
        // A real copy, taken after the small object was loaded by Replace, so that contents can be
        // compared byte for byte after each stop.
        const std::vector<Float3> vertices(f.app.doc.object.vertices,
                                           f.app.doc.object.vertices + f.app.doc.object.vertex_count);
        const std::vector<uint8_t> kept = f.app.doc.object_file.data;
        const uint64_t generation = f.app.doc.object_file.generation;
        std::vector<std::string> statuses;
        f.app.ui.feedback.show_status = [&](const char* text) { statuses.push_back(text); };
        for (int at = 1; at <= redraws; ++at) {
            // The recorder counts from its list, so the list must be emptied or the stop would not
            // fall at redraw `at` of this load.
            rec.shown.clear();
            rec.stop_at = at;
            f.backend.answers.push_back(big);
            CommandScope scope(f.app, "Load", nullptr);
            EXPECT_FALSE(load_object_file(f.app, mode).loaded) << "stopped at redraw " << at;
            EXPECT_TRUE(scope.close());
            EXPECT_EQ(f.app.doc.object.vertex_count, vertices.size());
            EXPECT_EQ(f.app.doc.object.face_count, 1u);
            EXPECT_EQ(
                std::memcmp(f.app.doc.object.vertices, vertices.data(), sizeof(Float3) * vertices.size()), 0);
            EXPECT_EQ(f.app.doc.object_file.data, kept);
            // An unchanged generation shows that the kept file was not replaced and then put back
            // under a new number.
            EXPECT_EQ(f.app.doc.object_file.generation, generation);
            EXPECT_TRUE(f.backend.messages.empty());
        }
        // One status for each stopped load, and no message box: a stop is not reported as a read
        // error.
        EXPECT_EQ(statuses, std::vector<std::string>(size_t(redraws), "Cancelled"));
    }
}

TEST(LoadFirstObject, StoppedAtStartUpEndsAsACancelledDialog) {
    Fixture f;
    ProgressRecorder rec;
    rec.attach(f.app);
    // The second redraw comes after some progress has been reported, so the load is stopped while
    // under way. There is no CommandScope here, so load_first_object has to clear the stop request
    // itself.
    rec.stop_at = 2;
    f.backend.answers.push_back(f.write("big.stl", big_binary_stl(200000)));
    EXPECT_FALSE(load_first_object(f.app, f.note));
    EXPECT_TRUE(f.backend.messages.empty());
    EXPECT_FALSE(f.app.ui.progress.cancel) << "no stop is left asked for";
    EXPECT_EQ(f.app.doc.object_file.generation, 0u);
}
