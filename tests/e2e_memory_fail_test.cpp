// "Memory fail." on purpose: the whole program (start-up, frame loop, window procedure
// and commands) runs in-process on a recording backend, and the block size limit of the
// platform layer makes chosen object blocks fail, at start-up, on a key load and in a
// preparation. The message must appear, the program must go on, and nothing may write
// into a missing array afterwards: every draw model is then drawn and the commands that
// read the object run (under AddressSanitizer a write through a missing array is a
// report; in every build it is a crash).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "maps/maps.h"
#include "mesh/object_storage.h"
#include "objfiles/objfiles.h"
#include "panel/panel_display.h"
#include "platform/platform.h"
#include "render/pixel_buffers.h"
#include "panel/app.h"
#include "shell/frame_loop.h"
#include "test_support.h"

namespace {

// Answers open dialogs from a queue, records message boxes, delivers queued messages.
class RecordingBackend : public platform::Backend {
public:
    std::deque<std::optional<std::string>> answers;
    std::deque<platform::Message> queue;
    std::vector<std::string> messages;

    // A small screen: view 208 x 380, so that the start-time buffers stay below the
    // limits the tests set (the largest is the fixed 4,000,000-byte CurvePoints).
    void screen_size(int& width, int& height) override { width = 640, height = 480; }
    bool create_window(const char*, int, int) override { return true; }
    void destroy_window() override {}
    void show() override {}
    std::optional<std::string> open_file_dialog(const std::vector<platform::FileFilter>&,
                                                std::string& last_path) override {
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        if (answer) last_path = *answer;
        return answer;
    }
    void message_box(const char* text) override { messages.push_back(text); }
    bool peek_message() override { return !queue.empty(); }
    platform::Message get_message() override {
        platform::Message m = queue.front();
        queue.pop_front();
        return m;
    }
    void post_quit(int code) override {
        platform::Message m;
        m.kind = platform::MessageKind::Quit;
        m.code = code;
        queue.push_back(m);
    }
    void invalidate() override {}
    void sleep_ms(int) override {}
};

constexpr size_t START_BUFFERS_FIT = 4500000;  // above every start-time buffer

// A 3DS image of `meshes` named objects, each one triangle mesh of `vertices` vertices
// (on a line, x = index) and `faces` faces (0, 1, 2).
std::vector<uint8_t> make_3ds(int meshes, uint16_t vertices, uint16_t faces) {
    std::vector<uint8_t> out;
    auto u16 = [&](uint32_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto u32_at = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) out[at + k] = uint8_t(v >> (8 * k));
    };
    // Opens a chunk; the returned offset is closed (its length written) by `close`.
    auto open = [&](uint16_t id) {
        const size_t at = out.size();
        u16(id);
        u16(0);
        u16(0);
        return at;
    };
    auto close = [&](size_t at) { u32_at(at + 2, uint32_t(out.size() - at)); };

    const size_t main = open(0x4D4D);
    const size_t data = open(0x3D3D);
    for (int m = 0; m < meshes; ++m) {
        const size_t object = open(0x4000);
        out.push_back('m');
        out.push_back(0);
        const size_t mesh = open(0x4100);
        const size_t vlist = open(0x4110);
        u16(vertices);
        for (uint32_t i = 0; i < vertices; ++i) {
            const float xyz[3] = {float(i), float(i % 7), float(i % 3)};
            const size_t at = out.size();
            out.resize(at + 12);
            std::memcpy(out.data() + at, xyz, 12);
        }
        close(vlist);
        const size_t flist = open(0x4120);
        u16(faces);
        for (uint32_t j = 0; j < faces; ++j) {
            u16(0);
            u16(1);
            u16(2);
            u16(0);
        }
        close(flist);
        close(mesh);
        close(object);
    }
    close(data);
    close(main);
    return out;
}

std::string write_file(const std::string& dir, const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(platform::write_whole_file(path, bytes.data(), bytes.size()));
    return path;
}

struct Program {
    RecordingBackend backend;
    App app;
    std::string dir = make_temp_dir();
    int exit_code = 0;

    Program() {
        app.backend = &backend;
        app.title = "memory fail test";
    }
    ~Program() {
        platform::set_block_size_limit(0);
        shut_down(app);
        release_pixel_buffers(app.view.buffers);
        if (app.view.maps) platform::release_block(app.view.maps->fur_layers);
    }

    bool start(const std::string& path) {
        backend.answers.push_back(path);
        return start_up(app, exit_code);
    }
    // Runs turns until every queued message has been handled; its command has run then.
    void turns_until_handled() {
        while (!backend.queue.empty()) ASSERT_TRUE(run_turn(app, exit_code));
        ASSERT_TRUE(run_turn(app, exit_code));
    }
    // After every command: an object with counts has every array; only the edge table
    // may be missing after its own pass failed, and then it counts no edges.
    void key(uint32_t code) {
        platform::Message m;
        m.kind = platform::MessageKind::KeyDown;
        m.key = code;
        backend.queue.push_back(m);
        turns_until_handled();
        const MeshObject& o = app.doc.object;
        if (o.vertex_count > 0 || o.face_count > 0) {
            EXPECT_TRUE(o.vertices && o.faces && o.face_normals && o.view_face_normals && o.vertex_normals &&
                        o.view_vertex_normals && o.view_vertices && o.tex_coords)
                << "after key " << code;
            EXPECT_TRUE(o.edges || o.edge_count == 0) << "after key " << code;
        }
    }
    // Every draw model, two frames each, back to the one it started in; then zoomed in
    // and out once so that off-screen geometry is drawn too.
    void draw_every_model() {
        for (int m = 0; m < 22; ++m) {
            key(platform::VK_SPACE);
            ASSERT_TRUE(run_turn(app, exit_code));
        }
        for (int i = 0; i < 12; ++i) key(platform::VK_F1 + 2);  // F3, zoom in
        for (int i = 0; i < 12; ++i) key(platform::VK_F1 + 3);  // F4, zoom out
    }
    int memory_fails() const {
        return int(std::count(backend.messages.begin(), backend.messages.end(), "Memory fail."));
    }
};

// Keys of the commands used below.
constexpr uint32_t KEY_CUR_OBJECT = platform::VK_F1 + 1;  // F2: "cur object"
constexpr uint32_t KEY_TEX_MAPP = platform::VK_F1 + 4;    // F5: "tex. mapp."
constexpr uint32_t KEY_SAVE = platform::VK_F1 + 7;        // F8: "save obj."

// 6 meshes of 65535 vertices: 393210 vertices. The vertices block needs 12 V + 20 =
// 4,718,540 bytes, the three vertex-vector blocks 12 V + 65536 = 4,784,056 each; a limit
// between the two fails exactly those three.
constexpr size_t VERTEX_VECTORS_FAIL = 4750000;
// 4 meshes of 65535 faces: 262140 faces. The faces block needs 12 F + 65536 = 3,211,216
// bytes, the edge table 24 F + 65536 = 6,356,896: a limit between them fails the edges.
constexpr size_t EDGES_FAIL = START_BUFFERS_FIT;

}  // namespace

TEST(MemoryFail, StartUpLoadReportsAndGoesOnWithAnEmptyObject) {
    Program p;
    const std::string big = write_file(p.dir, "many_faces.3ds", make_3ds(4, 3, 65535));
    platform::set_block_size_limit(EDGES_FAIL);
    ASSERT_TRUE(p.start(big));
    EXPECT_EQ(p.backend.messages, std::vector<std::string>{"Memory fail."});
    EXPECT_EQ(p.app.doc.object.vertex_count, 0u);
    EXPECT_EQ(p.app.doc.object.face_count, 0u);
    p.draw_every_model();
    p.key(KEY_TEX_MAPP);

    // With memory back, rebuilding from the kept file ("cur object" round to "file")
    // gives the whole object.
    platform::set_block_size_limit(0);
    for (int i = 0; i < 3; ++i) p.key(KEY_CUR_OBJECT);
    EXPECT_EQ(p.app.doc.object.vertex_count, 12u);
    EXPECT_EQ(p.app.doc.object.face_count, 4u * 65535u);
    EXPECT_TRUE(object_arrays_complete(p.app.doc.object));
    EXPECT_EQ(p.memory_fails(), 1);
}

TEST(MemoryFail, BuiltInShapesAfterAFailedLoadNeverReachAMissingArray) {
    // The vertices and faces blocks could be obtained, the vertex normals and view
    // vertices not: the heart and the tetrahedron, written into existing blocks, must not
    // give counts to an object whose derived arrays are missing (the frame would read
    // them; the depth pre-pass did).
    Program p;
    const std::string big = write_file(p.dir, "many_vertices.3ds", make_3ds(6, 65535, 1));
    platform::set_block_size_limit(VERTEX_VECTORS_FAIL);
    ASSERT_TRUE(p.start(big));
    EXPECT_EQ(p.memory_fails(), 3);
    EXPECT_EQ(p.app.doc.object.vertex_count, 0u);
    EXPECT_EQ(p.app.doc.object.vertices, nullptr);
    EXPECT_EQ(p.app.doc.object.faces, nullptr);
    platform::set_block_size_limit(0);
    p.key(KEY_CUR_OBJECT);  // "hrt "
    p.draw_every_model();
    p.key(KEY_CUR_OBJECT);  // "tetr"
    p.draw_every_model();
    p.key('T');  // triangulation
    p.key('H');  // remove unused vertices
    p.key(KEY_SAVE);
    EXPECT_EQ(p.memory_fails(), 3);
}

TEST(MemoryFail, KeyLoadReportsTheDerivedArraysAndGoesOn) {
    Program p;
    ASSERT_TRUE(p.start(source_path("assets/torus.3ds")));
    ASSERT_GT(p.app.doc.object.face_count, 0u);
    const std::string big = write_file(p.dir, "many_faces.3ds", make_3ds(4, 3, 65535));
    platform::set_block_size_limit(EDGES_FAIL);
    p.backend.answers.push_back(big);
    p.key('N');
    EXPECT_EQ(p.backend.messages, std::vector<std::string>{"Memory fail."});
    EXPECT_EQ(p.app.doc.object.face_count, 0u);
    p.draw_every_model();

    // A merge onto what is left, with memory back, brings the torus in alone.
    platform::set_block_size_limit(0);
    p.backend.answers.push_back(source_path("assets/torus.3ds"));
    p.key('M');
    EXPECT_GT(p.app.doc.object.face_count, 0u);
    EXPECT_TRUE(object_arrays_complete(p.app.doc.object));
    p.draw_every_model();
    EXPECT_EQ(p.memory_fails(), 1);
}

TEST(MemoryFail, PreparationWithoutAnEdgeTableGoesOn) {
    Program p;
    ASSERT_TRUE(p.start(source_path("assets/torus.3ds")));
    ASSERT_GT(p.app.doc.object.edge_count, 0u);
    // The heart is written into the existing blocks; only the edge pass of its
    // preparation asks for a block (24 F + 65536 bytes), and fails.
    platform::set_block_size_limit(4096);
    p.key(KEY_CUR_OBJECT);
    EXPECT_EQ(p.backend.messages, std::vector<std::string>{"Memory fail."});
    EXPECT_EQ(p.app.doc.object.edges, nullptr);
    EXPECT_EQ(p.app.doc.object.edge_count, 0u);
    EXPECT_GT(p.app.doc.object.face_count, 0u);

    // Drawing (the line models read the edge table) and the commands that read edges.
    platform::set_block_size_limit(0);
    p.draw_every_model();
    p.key(0x1E);  // collided edges
    p.key('T');   // triangulation: splits along the edges
    p.draw_every_model();
    EXPECT_EQ(p.memory_fails(), 1);
}

namespace {

// Runs the test body's saves in the program's temporary folder.
struct InFolder {
    char old[4096];
    explicit InFolder(const std::string& dir) {
        EXPECT_NE(getcwd(old, sizeof old), nullptr);
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~InFolder() { EXPECT_EQ(chdir(old), 0); }
};

std::vector<uint8_t> bytes_of(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + size);
}

}  // namespace

TEST(MemoryFail, TriangulationThatCannotFinishLeavesTheObjectAsItWas) {
    // The subdivision's own blocks fit under the limit, the new edge table (24 F + 65536
    // bytes for four times the faces) does not: the object must come back whole, and a
    // save afterwards writes it, not an empty one.
    Program p;
    InFolder folder(p.dir);
    ASSERT_TRUE(p.start(source_path("assets/torus.3ds")));
    const MeshObject& o = p.app.doc.object;
    const uint32_t vertices = o.vertex_count, faces = o.face_count, edges = o.edge_count;
    ASSERT_EQ(faces, 4096u);
    const std::vector<uint8_t> vertex_bytes = bytes_of(o.vertices, 12 * size_t(vertices));
    const std::vector<uint8_t> face_bytes = bytes_of(o.faces, 12 * size_t(faces));
    const std::vector<uint8_t> edge_bytes = bytes_of(o.edges, 8 * size_t(edges));

    platform::set_block_size_limit(300000);
    p.key('T');
    platform::set_block_size_limit(0);
    EXPECT_EQ(p.memory_fails(), 1);
    ASSERT_EQ(o.vertex_count, vertices);
    ASSERT_EQ(o.face_count, faces);
    ASSERT_EQ(o.edge_count, edges);
    ASSERT_TRUE(object_arrays_complete(o));
    EXPECT_EQ(bytes_of(o.vertices, 12 * size_t(vertices)), vertex_bytes);
    EXPECT_EQ(bytes_of(o.faces, 12 * size_t(faces)), face_bytes);
    EXPECT_EQ(bytes_of(o.edges, 8 * size_t(edges)), edge_bytes);
    p.draw_every_model();

    p.key(KEY_SAVE);
    const auto saved = platform::read_whole_file("object.3ds");
    ASSERT_TRUE(saved);
    const ObjectCounts counts = count_3ds(saved->data(), saved->size());
    EXPECT_EQ(counts.vertices, vertices);
    EXPECT_EQ(counts.faces, faces);

    // With memory back the command does its work.
    p.key('T');
    EXPECT_GT(o.face_count, 2 * faces);
    EXPECT_EQ(p.memory_fails(), 1);
}

TEST(MemoryFail, SavingAnEmptyObjectKeepsTheFilesAndSaysSo) {
    Program p;
    InFolder folder(p.dir);
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    ASSERT_TRUE(platform::write_whole_file("object.asc", old.data(), old.size()));
    ASSERT_TRUE(platform::write_whole_file("object.3ds", old.data(), old.size()));
    const std::string big = write_file(p.dir, "many_faces.3ds", make_3ds(4, 3, 65535));
    platform::set_block_size_limit(EDGES_FAIL);
    ASSERT_TRUE(p.start(big));
    platform::set_block_size_limit(0);
    ASSERT_EQ(p.app.doc.object.vertex_count, 0u);

    p.key(KEY_SAVE);
    EXPECT_EQ(p.backend.messages.back(),
              "Nothing to save: the object is empty; object.asc and object.3ds kept.");
    EXPECT_EQ(platform::read_whole_file("object.asc"), old);
    EXPECT_EQ(platform::read_whole_file("object.3ds"), old);
}

TEST(MemoryFail, BezierSurfaceWithoutItsBlocksReportsAndLeavesAnEmptyObject) {
    // The full build asks for blocks of 1,048,576 faces (the faces block alone is
    // 12,648,448 bytes): with the limit the four face-sized blocks fail, each with its
    // message, and the object is left without any block.
    Program p;
    ASSERT_TRUE(p.start(source_path("assets/torus.3ds")));
    platform::set_block_size_limit(START_BUFFERS_FIT);
    p.key('B');  // "pot "
    EXPECT_EQ(p.memory_fails(), 4);
    EXPECT_EQ(p.app.doc.object.vertex_count, 0u);
    EXPECT_EQ(p.app.doc.object.face_count, 0u);
    p.key('E');  // "b.der.edit" on: the net of the unbuilt set is drawn over an empty view
    p.draw_every_model();

    platform::set_block_size_limit(0);
    p.key('B');  // "cup "
    EXPECT_EQ(p.app.doc.object.vertex_count, 1711u);
    EXPECT_EQ(p.app.doc.object.face_count, 3328u);
    EXPECT_TRUE(object_arrays_complete(p.app.doc.object));
    p.draw_every_model();
    EXPECT_EQ(p.memory_fails(), 4);
}

TEST(MemoryFail, AnalysisWithoutWorkMemoryKeepsNoResultAndSwitchesOff) {
    Program p;
    ASSERT_TRUE(p.start(source_path("assets/torus.3ds")));
    const std::vector<Float3> before(p.app.doc.object.vertices,
                                     p.app.doc.object.vertices + p.app.doc.object.vertex_count);
    // The collision bits (edge_count / 8 + 32 bytes) fit; the work blocks of the passes
    // (four bytes per edge, per face and per vertex) do not.
    platform::set_block_size_limit(1000);
    p.key('L');
    EXPECT_EQ(p.memory_fails(), 1);
    EXPECT_EQ(p.app.ui.controls.value(CTRL_MA_COLL_ED), 0);
    EXPECT_EQ(p.app.doc.analysis.collided_edge_bits, nullptr);

    // "Srch Chunk", clicked on the 640-wide screen: the panel starts at x = 210.
    for (platform::MessageKind kind :
         {platform::MessageKind::LButtonDown, platform::MessageKind::LButtonUp}) {
        platform::Message m;
        m.kind = kind;
        m.x = 250;
        m.y = 246;
        p.backend.queue.push_back(m);
    }
    p.turns_until_handled();
    EXPECT_EQ(p.memory_fails(), 2);
    EXPECT_EQ(p.app.ui.controls.value(CTRL_SRCH_CHUNK), 0);
    EXPECT_EQ(p.app.doc.analysis.chunk_ids, nullptr);
    EXPECT_EQ(statistics_text(p.app).find("Collided"), std::string::npos);
    EXPECT_EQ(statistics_text(p.app).find("chunks"), std::string::npos);

    platform::set_block_size_limit(0);
    p.key('L');
    EXPECT_EQ(p.app.ui.controls.value(CTRL_MA_COLL_ED), 1);
    EXPECT_NE(statistics_text(p.app).find("Collided edges: 0\n"), std::string::npos);
    EXPECT_EQ(std::memcmp(before.data(), p.app.doc.object.vertices, 12 * before.size()), 0);
}
