// The land's levels of detail: every level covers the same land as the finest, neighbouring
// pieces meet on the same edges whatever levels they are drawn at, and the view takes a coarser
// level only where it strays less than its pixels, sooner on the ladder's lower rungs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "desktop/window/quality_ladder.h"
#include "desktop/window/terrain_levels.h"
#include "engine/render/terrain.h"

namespace {

using desktop::MeshData;
using desktop::TerrainPieceMeshes;
using engine::Vec3;

constexpr size_t kPerSide = 4;

void set_level_terrain(engine::Terrain& t, bool draw_flat) {
    t.flat_size = engine::Vec2(370.0f, 674.0f);
    t.extent = 1800.0f;
    t.relief = 110.0f;
    t.blend = 40.0f;
    t.seed = 15;
    t.draw_flat = draw_flat;
}

Vec3 position(const MeshData& m, uint32_t i) {
    const float* v = m.vertices.data() + static_cast<size_t>(i) * MeshData::kFloatsPerVertex;
    return Vec3(v[0], v[1], v[2]);
}

// Twice the area of the mesh seen from above, each triangle counted with its winding's sign.
double signed_area(const MeshData& m) {
    double sum = 0.0;
    for (size_t k = 0; k + 2 < m.indices.size(); k += 3) {
        const Vec3 a = position(m, m.indices[k]), b = position(m, m.indices[k + 1]), c = position(m, m.indices[k + 2]);
        sum += static_cast<double>(b.x - a.x) * (c.z - a.z) - static_cast<double>(b.z - a.z) * (c.x - a.x);
    }
    return sum;
}

using Point = std::array<float, 3>;
using Edge = std::pair<Point, Point>;

// The edges of the mesh's triangles that lie on the line x = at (along_x false) or z = at, as
// unordered pairs of exact positions: two pieces meet without a crack when theirs are the same.
std::set<Edge> edges_on_line(const MeshData& m, bool along_x, float at) {
    std::set<Edge> out;
    auto on = [&](const Vec3& p) { return (along_x ? p.z : p.x) == at; };
    for (size_t k = 0; k + 2 < m.indices.size(); k += 3)
        for (size_t e = 0; e < 3; ++e) {
            const Vec3 a = position(m, m.indices[k + e]), b = position(m, m.indices[k + (e + 1) % 3]);
            if (!on(a) || !on(b)) continue;
            Point pa{a.x, a.y, a.z}, pb{b.x, b.y, b.z};
            if (pb < pa) std::swap(pa, pb);
            if (pa != pb) out.insert({pa, pb});
        }
    return out;
}

TEST(TerrainLevels, EveryLevelCoversTheSameLandWithFewerTriangles) {
    for (bool draw_flat : {true, false}) {
        SCOPED_TRACE(draw_flat ? "flat drawn" : "flat left out");
        engine::Terrain t;
        set_level_terrain(t, draw_flat);
        const std::vector<TerrainPieceMeshes> pieces = desktop::make_terrain_levels(t, kPerSide);
        ASSERT_EQ(pieces.size(), kPerSide * kPerSide);
        std::array<size_t, desktop::kTerrainLevels> triangles{};
        for (size_t p = 0; p < pieces.size(); ++p) {
            const double finest = signed_area(pieces[p].levels[0]);
            for (size_t level = 0; level < desktop::kTerrainLevels; ++level) {
                const MeshData& m = pieces[p].levels[level];
                for (uint32_t i : m.indices) ASSERT_LT(i, m.vertex_count());
                // Every triangle winds as the finest level's do (seen from above), and together
                // they cover the same area: no hole, no overlap.
                EXPECT_NEAR(signed_area(m), finest, 1e-4 * std::abs(finest) + 1.0) << p << " level " << level;
                for (size_t k = 0; k + 2 < m.indices.size(); k += 3) {
                    MeshData one;
                    one.vertices = m.vertices;
                    one.indices = {m.indices[k], m.indices[k + 1], m.indices[k + 2]};
                    ASSERT_LE(signed_area(one), 0.0) << p << " level " << level;
                }
                // ... and never the flat area when the scene covers it.
                if (!draw_flat) {
                    for (size_t k = 0; k + 2 < m.indices.size(); k += 3) {
                        const Vec3 c = (position(m, m.indices[k]) + position(m, m.indices[k + 1]) +
                                        position(m, m.indices[k + 2])) / 3.0f;
                        ASSERT_FALSE(std::abs(c.x) < 0.5f * t.flat_size.x && std::abs(c.z) < 0.5f * t.flat_size.y);
                    }
                }
                triangles[level] += m.indices.size() / 3;
            }
            EXPECT_EQ(pieces[p].errors.error[0], 0.0f);
            EXPECT_TRUE(pieces[p].errors.strays[0].empty());
        }
        // The finest level is the land as it is cut into pieces today.
        size_t today = 0;
        for (const MeshData& m : desktop::make_terrain_pieces(t, kPerSide)) today += m.indices.size() / 3;
        EXPECT_EQ(triangles[0], today);
        EXPECT_LT(triangles[1], triangles[0] * 7 / 10);
        EXPECT_LT(triangles[2], triangles[1] * 8 / 10);
    }
}

TEST(TerrainLevels, NeighboursMeetOnTheSameEdgesAtEveryPairOfLevels) {
    engine::Terrain t;
    set_level_terrain(t, false);
    const std::vector<TerrainPieceMeshes> pieces = desktop::make_terrain_levels(t, kPerSide);
    size_t checked = 0;
    for (size_t b = 0; b < kPerSide; ++b)
        for (size_t a = 0; a < kPerSide; ++a) {
            const TerrainPieceMeshes& here = pieces[b * kPerSide + a];
            // Its neighbour along +X (sharing the line x = its max.x) and along +Z.
            for (bool along_x : {false, true}) {
                if ((along_x ? b : a) + 1 >= kPerSide) continue;
                const TerrainPieceMeshes& next = pieces[along_x ? (b + 1) * kPerSide + a : b * kPerSide + a + 1];
                const float line = along_x ? here.errors.max.z : here.errors.max.x;
                const std::set<Edge> finest = edges_on_line(here.levels[0], along_x, line);
                for (size_t lh = 0; lh < desktop::kTerrainLevels; ++lh)
                    for (size_t ln = 0; ln < desktop::kTerrainLevels; ++ln) {
                        SCOPED_TRACE(std::to_string(a) + "," + std::to_string(b) + (along_x ? " +z" : " +x") +
                                     " levels " + std::to_string(lh) + "/" + std::to_string(ln));
                        EXPECT_EQ(edges_on_line(here.levels[lh], along_x, line), finest);
                        EXPECT_EQ(edges_on_line(next.levels[ln], along_x, line), finest);
                    }
                // The two central pieces' shared line runs through the flat area only.
                checked += finest.empty() ? 0 : 1;
            }
        }
    EXPECT_GE(checked, 2 * kPerSide * (kPerSide - 1) - 2);
}

TEST(TerrainLevels, RecordedErrorIsHowFarALevelStraysFromTheFinestVertices) {
    engine::Terrain t;
    set_level_terrain(t, false);
    for (const TerrainPieceMeshes& p : desktop::make_terrain_levels(t, kPerSide)) {
        const MeshData& finest = p.levels[0];
        for (size_t level = 1; level < desktop::kTerrainLevels; ++level) {
            float strays = 0.0f;
            for (uint32_t i : finest.indices) {
                const Vec3 v = position(finest, i);
                const float y = desktop::terrain_levels::height_on(p.levels[level], 0, v.x, v.z, v.y);
                strays = std::max(strays, std::abs(y - v.y));
            }
            EXPECT_NEAR(p.errors.error[level], strays, 1e-3f + 1e-4f * strays) << "level " << level;
            // Each straying cell's box holds the land it covers.
            for (const auto& c : p.errors.strays[level]) {
                EXPECT_LE(c.min.x, c.max.x);
                EXPECT_LE(c.min.y, c.max.y);
                EXPECT_LE(c.min.z, c.max.z);
                EXPECT_LE(c.error, p.errors.error[level]);
            }
        }
    }
}

// A piece of two cells that stray at the coarser levels: one beside the origin, one a kilometre
// out on a hill, which strays far more at the coarsest level.
desktop::TerrainPieceErrors two_cells() {
    desktop::TerrainPieceErrors e;
    e.min = Vec3(0.0f, -10.0f, 0.0f);
    e.max = Vec3(1100.0f, 100.0f, 100.0f);
    const Vec3 near_min(0.0f, 0.0f, 0.0f), near_max(100.0f, 5.0f, 100.0f);
    const Vec3 far_min(1000.0f, 0.0f, 0.0f), far_max(1100.0f, 90.0f, 100.0f);
    e.strays[1] = {{near_min, near_max, 0.5f}, {far_min, far_max, 0.8f}};
    e.strays[2] = {{near_min, near_max, 2.0f}, {far_min, far_max, 40.0f}};
    e.error = {0.0f, 0.8f, 40.0f};
    return e;
}

TEST(TerrainLevels, ChoiceKeepsEveryCellUnderItsPixels) {
    const desktop::TerrainPieceErrors piece = two_cells();
    constexpr float kPixelsPerUnit = 600.0f;
    struct Case {
        Vec3 eye;
        float pixels;
        size_t level;
    };
    const Case cases[] = {
        {Vec3(50.0f, 2.0f, 50.0f), 0.5f, 0},      // inside the near cell: only the finest looks the same
        {Vec3(50.0f, 2.0f, -200.0f), 0.5f, 0},    // the near cell's 0.5 m at 200 m: 1.5 pixels
        {Vec3(50.0f, 2.0f, -600.0f), 0.5f, 1},    // ... at 600 m half a pixel, the hill's 0.8 m at 1.1 km less
        {Vec3(50.0f, 2.0f, -600.0f), 2.5f, 1},    // the coarsest: near 2 pixels, but the hill's 40 m 21
        {Vec3(50.0f, 2.0f, -12000.0f), 0.5f, 1},  // the hill's 40 m at 12 km: 2 pixels
        {Vec3(50.0f, 2.0f, -12000.0f), 2.5f, 2},  // ... under a lower rung's 2.5
        {Vec3(50.0f, 2.0f, -60000.0f), 0.5f, 2},  // the whole piece under half a pixel
        {Vec3(-200.0f, 2.0f, 50.0f), 2.5f, 1},    // beside the near cell: its 2 m at 200 m are 6 pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.eye.x) + ", " + std::to_string(c.eye.z) + " m, " + std::to_string(c.pixels) +
                     " px");
        EXPECT_EQ(desktop::terrain_level(piece, c.eye, kPixelsPerUnit, c.pixels), c.level);
    }
}

TEST(TerrainLevels, LowerRungsTakeCoarserLandSoonerAndTheTopRungKeepsItNearTheTruck) {
    engine::Terrain t;
    set_level_terrain(t, false);
    const std::vector<TerrainPieceMeshes> pieces = desktop::make_terrain_levels(t, kPerSide);
    constexpr float kPixelsPerUnit = 624.0f;  // 720 rows at a 60 degree view
    // The truck at the flat area's middle, at one end of it and at its rim.
    const Vec3 eyes[] = {Vec3(0.0f, 3.0f, 0.0f), Vec3(0.0f, 3.0f, -300.0f), Vec3(180.0f, 3.0f, 300.0f)};
    size_t coarser_at_low = 0;
    for (const Vec3& eye : eyes)
        for (const TerrainPieceMeshes& p : pieces) {
            size_t previous = 0;
            for (const desktop::QualityStep& step : desktop::kQualitySteps) {
                const size_t level = desktop::terrain_level(p.errors, eye, kPixelsPerUnit,
                                                            desktop::kTerrainErrorPixels * step.detail_pixels);
                EXPECT_GE(level, previous) << step.name;
                previous = level;
            }
            coarser_at_low += previous;
            // The land the truck stands beside is drawn as today at the top rung.
            if (desktop::distance_to_box(eye, p.errors.min, p.errors.max) == 0.0f) {
                EXPECT_EQ(desktop::terrain_level(p.errors, eye, kPixelsPerUnit, desktop::kTerrainErrorPixels), 0u);
            }
        }
    EXPECT_GT(coarser_at_low, 0u);
}

}  // namespace
