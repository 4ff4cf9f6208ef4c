#pragma once
// The land's pieces in three levels of detail: every row and column of the grid, every second,
// every fourth. A coarser level keeps its piece's outer edge at full resolution, so a piece meets
// its neighbours on the same vertices whatever level either is drawn at: no crack opens between
// them and no piece needs to know another's level. The view picks a level per piece by how many
// pixels its heights would stray from the finest level's, seen from the eye.
// Header-only and free of GL, so the levels and the choice are checked headless.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "desktop/window/terrain_mesh.h"

namespace desktop {

inline constexpr size_t kTerrainLevels = 3;
// Pixels a coarser level's heights may stray on screen at the ladder's top rung (its detail
// factor widens it on the lower rungs): under a pixel, a switch of level is not seen.
inline constexpr float kTerrainErrorPixels = 0.5f;

// Where a coarser level strays: one of its cells, the box around the land it covers and the
// most its heights stray there from the finest level's (metres, the terrain's own frame).
struct TerrainCellError {
    engine::Vec3 min{0.0f}, max{0.0f};
    float error = 0.0f;
};

// What the choice of a piece's level needs.
struct TerrainPieceErrors {
    // Each level's cells that stray at all (none for the finest), and the most any of them does.
    std::array<std::vector<TerrainCellError>, kTerrainLevels> strays;
    std::array<float, kTerrainLevels> error{};
    engine::Vec3 min{0.0f}, max{0.0f};  // the piece's bounds in the terrain's own frame
};

struct TerrainPieceMeshes {
    std::array<MeshData, kTerrainLevels> levels;  // finest first
    TerrainPieceErrors errors;
};

namespace terrain_levels {
using terrain_detail::add_land_vertex;

// Samples of the axis between `first` and `last` that a level of `step` keeps: both ends, every
// step-th from the first, and every sample of the flat area, so that no coarse cell lies partly
// in the flat area (whose cells are left out or drawn whole).
inline std::vector<size_t> level_samples(const std::vector<float>& axis, size_t first, size_t last, size_t step,
                                         float half_flat) {
    std::vector<size_t> kept;
    for (size_t i = first; i <= last; ++i)
        if (i == first || i == last || (i - first) % step == 0 || std::abs(axis[i]) <= half_flat) kept.push_back(i);
    return kept;
}

// The height at (x, z) of the mesh's triangles from `first_index` on, seen from above; `otherwise`
// where none of them covers the point.
inline float height_on(const MeshData& m, size_t first_index, float x, float z, float otherwise) {
    auto at = [&m](uint32_t i) { return m.vertices.data() + static_cast<size_t>(i) * MeshData::kFloatsPerVertex; };
    constexpr float kEdge = -1e-5f;  // a point on an edge shared by two triangles is in both
    for (size_t k = first_index; k + 2 < m.indices.size(); k += 3) {
        const float *a = at(m.indices[k]), *b = at(m.indices[k + 1]), *c = at(m.indices[k + 2]);
        const float area = (b[0] - a[0]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[0] - a[0]);
        if (area == 0.0f) continue;
        const float wb = ((x - a[0]) * (c[2] - a[2]) - (z - a[2]) * (c[0] - a[0])) / area;
        const float wc = ((b[0] - a[0]) * (z - a[2]) - (b[2] - a[2]) * (x - a[0])) / area;
        if (wb >= kEdge && wc >= kEdge && wb + wc <= 1.0f - kEdge) return a[1] + wb * (b[1] - a[1]) + wc * (c[1] - a[1]);
    }
    return otherwise;
}

// The cells [i0, i1) x [j0, j1) of the grid at one level of `step`; `strays` gets each cell whose
// heights stray from the grid's own at the samples it leaves out.
inline MeshData level_cells(const engine::Terrain& t, const std::vector<float>& xs, const std::vector<float>& zs,
                            size_t i0, size_t i1, size_t j0, size_t j1, size_t step,
                            std::vector<TerrainCellError>& strays) {
    const float half_x = 0.5f * std::max(t.flat_size.x, 0.0f), half_z = 0.5f * std::max(t.flat_size.y, 0.0f);
    const std::vector<size_t> ci = level_samples(xs, i0, i1, step, half_x);
    const std::vector<size_t> cj = level_samples(zs, j0, j1, step, half_z);
    const bool leave_flat_out = !t.draw_flat && half_x > 0.0f && half_z > 0.0f;
    auto in_flat = [&](size_t ia, size_t ib, size_t ja, size_t jb) {
        return xs[ia] >= -half_x && xs[ib] <= half_x && zs[ja] >= -half_z && zs[jb] <= half_z;
    };
    const size_t row = i1 - i0 + 1;
    constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> made(row * (j1 - j0 + 1), kNone);
    MeshData m;
    auto vertex = [&](size_t i, size_t j) {
        uint32_t& v = made[(j - j0) * row + (i - i0)];
        if (v == kNone) v = add_land_vertex(m, t, xs[i], zs[j]);
        return v;
    };
    std::vector<uint32_t> ring;
    for (size_t b = 0; b + 1 < cj.size(); ++b)
        for (size_t a = 0; a + 1 < ci.size(); ++a) {
            const size_t ia = ci[a], ib = ci[a + 1], ja = cj[b], jb = cj[b + 1];
            if (leave_flat_out && in_flat(ia, ib, ja, jb)) continue;
            // Around the cell in the winding of the finest grid's quads; along the piece's outer
            // edge through every sample of it.
            ring.clear();
            const size_t first_index = m.indices.size();
            for (size_t j = ja; j < jb; j += ia == i0 ? 1 : jb - ja) ring.push_back(vertex(ia, j));
            for (size_t i = ia; i < ib; i += jb == j1 ? 1 : ib - ia) ring.push_back(vertex(i, jb));
            for (size_t j = jb; j > ja; j -= ib == i1 ? 1 : jb - ja) ring.push_back(vertex(ib, j));
            for (size_t i = ib; i > ia; i -= ja == j0 ? 1 : ib - ia) ring.push_back(vertex(i, ja));
            if (ring.size() == 4) {
                m.add_quad(ring[0], ring[1], ring[2], ring[3]);
            } else {
                // A fan from the cell's middle: from a corner, the edge's own samples would give
                // triangles of no area beside the corner and leave a crack along that edge.
                const uint32_t centre = add_land_vertex(m, t, 0.5f * (xs[ia] + xs[ib]), 0.5f * (zs[ja] + zs[jb]));
                for (size_t k = 0; k < ring.size(); ++k) m.add_triangle(centre, ring[k], ring[(k + 1) % ring.size()]);
            }
            // The height the cell's triangles give every sample inside it, against the land's own.
            const float h00 = t.height_at(xs[ia], zs[ja]);
            TerrainCellError cell{engine::Vec3(xs[ia], h00, zs[ja]), engine::Vec3(xs[ib], h00, zs[jb]), 0.0f};
            for (size_t j = ja; j <= jb; ++j)
                for (size_t i = ia; i <= ib; ++i) {
                    const float h = t.height_at(xs[i], zs[j]);
                    cell.error = std::max(cell.error, std::abs(h - height_on(m, first_index, xs[i], zs[j], h)));
                    cell.min.y = std::min(cell.min.y, h);
                    cell.max.y = std::max(cell.max.y, h);
                }
            if (cell.error > 0.0f) strays.push_back(cell);
        }
    return m;
}

}  // namespace terrain_levels

// The land in `per_side` x `per_side` pieces, each in every level; the finest is the piece as
// make_terrain_pieces makes it.
inline std::vector<TerrainPieceMeshes> make_terrain_levels(const engine::Terrain& t, size_t per_side) {
    using namespace terrain_detail;
    const std::vector<float> xs = axis_samples(0.5f * std::max(t.flat_size.x, 0.0f), t.extent);
    const std::vector<float> zs = axis_samples(0.5f * std::max(t.flat_size.y, 0.0f), t.extent);
    const std::vector<size_t> ci = piece_cuts(xs.size() - 1, per_side), cj = piece_cuts(zs.size() - 1, per_side);
    std::vector<MeshData> finest = make_terrain_pieces(t, per_side);  // in the same order
    std::vector<TerrainPieceMeshes> pieces;
    for (size_t b = 0; b + 1 < cj.size(); ++b)
        for (size_t a = 0; a + 1 < ci.size(); ++a) {
            TerrainPieceMeshes p;
            TerrainPieceErrors& e = p.errors;
            p.levels[0] = std::move(finest[pieces.size()]);
            for (size_t level = 1; level < kTerrainLevels; ++level) {
                p.levels[level] = terrain_levels::level_cells(t, xs, zs, ci[a], ci[a + 1], cj[b], cj[b + 1],
                                                              size_t{1} << level, e.strays[level]);
                for (const TerrainCellError& c : e.strays[level]) e.error[level] = std::max(e.error[level], c.error);
            }
            const MeshData& finest = p.levels[0];
            for (size_t v = 0; v < finest.vertex_count(); ++v) {
                const float* q = finest.vertices.data() + v * MeshData::kFloatsPerVertex;
                const engine::Vec3 at(q[0], q[1], q[2]);
                e.min = v == 0 ? at : glm::min(e.min, at);
                e.max = v == 0 ? at : glm::max(e.max, at);
            }
            pieces.push_back(std::move(p));
        }
    return pieces;
}

// Metres from `eye` to the nearest point of the box (0 inside it).
inline float distance_to_box(engine::Vec3 eye, engine::Vec3 min, engine::Vec3 max) {
    return glm::length(eye - glm::clamp(eye, min, max));
}

// Whether no cell of a level strays more than `error_pixels` on screen as seen from `eye` (in
// the terrain's frame; a uniform scale changes errors and distances alike), for a view of
// `pixels_per_unit` pixels per metre at one metre. Cell by cell, so that a piece reaching from
// beside the truck to the horizon may be coarse where it is far.
inline bool level_looks_the_same(const std::vector<TerrainCellError>& strays, engine::Vec3 eye, float pixels_per_unit,
                                 float error_pixels) {
    for (const TerrainCellError& c : strays)
        if (c.error * pixels_per_unit > error_pixels * distance_to_box(eye, c.min, c.max)) return false;
    return true;
}

// The coarsest level of the piece that looks the same as the finest from `eye`.
inline size_t terrain_level(const TerrainPieceErrors& piece, engine::Vec3 eye, float pixels_per_unit,
                            float error_pixels) {
    // The whole piece's box first: no cell is nearer than the box, and none strays more than the
    // level's worst.
    const float nearest = distance_to_box(eye, piece.min, piece.max);
    for (size_t level = kTerrainLevels - 1; level > 0; --level) {
        if (piece.error[level] * pixels_per_unit <= error_pixels * nearest ||
            level_looks_the_same(piece.strays[level], eye, pixels_per_unit, error_pixels))
            return level;
    }
    return 0;
}

}  // namespace desktop
