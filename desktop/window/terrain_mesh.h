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

// The land's point at (x, z) of the terrain's plane: its height, slope and colour.
inline uint32_t add_land_vertex(MeshData& m, const engine::Terrain& t, float x, float z) {
    const float y = t.height_at(x, z);
    const float hx = t.height_at(x + kNormalProbe, z) - t.height_at(x - kNormalProbe, z);
    const float hz = t.height_at(x, z + kNormalProbe) - t.height_at(x, z - kNormalProbe);
    float nx = -hx, ny = 2.0f * kNormalProbe, nz = -hz;
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= len, ny /= len, nz /= len;
    const engine::Vec3 c = t.colour_at(x, z);
    return m.add_vertex(x, y, z, nx, ny, nz, x, z, c.r, c.g, c.b);
}

// The grid's cells [i0, i1) x [j0, j1) of the axes' samples as one mesh.
inline MeshData terrain_cells(const engine::Terrain& t, const std::vector<float>& xs, const std::vector<float>& zs,
                              size_t i0, size_t i1, size_t j0, size_t j1) {
    MeshData m;
    for (size_t j = j0; j <= j1; ++j)
        for (size_t i = i0; i <= i1; ++i) add_land_vertex(m, t, xs[i], zs[j]);
    const float half_x = 0.5f * t.flat_size.x, half_z = 0.5f * t.flat_size.y;
    const bool leave_flat_out = !t.draw_flat && half_x > 0.0f && half_z > 0.0f;
    auto in_flat = [&](size_t i, size_t j) {
        return xs[i] >= -half_x && xs[i + 1] <= half_x && zs[j] >= -half_z && zs[j + 1] <= half_z;
    };
    const auto row = static_cast<uint32_t>(i1 - i0 + 1);
    for (uint32_t j = 0; j < j1 - j0; ++j)
        for (uint32_t i = 0; i + 1 < row; ++i) {
            if (leave_flat_out && in_flat(i0 + i, j0 + j)) continue;
            const uint32_t a = j * row + i;
            // Seen from above (+Y) in the engine's frame (+X right, +Z forward) these wind
            // counter-clockwise, as every mesh of the renderer does from outside.
            m.add_quad(a, a + row, a + row + 1, a + 1);
        }
    return m;
}
// Where `per_side` pieces along an axis of `cells` cells begin and end, as cell indices.
inline std::vector<size_t> piece_cuts(size_t cells, size_t per_side) {
    std::vector<size_t> at;
    const size_t n = std::clamp<size_t>(per_side, 1, cells);
    for (size_t k = 0; k <= n; ++k) at.push_back(k * cells / n);
    return at;
}
}  // namespace terrain_detail

inline MeshData make_terrain(const engine::Terrain& t) {
    using namespace terrain_detail;
    const std::vector<float> xs = axis_samples(0.5f * std::max(t.flat_size.x, 0.0f), t.extent);
    const std::vector<float> zs = axis_samples(0.5f * std::max(t.flat_size.y, 0.0f), t.extent);
    return terrain_cells(t, xs, zs, 0, xs.size() - 1, 0, zs.size() - 1);
}

// The same land in `per_side` x `per_side` pieces (by rows and columns of the grid, so the
// pieces near the flat area are small and the far ones wide), which the view can leave out one
// by one: most of the land is behind or beside the camera. Neighbours share their edge vertices
// exactly, so no seam shows.
inline std::vector<MeshData> make_terrain_pieces(const engine::Terrain& t, size_t per_side) {
    using namespace terrain_detail;
    const std::vector<float> xs = axis_samples(0.5f * std::max(t.flat_size.x, 0.0f), t.extent);
    const std::vector<float> zs = axis_samples(0.5f * std::max(t.flat_size.y, 0.0f), t.extent);
    const std::vector<size_t> ci = piece_cuts(xs.size() - 1, per_side), cj = piece_cuts(zs.size() - 1, per_side);
    std::vector<MeshData> pieces;
    for (size_t b = 0; b + 1 < cj.size(); ++b)
        for (size_t a = 0; a + 1 < ci.size(); ++a) pieces.push_back(terrain_cells(t, xs, zs, ci[a], ci[a + 1], cj[b], cj[b + 1]));
    return pieces;
}

}  // namespace desktop
