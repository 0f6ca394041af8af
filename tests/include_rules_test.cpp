// The direction of the dependencies between the source folders: every folder has a layer,
// and a file includes only headers of its own folder or of a lower layer. The layers form
// one chain, one folder each, from the platform at the bottom to the program at the top
// (the panel with the application object, the controls, commands, editors and undo, and
// above it the shell: start-up, frame loop and the command line's runs), so no circle
// between folders can form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Bottom first. A folder of a layer may include its own layer and those before it.
const std::vector<std::vector<std::string>> FOLDER_LAYERS = {
    {"platform"},  // window and headless backends, files, memory, threads, the font
    {"services"},  // worker pool, object blocks, feedback and progress
    {"geometry"},  // mesh elements, vector and matrix routines
    {"maps"},      // textures, lights, maps
    {"raster"},    // every triangle and line filler, their setup, fixed-point helpers
    {"mesh"},      // the mesh object and its passes
    {"render"},    // the frame render and its data: view state, buffers, geometry
    {"shapes"},    // generated objects
    {"objfiles"},  // mesh and texture file readers and writers
    {"panel"},     // the application object, controls, commands, editors, undo
    {"shell"},     // start-up, the frame loop, the command line's runs
};

// Each source file ("mesh/build_edges.cpp") with the project headers it names in
// #include "..." lines, as written (relative to src/).
using IncludeGraph = std::map<std::string, std::vector<std::string>>;

IncludeGraph read_include_graph(const std::filesystem::path& src) {
    static const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
    IncludeGraph graph;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::vector<std::string>& includes =
            graph[std::filesystem::relative(entry.path(), src).generic_string()];
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, include_line)) includes.push_back(m[1]);
    }
    return graph;
}

// The folder of "render/b.h"; "" for a path without one.
std::string folder_of(const std::string& path) {
    const size_t slash = path.find('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The layer of a folder, or -1 for a folder the order does not know.
int layer_of(const std::string& folder) {
    for (size_t i = 0; i < FOLDER_LAYERS.size(); ++i)
        for (const std::string& f : FOLDER_LAYERS[i])
            if (f == folder) return int(i);
    return -1;
}

// Every include that breaks the order, as "file: header (why)". An include that points
// down or stays in its folder is sound, so a chain of sound includes never climbs.
std::vector<std::string> broken_include_rules(const IncludeGraph& graph) {
    std::vector<std::string> broken;
    for (const auto& [file, includes] : graph) {
        const std::string from = folder_of(file);
        const int from_layer = layer_of(from);
        if (from_layer < 0) {
            broken.push_back(file + ": folder \"" + from + "\" has no layer");
            continue;
        }
        for (const std::string& header : includes) {
            const std::string to = folder_of(header);
            const int to_layer = layer_of(to);
            if (to_layer < 0)
                broken.push_back(file + ": " + header + " (folder \"" + to + "\" has no layer)");
            else if (to_layer > from_layer)
                broken.push_back(file + ": " + header + " (" + to + " is above " + from + ")");
        }
    }
    return broken;
}

TEST(IncludeRules, TheSourcesKeepTheOrderOfTheFolders) {
    const IncludeGraph graph = read_include_graph(source_path("src"));
    ASSERT_GT(graph.size(), 100u) << "the sources were not found";
    for (const std::string& b : broken_include_rules(graph)) ADD_FAILURE() << b;
}

TEST(IncludeRules, EverySourceFolderHasALayer) {
    for (const auto& entry : std::filesystem::directory_iterator(source_path("src"))) {
        if (!entry.is_directory()) continue;
        EXPECT_GE(layer_of(entry.path().filename().string()), 0) << entry.path();
    }
}

TEST(IncludeRules, AnIncludeUpwardsOrOutsideTheOrderIsFound) {
    const IncludeGraph graph = {
        {"mesh/a.cpp", {"mesh/a.h", "services/feedback.h", "raster/fillers.h", "geometry/vector_math.h"}},
        {"raster/b.h", {"mesh/mesh_object.h", "render/view_state.h"}},  // the rasterizer sits below both
        {"render/c.h", {"panel/app.h"}},
        {"maps/d.cpp", {"shell/frame_loop.h", "panel/control_table.h"}},
        {"platform/e.cpp", {"platform/platform.h", "services/worker_group.h"}},
        {"panel/f.cpp", {"shell/frame_loop.h", "render/c.h"}},  // the shell is above the panel
        {"shell/g.cpp", {"panel/app.h", "maps/maps.h"}},        // and may include anything
        {"services/h.cpp", {"platform/platform.h", "extras/x.h", "loose.h"}},
        {"extras/i.cpp", {"mesh/a.h"}},
    };
    const std::vector<std::string> expected = {
        "extras/i.cpp: folder \"extras\" has no layer",
        "maps/d.cpp: shell/frame_loop.h (shell is above maps)",
        "maps/d.cpp: panel/control_table.h (panel is above maps)",
        "panel/f.cpp: shell/frame_loop.h (shell is above panel)",
        "platform/e.cpp: services/worker_group.h (services is above platform)",
        "raster/b.h: mesh/mesh_object.h (mesh is above raster)",
        "raster/b.h: render/view_state.h (render is above raster)",
        "render/c.h: panel/app.h (panel is above render)",
        "services/h.cpp: extras/x.h (folder \"extras\" has no layer)",
        "services/h.cpp: loose.h (folder \"\" has no layer)",
    };
    EXPECT_EQ(broken_include_rules(graph), expected);
}

}  // namespace
