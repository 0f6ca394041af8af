// The mesh repair passes on generated grid tori of about 10 thousand, 100 thousand and one
// million faces, best of N runs.
//
// Output, one line per figure:
//   repair pass=PASS faces=F vertices=V seconds=S
// F and V are the counts the pass starts from. PASS is unused_vertices (every other vertex
// unused), redundant_vertices and redundant_vertices_careful (a triangle soup: three own
// vertices per face, tolerance 0.0009), inside_faces (four workers), degenerate_faces (every
// tenth face degenerate), subdivide_faces (the whole view), cracks (after a subdivision of
// half the view of a torus of 0.4 times the faces, so that the cracked input is about the
// size class), displace_vertices, or do_triang (the whole command sequence, half view).
// Then, once: inside_faces_nested (a geodesic sphere of 1,003,520 faces holding one of
// 200,000 faces at half its radius; the pass must leave 1,003,520) and inside_faces_uv (a
// UV sphere of 100 rings by 1000 segments, 198,000 faces, all of which must stay); their
// lines add kept=K, the faces left. Workers: POLYVU_WORKERS or the processors the process
// may run on (`taskset -c 0,1` for two cores).
// An optional argument runs only the passes whose name contains it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "maps/maps.h"
#include "mesh/normals.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "mesh/repair.h"
#include "services/worker_group.h"
#include "../tests/sphere_meshes.h"

namespace {

// A copy of the geometry that lives apart from the object's arrays. The passes change the object
// in place, so each run is loaded again from one of these.
struct Mesh {
    std::vector<Float3> vertices;
    std::vector<Face> faces;
};

// The outermost radius is 2.0 + 0.7, so dividing by 2.7 keeps x and y within -1 to 1 and z within
// about 0.26 of zero. The mesh thus needs no fit before a pass.
Mesh make_torus(uint32_t rings, uint32_t segments) {
    Mesh mesh;
    const double two_pi = 6.283185307179586;
    for (uint32_t i = 0; i < rings; ++i)
        for (uint32_t j = 0; j < segments; ++j) {
            const double u = two_pi * i / rings, v = two_pi * j / segments;
            const double r = 2.0 + 0.7 * std::cos(v);
            mesh.vertices.push_back(
                {float(r * std::cos(u) / 2.7), float(r * std::sin(u) / 2.7), float(0.7 * std::sin(v) / 2.7)});
        }
    // Row and column wrap round, which closes the torus without a seam. At 100 by 50, index(99,
    // 49) is 4999 and index(100, 50) is 0 again.
    auto index = [&](uint32_t i, uint32_t j) { return (i % rings) * segments + (j % segments); };
    for (uint32_t i = 0; i < rings; ++i)
        for (uint32_t j = 0; j < segments; ++j) {
            const uint32_t a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
            mesh.faces.push_back({a, b, c});
            mesh.faces.push_back({a, c, d});
        }
    return mesh;
}

// Fresh object arrays holding the mesh; prepared (without the fit) when asked.
void load(MeshObject& object, const Mesh& mesh, bool derived) {
    // One object serves all the passes of a size, so the arrays of the previous run go first. On
    // the first call the object has none yet.
    release_object_arrays(object, false);
    object.vertex_count = uint32_t(mesh.vertices.size());
    object.face_count = uint32_t(mesh.faces.size());
    allocate_object_arrays(object, false, Feedback{});
    std::copy(mesh.vertices.begin(), mesh.vertices.end(), object.vertices);
    std::copy(mesh.faces.begin(), mesh.faces.end(), object.faces);
    if (derived) prepare_derived_arrays(object, 0, false, Feedback{});
}

// Copies just the elements within the current counts. The result owns its data, so it stays valid
// when the object's arrays are released or allocated again.
Mesh snapshot(const MeshObject& object) {
    return Mesh{std::vector<Float3>(object.vertices, object.vertices + object.vertex_count),
                std::vector<Face>(object.faces, object.faces + object.face_count)};
}

// The reset matters for passes that repair in place: without it the second run would time a mesh
// that is already repaired. The minimum is kept because other load on the machine can only
// lengthen a run.
double best_of(int runs, const std::function<void()>& reset, const std::function<void()>& work) {
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        reset();
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

// x2 is the upper x bound of the view rectangle, whose lower one is -1000. With 1000 the rectangle
// is symmetric about zero, and with 0 it ends at the middle, which gives the whole and the half
// view. The matrix is the identity, so the mesh is seen unrotated.
TriangulationView view_over(float x2) {
    return TriangulationView{
        {-1000.0f, -1000.0f, x2, 1000.0f}, 300.0f, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0}, false};
}

// The "do triang." sequence of passes, as the command runs it.
void triangulate(MeshObject& object, const TriangulationView& view) {
    const Feedback quiet;
    subdivide_faces(object, view, quiet);
    // The pass returns the new vertex count, which must be stored before the arrays are allocated
    // again for it.
    object.vertex_count =
        remove_unused_vertices(object.faces, object.vertices, object.face_count, object.vertex_count, quiet);
    // Nothing copies the mesh back in after this call, so the vertices and faces have to survive
    // it. The call in load passes false instead, because there the copying follows.
    allocate_object_arrays(object, true, quiet);
    prepare_object(object, 0, false, quiet);
    object.face_count = remove_degenerate_faces(object.faces, object.face_count);
    remove_cracks(object, quiet);
    // The crack pass works on the faces in between, so the sweep is repeated before the arrays are
    // sized and prepared for the final face list.
    object.face_count = remove_degenerate_faces(object.faces, object.face_count);
    allocate_object_arrays(object, true, quiet);
    prepare_object(object, 0, false, quiet);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    auto wanted = [&](const char* pass) {
        return only.empty() || std::string(pass).find(only) != std::string::npos;
    };
    struct Size {
        uint32_t rings, segments;
    };
    const Size sizes[] = {{100, 50}, {320, 160}, {1000, 500}};
    auto maps = std::make_unique<Maps>();
    for (int i = 0; i < MAP_TEXELS; ++i) maps->texture_map[i] = 0x00FFFFFF;
    const Feedback quiet;

    for (const Size& size : sizes) {
        const Mesh torus = make_torus(size.rings, size.segments);
        const bool large = torus.faces.size() >= 1000000;
        const int runs = large ? 3 : 5;
        MeshObject object;
        auto report = [](const char* pass, const Mesh& input, double seconds) {
            std::printf("repair pass=%s faces=%zu vertices=%zu seconds=%.6f\n", pass, input.faces.size(),
                        input.vertices.size(), seconds);
            std::fflush(stdout);
        };

        if (wanted("unused_vertices")) {
            Mesh sparse;
            for (const Float3& p : torus.vertices) {
                sparse.vertices.push_back(p);
                sparse.vertices.push_back({-p.x, p.y, p.z});
            }
            for (const Face& f : torus.faces) sparse.faces.push_back({2 * f.a, 2 * f.b, 2 * f.c});
            report("unused_vertices", sparse,
                   best_of(
                       runs, [&] { load(object, sparse, false); },
                       [&] {
                           object.vertex_count = remove_unused_vertices(
                               object.faces, object.vertices, object.face_count, object.vertex_count, quiet);
                       }));
        }
        if (wanted("redundant_vertices")) {
            Mesh soup;
            for (const Face& f : torus.faces) {
                const uint32_t base = uint32_t(soup.vertices.size());
                for (uint32_t v : {f.a, f.b, f.c}) soup.vertices.push_back(torus.vertices[v]);
                soup.faces.push_back({base, base + 1, base + 2});
            }
            report("redundant_vertices", soup,
                   best_of(
                       runs, [&] { load(object, soup, false); },
                       [&] { remove_redundant_vertices(object, 0.0009f, false, quiet); }));
            if (wanted("redundant_vertices_careful"))
                report("redundant_vertices_careful", soup,
                       best_of(
                           runs, [&] { load(object, soup, true); },
                           [&] { remove_redundant_vertices(object, 0.0009f, true, quiet); }));
        }
        if (wanted("inside_faces")) {
            report("inside_faces", torus,
                   best_of(
                       large ? 1 : 2, [&] { load(object, torus, false); },
                       [&] { remove_inside_faces(object, quiet); }));
        }
        if (wanted("degenerate_faces")) {
            Mesh with_degenerate = torus;
            for (size_t f = 0; f < with_degenerate.faces.size(); f += 10)
                with_degenerate.faces[f].c = with_degenerate.faces[f].a;
            report(
                "degenerate_faces", with_degenerate,
                best_of(
                    runs, [&] { load(object, with_degenerate, false); },
                    [&] { object.face_count = remove_degenerate_faces(object.faces, object.face_count); }));
        }
        if (wanted("subdivide_faces")) {
            report("subdivide_faces", torus,
                   best_of(
                       runs, [&] { load(object, torus, true); },
                       [&] { subdivide_faces(object, view_over(1000.0f), quiet); }));
        }
        if (wanted("cracks")) {
            // A smaller torus, so that the split of half of it gives about the size class.
            const Mesh start = make_torus(uint32_t(size.rings * 0.632f), uint32_t(size.segments * 0.632f));
            load(object, start, true);
            subdivide_faces(object, view_over(0.0f), quiet);
            object.vertex_count = remove_unused_vertices(object.faces, object.vertices, object.face_count,
                                                         object.vertex_count, quiet);
            allocate_object_arrays(object, true, quiet);
            prepare_object(object, 0, false, quiet);
            object.face_count = remove_degenerate_faces(object.faces, object.face_count);
            const Mesh cracked = snapshot(object);
            report("cracks", cracked,
                   best_of(
                       runs, [&] { load(object, cracked, true); }, [&] { remove_cracks(object, quiet); }));
        }
        if (wanted("displace_vertices")) {
            load(object, torus, true);
            const std::vector<Float3> start = snapshot(object).vertices;
            report("displace_vertices", torus,
                   best_of(
                       runs, [&] { std::copy(start.begin(), start.end(), object.vertices); },
                       [&] { displace_vertices(object, maps->texture_map, 0, 5800, false, quiet); }));
        }
        if (wanted("do_triang")) {
            report(
                "do_triang", torus,
                best_of(
                    runs, [&] { load(object, torus, true); }, [&] { triangulate(object, view_over(0.0f)); }));
        }
        release_object_arrays(object, false);
    }

    struct Sphere {
        const char* pass;
        Mesh mesh;
    };
    std::vector<Sphere> spheres;
    if (wanted("inside_faces_nested")) {
        Mesh nested = make_geodesic_sphere_mesh<Mesh>(224, 1.0f);
        const Mesh inner = make_geodesic_sphere_mesh<Mesh>(100, 0.5f);
        const uint32_t base = uint32_t(nested.vertices.size());
        nested.vertices.insert(nested.vertices.end(), inner.vertices.begin(), inner.vertices.end());
        for (const Face& f : inner.faces) nested.faces.push_back({f.a + base, f.b + base, f.c + base});
        spheres.push_back({"inside_faces_nested", std::move(nested)});
    }
    if (wanted("inside_faces_uv"))
        spheres.push_back({"inside_faces_uv", make_uv_sphere_mesh<Mesh>(100, 1000)});
    for (const Sphere& sphere : spheres) {
        MeshObject object;
        uint32_t kept = 0;
        const double seconds = best_of(
            1, [&] { load(object, sphere.mesh, false); },
            [&] {
                remove_inside_faces(object, quiet, worker_count());
                kept = object.face_count;
            });
        std::printf("repair pass=%s faces=%zu vertices=%zu seconds=%.6f kept=%u\n", sphere.pass,
                    sphere.mesh.faces.size(), sphere.mesh.vertices.size(), seconds, kept);
        std::fflush(stdout);
        release_object_arrays(object, false);
    }
    return 0;
}
