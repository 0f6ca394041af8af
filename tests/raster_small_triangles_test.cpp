// The texture and two-map fillers draw triangles of one or two rows without walking all
// three edges, and the two-map fillers compute their slopes four quantities at a time:
// over random faces of mostly zero to four rows, in random bands, partly off the view and
// overlapping, each gives the frame and depth bits of its row-walked, one-at-a-time twin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "maps/maps.h"
#include "raster/fillers.h"
#include "raster/integer_fillers.h"
#include "raster_integer_fixture.h"
#include "raster_random_inputs.h"

namespace {

using namespace raster_fixture;

using raster_random::RandomMaps;
using raster_random::Source;

// One random face: its points, band and every per-vertex input any of the fillers takes.
struct RandomFace {
    ScreenPoint points[3];
    int16_t depths[3];
    TexCoord tex[3];
    TexCoord second[3];
    MapPosition positions[3];
    VertexColorDepth colours[3];
    int16_t ymin, ymax;
};

RandomFace random_face(Source& s) {
    RandomFace f;
    const int x = s.in(-3, W + 2), y = s.in(-2, H + 1);
    // Mostly one or two rows; some taller, whose edges of every height the fillers still
    // compute in their own way.
    const int pick = s.in(0, 19);
    const int rows = pick == 0 ? s.in(3, 40) : pick < 3 ? 4 : s.in(0, 2);
    f.points[0] = make_screen_point(int16_t(x), int16_t(y));
    for (int k = 1; k < 3; ++k) {
        // The second and third points on the first point's row or up to `rows` rows away,
        // above or below, so that every vertex order and every position of b occurs.
        const int dy = s.in(0, 3) == 0 ? 0 : s.in(-rows, rows);
        f.points[k] = make_screen_point(int16_t(x + s.in(-4 - rows, 4 + rows)), int16_t(y + dy));
    }
    for (int k = 0; k < 3; ++k) {
        f.depths[k] = int16_t(s.in(-3000, 3000));
        // The texture filler rejects coordinates past 511: a few faces carry them.
        f.tex[k] = TexCoord{int16_t(s.in(0, 520)), int16_t(s.in(0, 520))};
        f.second[k] = TexCoord{int16_t(s.in(0, 700)), int16_t(s.in(0, 700))};
        f.positions[k] = MapPosition{int16_t(s.in(-20, 530)), int16_t(s.in(-20, 530))};
        f.colours[k] = VertexColorDepth{int16_t(s.in(0, 258)), int16_t(s.in(0, 258)), int16_t(s.in(0, 258)),
                                        f.depths[k]};
    }
    // Bands stay inside the view, as the frame's do; the faces reach past them.
    f.ymin = int16_t(s.in(0, H - 1));
    f.ymax = int16_t(std::min(H, f.ymin + 1 + s.in(0, 40)));
    return f;
}

using Draw = std::function<void(const RandomFace&, const RandomMaps&, View&)>;

struct Filler {
    const char* name;
    Draw direct;
    Draw walked;
};

const Filler FILLERS[] = {
    {"texture (models 3, 5)",
     [](const RandomFace& f, const RandomMaps& m, View& v) {
         fill_texture_triangle(f.points, f.tex, f.depths, m.texture.data(), v.target(f.ymin, f.ymax));
     },
     [](const RandomFace& f, const RandomMaps& m, View& v) {
         fill_texture_triangle_walked(f.points, f.tex, f.depths, m.texture.data(), v.target(f.ymin, f.ymax));
     }},
    {"bump (model 4)",
     [](const RandomFace& f, const RandomMaps& m, View& v) {
         fill_bump_triangle(f.points, f.tex, f.positions, f.depths, m.environment.data(), m.bump.data(),
                            v.target(f.ymin, f.ymax));
     },
     [](const RandomFace& f, const RandomMaps& m, View& v) {
         fill_bump_triangle_walked(f.points, f.tex, f.positions, f.depths, m.environment.data(),
                                   m.bump.data(), v.target(f.ymin, f.ymax));
     }},
    {"gouraud texture (model 6)",
     [](const RandomFace& f, const RandomMaps& m, View& v) {
         fill_gouraud_texture_triangle(f.points, f.colours, f.tex, m.texture.data(),
                                       v.target(f.ymin, f.ymax));
     },
     [](const RandomFace& f, const RandomMaps& m, View& v) {
         fill_gouraud_texture_triangle_walked(f.points, f.colours, f.tex, m.texture.data(),
                                              v.target(f.ymin, f.ymax));
     }},
    {"environment texture (model 7)",
     [](const RandomFace& f, const RandomMaps& m, View& v) {
         fill_environment_texture_triangle(f.points, f.tex, f.positions, f.depths, m.environment.data(),
                                           m.texture.data(), v.target(f.ymin, f.ymax));
     },
     [](const RandomFace& f, const RandomMaps& m, View& v) {
         fill_environment_texture_triangle_walked(f.points, f.tex, f.positions, f.depths,
                                                  m.environment.data(), m.texture.data(),
                                                  v.target(f.ymin, f.ymax));
     }},
    {"bump texture (model 8)",
     [](const RandomFace& f, const RandomMaps& m, View& v) {
         fill_bump_texture_triangle(f.points, f.tex, f.positions, f.depths, f.second, m.environment.data(),
                                    m.bump.data(), m.texture.data(), v.target(f.ymin, f.ymax));
     },
     [](const RandomFace& f, const RandomMaps& m, View& v) {
         fill_bump_texture_triangle_walked(f.points, f.tex, f.positions, f.depths, f.second,
                                           m.environment.data(), m.bump.data(), m.texture.data(),
                                           v.target(f.ymin, f.ymax));
     }},
};

}  // namespace

TEST(SmallTriangles, EveryFillerDrawsWhatItsRowWalkDraws) {
    Source maps_source(20261224);
    const RandomMaps maps(maps_source);
    for (const Filler& filler : FILLERS) {
        Source s(4242);
        size_t written = 0;
        // Groups of faces overlap (the depth test decides between them); each group starts
        // on a fresh view, so a wrong pixel is not hidden by later faces for long.
        for (int group = 0; group < 400; ++group) {
            View direct, walked;
            for (int i = 0; i < 50; ++i) {
                const RandomFace face = random_face(s);
                filler.direct(face, maps, direct);
                filler.walked(face, maps, walked);
            }
            ASSERT_EQ(direct.frame, walked.frame) << filler.name << ", group " << group;
            ASSERT_EQ(direct.z, walked.z) << filler.name << ", group " << group;
            written += direct.written().size();
        }
        // The faces really draw.
        EXPECT_GT(written, size_t(3000)) << filler.name;
    }
}
