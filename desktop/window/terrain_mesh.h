#pragma once
// The mesh of a Terrain: a grid whose rows and columns are dense where the land starts to rise
// beside the flat area and spread out towards the horizon, so the far hills cost few triangles.
// Header-only and free of GL, so its shape can be checked headless.
#include <algorithm>
#include <cmath>
#include <vector>

#include "desktop/window/mesh_gen.h"
#include "engine/render/terrain.h"

namespace desktop {

namespace terrain_detail {
inline constexpr float kFirstStep = 6.0f;    // metres between the first rows beyond the flat area
inline constexpr float kStepGrowth = 1.22f;  // each row further out is this much wider apart
inline constexpr float kNormalProbe = 2.0f;  // metres either side for the slope

// Coordinates along one axis: the flat area's edges, then rows growing apart out to the extent.
inline std::vector<float> axis_samples(float half_flat, float extent) {
    std::vector<float> outward;
    float d = 0.0f, step = kFirstStep;
    while (half_flat + d < extent) {
        outward.push_back(half_flat + d);
        d += step;
        step *= kStepGrowth;
    }
    outward.push_back(std::max(extent, half_flat + 1.0f));
    std::vector<float> axis;
    for (auto it = outward.rbegin(); it != outward.rend(); ++it) axis.push_back(-*it);
    if (half_flat > 0.0f) axis.push_back(0.0f);
    for (float v : outward) axis.push_back(v);
    return axis;
}
}  // namespace terrain_detail

inline MeshData make_terrain(const engine::Terrain& t) {
    using namespace terrain_detail;
    MeshData m;
    const std::vector<float> xs = axis_samples(0.5f * std::max(t.flat_size.x, 0.0f), t.extent);
    const std::vector<float> zs = axis_samples(0.5f * std::max(t.flat_size.y, 0.0f), t.extent);
    for (float z : zs)
        for (float x : xs) {
            const float y = t.height_at(x, z);
            const float hx = t.height_at(x + kNormalProbe, z) - t.height_at(x - kNormalProbe, z);
            const float hz = t.height_at(x, z + kNormalProbe) - t.height_at(x, z - kNormalProbe);
            float nx = -hx, ny = 2.0f * kNormalProbe, nz = -hz;
            const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= len, ny /= len, nz /= len;
            const engine::Vec3 c = t.colour_at(x, z);
            m.add_vertex(x, y, z, nx, ny, nz, x, z, c.r, c.g, c.b);
        }
    const auto row = static_cast<uint32_t>(xs.size());
    for (uint32_t j = 0; j + 1 < zs.size(); ++j)
        for (uint32_t i = 0; i + 1 < row; ++i) {
            const uint32_t a = j * row + i;
            // Seen from above (+Y) in the engine's frame (+X right, +Z forward) these wind
            // counter-clockwise, as every mesh of the renderer does from outside.
            m.add_quad(a, a + row, a + row + 1, a + 1);
        }
    return m;
}

}  // namespace desktop
