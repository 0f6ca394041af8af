// Writes the program's own sample models into a folder (default: assets/ of the working
// directory):
//   torus.3ds        a smooth closed torus, 64 x 32 quads as 4096 triangles
//   three_shapes.3ds a cube, a cone and a sphere as three named objects
//   sphere.asc       a sphere of 2002 vertices in the layout "save obj." writes
// The output is deterministic: every coordinate is rounded to a multiple of 1/64, so it
// does not depend on the last bit of the math library's sine, and in the ASC text every
// such value has an exact decimal form of at most six fraction digits, which is exactly
// what the program's truncating formatter writes for it.
//
// Usage: make_sample_models [OUTPUT_DIR]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Point {
    float x, y, z;
};
struct Triangle {
    uint32_t a, b, c;
};
struct Shape {
    const char* name;
    std::vector<Point> points;
    std::vector<Triangle> triangles;
};

constexpr double PI = 3.14159265358979323846;

// Adding 0.0 turns a rounded -0.0 into +0.0.
float on_grid(double v) { return static_cast<float>(std::round(v * 64.0) / 64.0 + 0.0); }
Point point(double x, double y, double z) { return Point{on_grid(x), on_grid(y), on_grid(z)}; }

// Two triangles per quad of a (rows x columns) grid whose columns wrap around; the
// winding gives outward normals for the surfaces below.
void add_quads(Shape& s, uint32_t first, uint32_t rows, uint32_t columns) {
    for (uint32_t r = 0; r + 1 < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c) {
            const uint32_t a = first + r * columns + c, b = first + r * columns + (c + 1) % columns;
            const uint32_t d = a + columns, e = b + columns;
            s.triangles.push_back({a, d, b});
            s.triangles.push_back({b, d, e});
        }
}

Shape torus(double major, double minor, uint32_t around, uint32_t tube) {
    Shape s{"Torus", {}, {}};
    for (uint32_t i = 0; i <= around; ++i) {
        const double u = 2 * PI * (i % around) / around;
        for (uint32_t j = 0; j < tube; ++j) {
            const double v = 2 * PI * j / tube;
            const double r = major + minor * std::cos(v);
            s.points.push_back(point(r * std::cos(u), r * std::sin(u), minor * std::sin(v)));
        }
    }
    add_quads(s, 0, around + 1, tube);
    s.points.resize(static_cast<size_t>(around) * tube);  // the last ring is the first one
    for (Triangle& t : s.triangles) {
        t.a %= around * tube;
        t.b %= around * tube;
        t.c %= around * tube;
    }
    return s;
}

// Latitude rings between two poles: 2 + columns * (rings - 1) points.
Shape sphere(const char* name, double radius, uint32_t columns, uint32_t rings, double cx) {
    Shape s{name, {}, {}};
    s.points.push_back(point(cx, 0, radius));
    for (uint32_t r = 1; r < rings; ++r) {
        const double theta = PI * r / rings;
        for (uint32_t c = 0; c < columns; ++c) {
            const double phi = 2 * PI * c / columns;
            s.points.push_back(point(cx + radius * std::sin(theta) * std::cos(phi),
                                     radius * std::sin(theta) * std::sin(phi), radius * std::cos(theta)));
        }
    }
    s.points.push_back(point(cx, 0, -radius));
    const uint32_t south = static_cast<uint32_t>(s.points.size() - 1);
    for (uint32_t c = 0; c < columns; ++c) s.triangles.push_back({0, 1 + c, 1 + (c + 1) % columns});
    add_quads(s, 1, rings - 1, columns);
    const uint32_t last_ring = 1 + (rings - 2) * columns;
    for (uint32_t c = 0; c < columns; ++c)
        s.triangles.push_back({last_ring + (c + 1) % columns, last_ring + c, south});
    return s;
}

Shape cube(double half, double cx) {
    Shape s{"Cube", {}, {}};
    for (int i = 0; i < 8; ++i)
        s.points.push_back(point(cx + (i & 1 ? half : -half), i & 2 ? half : -half, i & 4 ? half : -half));
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        s.triangles.push_back({q[0], q[1], q[2]});
        s.triangles.push_back({q[0], q[2], q[3]});
    }
    return s;
}

Shape cone(double radius, double height, uint32_t columns, double cx) {
    Shape s{"Cone", {}, {}};
    s.points.push_back(point(cx, 0, height));  // apex
    s.points.push_back(point(cx, 0, 0));       // base centre
    for (uint32_t c = 0; c < columns; ++c) {
        const double phi = 2 * PI * c / columns;
        s.points.push_back(point(cx + radius * std::cos(phi), radius * std::sin(phi), 0));
    }
    for (uint32_t c = 0; c < columns; ++c) {
        const uint32_t a = 2 + c, b = 2 + (c + 1) % columns;
        s.triangles.push_back({0, a, b});
        s.triangles.push_back({1, b, a});
    }
    return s;
}

// ---- 3DS: main, mesh data, one named object with one triangle mesh per shape ----------

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Starts a chunk; finish_chunk writes its length once its contents are in.
size_t begin_chunk(std::vector<uint8_t>& out, uint16_t id) {
    put16(out, id);
    put32(out, 0);
    return out.size() - 6;
}
void finish_chunk(std::vector<uint8_t>& out, size_t start) {
    const uint32_t length = static_cast<uint32_t>(out.size() - start);
    for (int k = 0; k < 4; ++k) out[start + 2 + k] = static_cast<uint8_t>(length >> (8 * k));
}

std::vector<uint8_t> image_3ds(const std::vector<Shape>& shapes) {
    std::vector<uint8_t> out;
    const size_t main = begin_chunk(out, 0x4D4D);
    const size_t version = begin_chunk(out, 0x0002);
    put32(out, 3);
    finish_chunk(out, version);
    const size_t mesh_data = begin_chunk(out, 0x3D3D);
    for (const Shape& s : shapes) {
        const size_t object = begin_chunk(out, 0x4000);
        out.insert(out.end(), s.name, s.name + std::strlen(s.name) + 1);
        const size_t mesh = begin_chunk(out, 0x4100);
        const size_t vertices = begin_chunk(out, 0x4110);
        put16(out, static_cast<uint32_t>(s.points.size()));
        for (const Point& p : s.points) {
            for (float f : {p.x, p.y, p.z}) {
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                put32(out, bits);
            }
        }
        finish_chunk(out, vertices);
        const size_t faces = begin_chunk(out, 0x4120);
        put16(out, static_cast<uint32_t>(s.triangles.size()));
        for (const Triangle& t : s.triangles) {
            put16(out, t.a);
            put16(out, t.b);
            put16(out, t.c);
            put16(out, 7);  // all three edges visible
        }
        finish_chunk(out, faces);
        finish_chunk(out, mesh);
        finish_chunk(out, object);
    }
    finish_chunk(out, mesh_data);
    finish_chunk(out, main);
    return out;
}

// ---- ASC, as "save obj." writes it ------------------------------------------------------

// A multiple of 1/64 has at most six fraction digits, so "%.6f" is exact; trailing zeros
// go, but one fraction digit always stays, as in the program's own text.
std::string decimal(float v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(std::fabs(v)));
    std::string s = text;
    while (s.size() > 2 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
    return s;
}

// The label ends in two spaces; a minus sign takes the place of the second.
std::string coordinate(const char* label, float v) {
    std::string s = label;
    if (std::signbit(v)) s.back() = '-';
    return s + decimal(v);
}

std::string text_asc(const Shape& s) {
    std::string out = "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\r\n";
    out += "Named Object: \"Object01\"\r\n";
    out += "Tri-mesh, Vertices:  " + std::to_string(s.points.size()) +
           " Faces:  " + std::to_string(s.triangles.size()) + " \r\n";
    out += "Vertex list: \r\n";
    for (size_t i = 0; i < s.points.size(); ++i) {
        const Point& p = s.points[i];
        out += "Vertex  " + std::to_string(i) + coordinate(":  X:  ", p.x) + coordinate(" Y:  ", p.y) +
               coordinate(" Z:  ", p.z) + "\r\n";
    }
    out += "Face list: \r\n";
    for (size_t j = 0; j < s.triangles.size(); ++j) {
        const Triangle& t = s.triangles[j];
        out += "Face " + std::to_string(j) + ":    A: " + std::to_string(t.a) +
               "  B:  " + std::to_string(t.b) + " C: " + std::to_string(t.c) + "  AB:1 BC:1 CA:1  \r\n";
        out += "Material:\"r0g0b255a255\"\r\n";
    }
    return out;
}

bool write_file(const std::string& path, const void* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "assets";

    const std::vector<uint8_t> ring = image_3ds({torus(1.0, 0.4, 64, 32)});
    const std::vector<uint8_t> three =
        image_3ds({cube(0.5, -1.5), cone(0.6, 1.2, 24, 0.0), sphere("Sphere", 0.6, 16, 10, 1.5)});
    // A sphere of radius 200 around the origin, in the screen units of a saved object.
    const std::string sphere_text = text_asc(sphere("Object01", 200.0, 50, 41, 0.0));

    bool ok = write_file(dir + "/torus.3ds", ring.data(), ring.size());
    ok = write_file(dir + "/three_shapes.3ds", three.data(), three.size()) && ok;
    ok = write_file(dir + "/sphere.asc", sphere_text.data(), sphere_text.size()) && ok;
    if (!ok) {
        std::fprintf(stderr, "make_sample_models: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
