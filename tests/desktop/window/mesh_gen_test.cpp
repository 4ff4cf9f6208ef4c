// The primitive meshes: counts, outward winding and unit extent.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "desktop/window/mesh_gen.h"

namespace {

using desktop::MeshData;

glm::vec3 position(const MeshData& m, uint32_t i) {
    const float* v = m.vertices.data() + static_cast<size_t>(i) * MeshData::kFloatsPerVertex;
    return {v[0], v[1], v[2]};
}

glm::vec3 normal(const MeshData& m, uint32_t i) {
    const float* v = m.vertices.data() + static_cast<size_t>(i) * MeshData::kFloatsPerVertex + 3;
    return {v[0], v[1], v[2]};
}

struct MeshCase {
    const char* name;
    std::function<MeshData()> make;
    size_t vertices;
    size_t triangles;
    glm::vec3 half_extent;  // the mesh must reach, and not pass, these bounds
};

void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveMesh : public ::testing::TestWithParam<MeshCase> {};

// Counts guard the index arithmetic; winding against the normals catches a face turned inside
// out (it would light wrongly and vanish once back faces are culled); bounds keep "size" honest.
TEST_P(PrimitiveMesh, IndexesItsVerticesWindsOutwardAndHasUnitExtent) {
    const MeshCase& c = GetParam();
    const MeshData m = c.make();
    EXPECT_EQ(m.vertex_count(), c.vertices);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    EXPECT_EQ(m.indices.size() / 3, c.triangles);

    for (uint32_t idx : m.indices) ASSERT_LT(idx, m.vertex_count());

    glm::vec3 lo(1e9f), hi(-1e9f);
    for (uint32_t i = 0; i < m.vertex_count(); ++i) {
        lo = glm::min(lo, position(m, i));
        hi = glm::max(hi, position(m, i));
        EXPECT_NEAR(glm::length(normal(m, i)), 1.0f, 1e-4f) << "vertex " << i;
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(hi[axis], c.half_extent[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(lo[axis], -c.half_extent[axis], 1e-4f) << "axis " << axis;
    }

    int degenerate = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], d = m.indices[t + 2];
        const glm::vec3 face = glm::cross(position(m, b) - position(m, a), position(m, d) - position(m, a));
        if (glm::length(face) < 1e-7f) {
            ++degenerate;  // the pole rows of a sphere collapse to points
            continue;
        }
        const glm::vec3 n = normal(m, a) + normal(m, b) + normal(m, d);
        EXPECT_GT(glm::dot(face, n), 0.0f) << c.name << " triangle " << t / 3 << " faces inwards";
    }
    EXPECT_LE(static_cast<size_t>(degenerate) * 4, c.triangles);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PrimitiveMesh,
    ::testing::Values(
        MeshCase{"box", [] { return desktop::make_box(); }, 24, 12, {0.5f, 0.5f, 0.5f}},
        MeshCase{"sphere", [] { return desktop::make_sphere(8, 8); }, 9 * 9, 8 * 8 * 2, {0.5f, 0.5f, 0.5f}},
        // Side rings (2 x 9), two caps of centre + ring (2 x 10); 8 side quads and 8 + 8 cap triangles.
        MeshCase{"cylinder", [] { return desktop::make_cylinder(8); }, 2 * 9 + 2 * 10, 16 + 16, {0.5f, 0.5f, 0.5f}},
        // Two half spheres of 3 rings each (6 rings of 9) joined by 5 bands of 8 quads.
        MeshCase{"capsule", [] { return desktop::make_capsule(0.5f, 8, 2); }, 6 * 9, 5 * 8 * 2, {0.25f, 0.5f, 0.25f}},
        // A triangle of three vertices per side, and a cap of centre + ring.
        MeshCase{"cone", [] { return desktop::make_cone(8); }, 8 * 3 + 10, 8 + 8, {0.5f, 0.5f, 0.5f}},
        MeshCase{"plane", [] { return desktop::make_plane(); }, 4, 2, {0.5f, 0.0f, 0.5f}},
        MeshCase{"quad", [] { return desktop::make_quad(); }, 4, 2, {0.5f, 0.5f, 0.0f}}),
    [](const ::testing::TestParamInfo<MeshCase>& info) { return std::string(info.param.name); });

}  // namespace
