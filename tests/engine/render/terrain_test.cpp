// Terrain: the playable area stays under the level's ground; the land beyond rises gently and
// then into hills, the same way every time for the same seed.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include <cmath>

#include "desktop/window/terrain_mesh.h"
#include "engine/render/terrain.h"

using engine::Terrain;

namespace {

void set_level_terrain(Terrain& t) {
    t.flat_size = engine::Vec2(300.0f, 500.0f);
    t.extent = 1800.0f;
    t.relief = 110.0f;
    t.blend = 40.0f;
    t.seed = 7;
}

TEST(Terrain, FlatAreaStaysBelowTheGroundAndTheLandBeyondRises) {
    Terrain t;
    set_level_terrain(t);
    // Anywhere inside the flat area, up to its very edge, the terrain is under y = 0, so it never
    // pokes through a level's grass or road.
    for (float x = -150.0f; x <= 150.0f; x += 10.0f)
        for (float z = -250.0f; z <= 250.0f; z += 10.0f) ASSERT_LT(t.height_at(x, z), 0.0f) << x << ", " << z;
    // Just outside it the land starts low and without a step ...
    EXPECT_LT(std::abs(t.height_at(151.0f, 0.0f) + Terrain::kFlatDepth), 0.1f);
    // ... and far out it has hills tens of metres high, but no higher than asked.
    float highest = -1e9f;
    for (float a = 0.0f; a < 6.28f; a += 0.05f)
        highest = std::max(highest, t.height_at(1500.0f * std::cos(a), 1500.0f * std::sin(a)));
    EXPECT_GT(highest, 15.0f);
    EXPECT_LT(highest, 3.0f + t.relief);
}

TEST(Terrain, MeshReachesTheExtentAndMatchesTheHeights) {
    Terrain t;
    set_level_terrain(t);
    const desktop::MeshData m = desktop::make_terrain(t);
    ASSERT_GT(m.vertex_count(), 0u);
    float reach = 0.0f;
    for (size_t i = 0; i < m.vertex_count(); ++i) {
        const float* v = m.vertices.data() + i * desktop::MeshData::kFloatsPerVertex;
        reach = std::max(reach, std::max(std::abs(v[0]), std::abs(v[2])));
        ASSERT_FLOAT_EQ(v[1], t.height_at(v[0], v[2]));
        ASSERT_GT(v[4], 0.0f) << "a terrain normal points down at vertex " << i;
    }
    EXPECT_FLOAT_EQ(reach, t.extent);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertex_count());
    // Same fields, same land.
    EXPECT_EQ(desktop::make_terrain(t).vertices, m.vertices);
    Terrain other;
    set_level_terrain(other);
    other.seed = 8;
    EXPECT_NE(desktop::make_terrain(other).vertices, m.vertices);
}

TEST(Terrain, PiecesMakeUpTheSameLandWithoutGaps) {
    Terrain t;
    set_level_terrain(t);
    const desktop::MeshData whole = desktop::make_terrain(t);
    std::set<std::array<float, 3>> whole_points;
    for (size_t i = 0; i < whole.vertex_count(); ++i) {
        const float* v = whole.vertices.data() + i * desktop::MeshData::kFloatsPerVertex;
        whole_points.insert({v[0], v[1], v[2]});
    }
    for (size_t per_side : {1u, 4u, 1000u}) {
        const std::vector<desktop::MeshData> pieces = desktop::make_terrain_pieces(t, per_side);
        size_t indices = 0;
        std::set<std::array<float, 3>> covered;
        for (const auto& p : pieces) {
            indices += p.indices.size();
            for (uint32_t i : p.indices) ASSERT_LT(i, p.vertex_count());
            for (size_t i = 0; i < p.vertex_count(); ++i) {
                const float* v = p.vertices.data() + i * desktop::MeshData::kFloatsPerVertex;
                // Every corner is a corner of the whole land.
                const std::array<float, 3> point{v[0], v[1], v[2]};
                ASSERT_TRUE(whole_points.count(point)) << per_side;
                covered.insert(point);
            }
        }
        // Every cell exactly once, every corner somewhere.
        EXPECT_EQ(indices, whole.indices.size()) << per_side;
        EXPECT_EQ(covered, whole_points) << per_side;
    }
    EXPECT_EQ(desktop::make_terrain_pieces(t, 4).size(), 16u);
    EXPECT_EQ(desktop::make_terrain_pieces(t, 1).front().vertices, whole.vertices);
}

TEST(Terrain, HeightsStayFiniteAtTheEndsOfEveryRange) {
    // The seed's ends, the farthest extent, and points far past any extent (a flat area's size
    // has no bound of its own, so its edge may lie anywhere a float reaches).
    for (int seed : {static_cast<int>(-Terrain::kMaxSeed), 0, static_cast<int>(Terrain::kMaxSeed)}) {
        Terrain t;
        set_level_terrain(t);
        t.seed = seed;
        t.extent = static_cast<float>(Terrain::kMaxExtent);
        for (float x : {0.0f, 1500.0f, 1e5f, -1e11f, 3e38f}) {
            SCOPED_TRACE(std::to_string(seed) + " at " + std::to_string(x));
            EXPECT_TRUE(std::isfinite(t.height_at(x, 0.5f * x)));
            const engine::Vec3 c = t.colour_at(x, -x);
            EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b));
        }
    }
    Terrain wide;
    wide.flat_size = engine::Vec2(2e11f, 2e11f);
    wide.extent = 1800.0f;
    const desktop::MeshData m = desktop::make_terrain(wide);
    for (float v : m.vertices) ASSERT_TRUE(std::isfinite(v));
}

// Triangles whose corners all lie in the flat area (its rim included).
size_t triangles_in_flat(const desktop::MeshData& m, const Terrain& t) {
    size_t count = 0;
    for (size_t k = 0; k + 2 < m.indices.size(); k += 3) {
        bool inside = true;
        for (size_t c = 0; c < 3; ++c) {
            const float* v = m.vertices.data() + m.indices[k + c] * desktop::MeshData::kFloatsPerVertex;
            inside = inside && std::abs(v[0]) <= 0.5f * t.flat_size.x && std::abs(v[2]) <= 0.5f * t.flat_size.y;
        }
        count += inside ? 1 : 0;
    }
    return count;
}

TEST(Terrain, FlatAreaLeftOutWhenTheSceneCoversItAndNothingElse) {
    Terrain drawn;
    set_level_terrain(drawn);
    Terrain open;
    set_level_terrain(open);
    open.draw_flat = false;
    const desktop::MeshData whole = desktop::make_terrain(drawn);
    const size_t flat_triangles = triangles_in_flat(whole, drawn);
    ASSERT_GT(flat_triangles, 0u);
    for (size_t per_side : {1u, 4u, 1000u}) {
        size_t kept = 0, in_flat = 0;
        for (const auto& p : desktop::make_terrain_pieces(open, per_side)) {
            kept += p.indices.size() / 3;
            in_flat += triangles_in_flat(p, open);
            for (uint32_t i : p.indices) ASSERT_LT(i, p.vertex_count());
        }
        EXPECT_EQ(in_flat, 0u) << per_side;
        // Only the flat area's cells go: the land around it, its rising rim included, stays whole.
        EXPECT_EQ(kept, whole.indices.size() / 3 - flat_triangles) << per_side;
    }
    // Without a flat area there is nothing to leave out.
    drawn.flat_size = open.flat_size = engine::Vec2(0.0f);
    EXPECT_EQ(desktop::make_terrain(open).indices, desktop::make_terrain(drawn).indices);
}

}  // namespace
