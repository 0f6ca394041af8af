// The direction of the dependencies between the source folders: the commands on the
// whole application sit in the panel; the folders of plain routines below it never reach
// the application object, the start-up and frame loop, or the panel, not even through a
// header of their own; the platform layer includes nothing but itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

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

std::string folder_of(const std::string& path) { return path.substr(0, path.find('/')); }

bool in_lower_folder(const std::string& path) {
    static const std::set<std::string> lower = {"mesh", "objfiles", "shapes", "render", "raster", "maps"};
    return lower.count(folder_of(path)) != 0;
}

bool forbidden_below_panel(const std::string& header) {
    return folder_of(header) == "panel" || header == "shell/app.h" || header == "shell/frame_loop.h" ||
           header == "shell/run_program.h";
}

// Every broken rule as "file: a -> b -> c" (the chain of includes that reaches the
// forbidden header).
std::vector<std::string> broken_include_rules(const IncludeGraph& graph) {
    std::vector<std::string> broken;
    for (const auto& [file, direct] : graph) {
        if (folder_of(file) == "platform") {
            for (const std::string& header : direct)
                if (folder_of(header) != "platform") broken.push_back(file + ": " + header);
            continue;
        }
        if (!in_lower_folder(file)) continue;
        // Breadth first over the headers the file reaches, keeping how each was reached.
        std::map<std::string, std::string> reached_from;
        std::queue<std::string> todo;
        for (const std::string& header : direct)
            if (reached_from.emplace(header, "").second) todo.push(header);
        while (!todo.empty()) {
            const std::string header = todo.front();
            todo.pop();
            if (forbidden_below_panel(header)) {
                std::string chain = header;
                for (std::string at = reached_from[header]; !at.empty(); at = reached_from[at])
                    chain = at + " -> " + chain;
                broken.push_back(file + ": " + chain);
                continue;
            }
            const auto next = graph.find(header);
            if (next == graph.end()) continue;
            for (const std::string& h : next->second)
                if (reached_from.emplace(h, header).second) todo.push(h);
        }
    }
    return broken;
}

TEST(IncludeRules, TheSourcesKeepTheDirectionOfDependencies) {
    const IncludeGraph graph = read_include_graph(source_path("src"));
    ASSERT_GT(graph.size(), 100u) << "the sources were not found";
    for (const std::string& b : broken_include_rules(graph)) ADD_FAILURE() << b;
}

TEST(IncludeRules, ABrokenRuleIsFoundDirectlyAndThroughHeaders) {
    const IncludeGraph graph = {
        {"mesh/a.cpp", {"mesh/a.h", "shell/object_storage.h"}},
        {"mesh/a.h", {"shell/feedback.h"}},
        {"shell/object_storage.h", {"shell/feedback.h"}},
        {"render/b.cpp", {"render/b.h"}},
        {"render/b.h", {"shell/view_state.h"}},
        {"shell/view_state.h", {"panel/control_table.h"}},  // reached through a shell header
        {"shapes/c.cpp", {"shell/app.h"}},
        {"maps/d.cpp", {"shell/frame_loop.h", "shell/run_program.h"}},
        {"platform/e.cpp", {"platform/platform.h", "render/line_drawing.h"}},
        {"panel/f.cpp", {"shell/app.h", "render/b.h"}},  // the panel may include anything
        {"shell/g.cpp", {"panel/control_table.h"}},
    };
    const std::vector<std::string> expected = {
        "maps/d.cpp: shell/frame_loop.h",
        "maps/d.cpp: shell/run_program.h",
        "platform/e.cpp: render/line_drawing.h",
        "render/b.cpp: render/b.h -> shell/view_state.h -> panel/control_table.h",
        "render/b.h: shell/view_state.h -> panel/control_table.h",
        "shapes/c.cpp: shell/app.h",
    };
    EXPECT_EQ(broken_include_rules(graph), expected);
}

}  // namespace
