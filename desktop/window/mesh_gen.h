#pragma once
// The primitive meshes of the renderer, built once on the CPU and uploaded at start-up.
// Every mesh has unit extent (it fits a 1 x 1 x 1 box centred on the origin, except the flat
// plane and quad) so that a renderer's size and the object's scale alone give its dimensions.
// Header-only and free of GL, so the vertex counts and normals can be checked headless.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace desktop {

// Position (x, y, z), normal (x, y, z), texture coordinates (u, v) and a colour (r, g, b) that
// multiplies the material's: eleven floats per vertex.
struct MeshData {
    static constexpr int kFloatsPerVertex = 11;
    static constexpr int kNormalOffset = 3;
    static constexpr int kUvOffset = 6;
    static constexpr int kColourOffset = 8;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;

    size_t vertex_count() const { return vertices.size() / kFloatsPerVertex; }

    uint32_t add_vertex(float px, float py, float pz, float nx, float ny, float nz, float u = 0.0f, float v = 0.0f,
                        float r = 1.0f, float g = 1.0f, float b = 1.0f) {
        const auto index = static_cast<uint32_t>(vertex_count());
        vertices.insert(vertices.end(), {px, py, pz, nx, ny, nz, u, v, r, g, b});
        return index;
    }
    void add_triangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    void add_quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        add_triangle(a, b, c);
        add_triangle(a, c, d);
    }
};

namespace mesh_detail {
inline constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
inline constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace mesh_detail

// A cube of side 1: four vertices per face so that every face has its own flat normal.
inline MeshData make_box() {
    MeshData m;
    struct Face {
        float n[3], u[3], v[3];
    };
    // u x v points along n, so each face winds counter-clockwise seen from outside.
    static constexpr Face kFaces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    static constexpr float kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Face& f : kFaces) {
        uint32_t first = 0;
        for (int c = 0; c < 4; ++c) {
            float p[3];
            for (int i = 0; i < 3; ++i) p[i] = 0.5f * (f.n[i] + kCorner[c][0] * f.u[i] + kCorner[c][1] * f.v[i]);
            const uint32_t idx = m.add_vertex(p[0], p[1], p[2], f.n[0], f.n[1], f.n[2], 0.5f + 0.5f * kCorner[c][0],
                                              0.5f - 0.5f * kCorner[c][1]);
            if (c == 0) first = idx;
        }
        m.add_quad(first, first + 1, first + 2, first + 3);
    }
    return m;
}

// A UV sphere of diameter 1.
inline MeshData make_sphere(int segments = 24, int rings = 16) {
    using namespace mesh_detail;
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top
        for (int s = 0; s <= segments; ++s) {
            const float theta = kTau * static_cast<float>(s) / static_cast<float>(segments);
            const float nx = std::sin(phi) * std::cos(theta);
            const float ny = std::cos(phi);
            const float nz = std::sin(phi) * std::sin(theta);
            m.add_vertex(0.5f * nx, 0.5f * ny, 0.5f * nz, nx, ny, nz, static_cast<float>(s) / static_cast<float>(segments),
                         static_cast<float>(r) / static_cast<float>(rings));
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
            m.add_quad(a, a + 1, a + row + 1, a + row);
        }
    return m;
}

// A ring of `segments` side vertices at height y, with outward normals tilted by (ny).
inline uint32_t add_ring(MeshData& m, int segments, float radius, float y, float normal_scale, float ny) {
    using namespace mesh_detail;
    const auto first = static_cast<uint32_t>(m.vertex_count());
    for (int s = 0; s <= segments; ++s) {
        const float theta = kTau * static_cast<float>(s) / static_cast<float>(segments);
        const float c = std::cos(theta), sn = std::sin(theta);
        m.add_vertex(radius * c, y, radius * sn, normal_scale * c, ny, normal_scale * sn,
                     static_cast<float>(s) / static_cast<float>(segments), 0.5f - y);
    }
    return first;
}

// Joins two rings made by add_ring (the lower first) with quads facing outwards.
inline void join_rings(MeshData& m, uint32_t lower, uint32_t upper, int segments) {
    for (int s = 0; s < segments; ++s) {
        const auto i = static_cast<uint32_t>(s);
        m.add_quad(lower + i, upper + i, upper + i + 1, lower + i + 1);
    }
}

// A flat disc at height y facing up (ny = 1) or down (ny = -1).
inline void add_cap(MeshData& m, int segments, float radius, float y, float ny) {
    using namespace mesh_detail;
    const uint32_t centre = m.add_vertex(0, y, 0, 0, ny, 0);
    const uint32_t first = add_ring(m, segments, radius, y, 0.0f, ny);
    for (int s = 0; s < segments; ++s) {
        const auto i = static_cast<uint32_t>(s);
        if (ny > 0)
            m.add_triangle(centre, first + i + 1, first + i);
        else
            m.add_triangle(centre, first + i, first + i + 1);
    }
}

// A closed cylinder of diameter 1 and height 1 along Y.
inline MeshData make_cylinder(int segments = 24) {
    MeshData m;
    const uint32_t lower = add_ring(m, segments, 0.5f, -0.5f, 1.0f, 0.0f);
    const uint32_t upper = add_ring(m, segments, 0.5f, 0.5f, 1.0f, 0.0f);
    join_rings(m, lower, upper, segments);
    add_cap(m, segments, 0.5f, 0.5f, 1.0f);
    add_cap(m, segments, 0.5f, -0.5f, -1.0f);
    return m;
}

// A closed cone of base diameter 1 and height 1 along Y, its tip up.
inline MeshData make_cone(int segments = 24) {
    using namespace mesh_detail;
    MeshData m;
    // Side normals lean up by the slope (radius 0.5 over height 1); each side triangle has its own
    // tip vertex, whose normal points midway between its base corners'.
    const float ny = 0.5f, scale = 1.0f / std::sqrt(1.0f + ny * ny);
    for (int s = 0; s < segments; ++s) {
        const float a0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
        const float am = 0.5f * (a0 + a1);
        const uint32_t l0 = m.add_vertex(0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0), scale * std::cos(a0),
                                         ny * scale, scale * std::sin(a0));
        const uint32_t tip = m.add_vertex(0, 0.5f, 0, scale * std::cos(am), ny * scale, scale * std::sin(am));
        const uint32_t l1 = m.add_vertex(0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1), scale * std::cos(a1),
                                         ny * scale, scale * std::sin(a1));
        m.add_triangle(l0, tip, l1);
    }
    add_cap(m, segments, 0.5f, -0.5f, -1.0f);
    return m;
}

// A capsule along Y whose total height is 1 and whose diameter is `diameter` (< 1): a
// cylinder with a half sphere on each end.
inline MeshData make_capsule(float diameter = 0.5f, int segments = 24, int cap_rings = 8) {
    using namespace mesh_detail;
    MeshData m;
    const float radius = 0.5f * diameter;
    const float half_body = 0.5f - radius;
    std::vector<uint32_t> rings;
    // From the bottom pole to the top pole; the two equator rings bound the straight body.
    for (int r = 0; r <= cap_rings; ++r) {
        const float phi = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(cap_rings);  // 0 at the pole
        rings.push_back(add_ring(m, segments, radius * std::sin(phi), -half_body - radius * std::cos(phi),
                                 std::sin(phi), -std::cos(phi)));
    }
    for (int r = cap_rings; r >= 0; --r) {
        const float phi = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(cap_rings);
        rings.push_back(add_ring(m, segments, radius * std::sin(phi), half_body + radius * std::cos(phi),
                                 std::sin(phi), std::cos(phi)));
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i) join_rings(m, rings[i], rings[i + 1], segments);
    return m;
}

// A flat square of side 1 in the XZ plane facing +Y.
inline MeshData make_plane() {
    MeshData m;
    const uint32_t a = m.add_vertex(-0.5f, 0, -0.5f, 0, 1, 0, 0, 1);
    m.add_vertex(-0.5f, 0, 0.5f, 0, 1, 0, 0, 0);
    m.add_vertex(0.5f, 0, 0.5f, 0, 1, 0, 1, 0);
    m.add_vertex(0.5f, 0, -0.5f, 0, 1, 0, 1, 1);
    m.add_quad(a, a + 1, a + 2, a + 3);
    return m;
}

// A flat square of side 1 in the XY plane facing -Z (towards a camera that looks along +Z).
inline MeshData make_quad() {
    MeshData m;
    const uint32_t a = m.add_vertex(-0.5f, -0.5f, 0, 0, 0, -1, 0, 1);
    m.add_vertex(-0.5f, 0.5f, 0, 0, 0, -1, 0, 0);
    m.add_vertex(0.5f, 0.5f, 0, 0, 0, -1, 1, 0);
    m.add_vertex(0.5f, -0.5f, 0, 0, 0, -1, 1, 1);
    m.add_quad(a, a + 1, a + 2, a + 3);
    return m;
}

}  // namespace desktop
