// Patch-table converter: turns the three teaset patch files (teapot, teacup, teaspoon)
// into src/shapes/bezier_patch_tables.cpp, the program's built-in Bezier patch sets.
//
// Usage: make_bezier_tables TEAPOT.txt TEACUP.txt TEASPOON.txt [OUTPUT.cpp]
//   (standard output when OUTPUT is omitted)
//
// The committed tables were made from the teaset folder of the shared data:
//   make_bezier_tables teapot.txt teacup.txt teaspoon.txt src/shapes/bezier_patch_tables.cpp
//
// Input format: "patches N", N lines of 16 indices counting from 1 (the patch's 4 x 4
// control net row by row), "points M", M lines "x y z". The indices are written as they
// stand (counting from 1; the program converts them once at start-up) and every
// coordinate keeps its published digits, so the compiler's conversion to float is the
// one conversion of the values. Any malformed line, count mismatch or index outside
// 1 .. M stops the converter with a message and exit code 1. Standard library only.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct PatchSet {
    std::string name;                 // C++ name stem, e.g. "teapot"
    std::string file;                 // the file name it came from
    std::vector<unsigned> indices;    // 16 per patch, counting from 1
    std::vector<std::string> coords;  // 3 per point, as written
};

bool is_number(const std::string& t) {
    size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    size_t digits = 0, dots = 0;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            ++digits;
        else if (t[i] == '.')
            ++dots;
        else
            return false;
    }
    return digits > 0 && dots <= 1;
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

bool fail(const std::string& file, size_t line, const std::string& what) {
    std::cerr << file << ":" << line << ": " << what << "\n";
    return false;
}

bool read_set(const std::string& path, PatchSet& set) {
    std::ifstream in(path);
    if (!in) return fail(path, 0, "can't open");
    const size_t slash = path.find_last_of('/');
    set.file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    size_t at = 0;
    auto header = [&](const char* word, unsigned long& n) {
        if (at >= lines.size()) return fail(path, at + 1, std::string("missing ") + word);
        const std::vector<std::string> t = split(lines[at]);
        if (t.size() != 2 || t[0] != word || t[1].empty() ||
            t[1].find_first_not_of("0123456789") != std::string::npos)
            return fail(path, at + 1, std::string("expected \"") + word + " N\"");
        n = std::stoul(t[1]);
        ++at;
        return true;
    };
    unsigned long patches = 0, points = 0;
    if (!header("patches", patches)) return false;
    if (patches == 0 || patches > 32) return fail(path, at, "patch count outside 1 .. 32");
    for (unsigned long p = 0; p < patches; ++p, ++at) {
        if (at >= lines.size()) return fail(path, at + 1, "missing patch line");
        const std::vector<std::string> t = split(lines[at]);
        if (t.size() != 16) return fail(path, at + 1, "a patch line needs 16 indices");
        for (const std::string& s : t) {
            if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 5)
                return fail(path, at + 1, "bad index " + s);
            set.indices.push_back(unsigned(std::stoul(s)));
        }
    }
    if (!header("points", points)) return false;
    if (points == 0 || points > 65535) return fail(path, at, "point count outside 1 .. 65535");
    for (unsigned long k = 0; k < points; ++k, ++at) {
        if (at >= lines.size()) return fail(path, at + 1, "missing point line");
        const std::vector<std::string> t = split(lines[at]);
        if (t.size() != 3) return fail(path, at + 1, "a point line needs x y z");
        for (const std::string& s : t) {
            if (!is_number(s)) return fail(path, at + 1, "bad coordinate " + s);
            set.coords.push_back(s);
        }
    }
    for (; at < lines.size(); ++at)
        if (!split(lines[at]).empty()) return fail(path, at + 1, "text after the last point");
    for (unsigned i : set.indices)
        if (i < 1 || i > points) return fail(path, 0, "index " + std::to_string(i) + " outside 1 .. M");
    return true;
}

// A coordinate as a float literal with its published digits: "-1" becomes "-1.0f".
std::string literal(const std::string& s) { return s + (s.find('.') == std::string::npos ? ".0f" : "f"); }

void write_set(std::ostream& out, const PatchSet& set) {
    const size_t patches = set.indices.size() / 16, points = set.coords.size() / 3;
    out << "\n// " << set.file << ": " << patches << " patches, " << points << " points.\n";
    out << "const uint16_t " << set.name << "_patch_indices[" << patches << " * 16] = {\n";
    for (size_t p = 0; p < patches; ++p) {
        out << "   ";
        for (size_t e = 0; e < 16; ++e) out << " " << set.indices[16 * p + e] << ",";
        out << "\n";
    }
    out << "};\n";
    out << "const Float3 " << set.name << "_control_points[" << points << "] = {\n";
    for (size_t k = 0; k < points; ++k)
        out << "    {" << literal(set.coords[3 * k]) << ", " << literal(set.coords[3 * k + 1]) << ", "
            << literal(set.coords[3 * k + 2]) << "},\n";
    out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: make_bezier_tables TEAPOT.txt TEACUP.txt TEASPOON.txt [OUTPUT.cpp]\n";
        return 1;
    }
    PatchSet sets[3];
    const char* names[3] = {"teapot", "teacup", "teaspoon"};
    for (int s = 0; s < 3; ++s) {
        sets[s].name = names[s];
        if (!read_set(argv[1 + s], sets[s])) return 1;
    }
    std::ostringstream out;
    out << "// Generated by tools/make_bezier_tables.cpp from the teaset patch files " << sets[0].file << ", "
        << sets[1].file << " and " << sets[2].file << "; do not edit.\n"
        << "// The values are the published 1975 teaset data (teapot with its four bottom\n"
        << "// patches, teacup, teaspoon): patch indices counting from 1, as published, and the\n"
        << "// coordinates with their published digits, converted to float by the compiler.\n"
        << "#include \"shapes/bezier_patch_tables.h\"\n";
    for (const PatchSet& set : sets) write_set(out, set);
    out << "\nconst BezierPatchTable BEZIER_PATCH_TABLES[BEZIER_SET_COUNT] = {\n";
    for (const PatchSet& set : sets)
        out << "    {" << set.indices.size() / 16 << ", " << set.coords.size() / 3 << ", " << set.name
            << "_patch_indices, " << set.name << "_control_points},\n";
    out << "};\n";
    if (argc == 5) {
        std::ofstream file(argv[4]);
        if (!(file << out.str())) {
            std::cerr << argv[4] << ": can't write\n";
            return 1;
        }
    } else {
        std::cout << out.str();
    }
    return 0;
}
