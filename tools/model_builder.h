#pragma once
// Low-poly shapes for the model generator, added to an engine::ModelData one material at a time.
// Every shape winds its triangles counter-clockwise seen from outside in the engine's frame
// (+X right, +Y up, +Z forward), as the renderer's own primitives do; faces are flat-shaded
// except the round sides of cylinders, cones and spheres.
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/model_file.h"

namespace model_builder {

using engine::Vec3;
inline constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

class Builder {
public:
    explicit Builder(engine::ModelData& model) : model_(model) {}

    // Adds a material and makes it current; returns its index.
    int material(const char* name, engine::Vec4 colour, Vec3 emissive = Vec3(0.0f)) {
        model_.materials.push_back({name, colour, emissive});
        use(static_cast<int>(model_.materials.size() - 1));
        return current_;
    }
    void use(int material) { current_ = material; }
    // Shapes that follow are turned by this (degrees about Y, then X) and moved by `offset`.
    void place(Vec3 offset, float yaw_deg = 0.0f, float pitch_deg = 0.0f) {
        frame_ = glm::translate(engine::Mat4(1.0f), offset) *
                 glm::rotate(engine::Mat4(1.0f), glm::radians(yaw_deg), Vec3(0, 1, 0)) *
                 glm::rotate(engine::Mat4(1.0f), glm::radians(pitch_deg), Vec3(1, 0, 0));
    }
    void reset_place() { frame_ = engine::Mat4(1.0f); }

    // A triangle without area is left out: it draws nothing, and its normal would be NaN.
    void triangle(Vec3 a, Vec3 b, Vec3 c) {
        const Vec3 cross = glm::cross(b - a, c - a);
        if (!(glm::dot(cross, cross) > 1e-20f)) return;
        const Vec3 n = glm::normalize(cross);
        auto& p = prim();
        const auto base = static_cast<uint32_t>(p.positions.size());
        for (Vec3 v : {a, b, c}) add(p, v, n);
        p.indices.insert(p.indices.end(), {base, base + 1, base + 2});
    }
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }

    // Faces of a box, to leave out the ones a far version never shows.
    enum Faces : unsigned { kPlusX = 1, kMinusX = 2, kPlusY = 4, kMinusY = 8, kPlusZ = 16, kMinusZ = 32, kAllFaces = 63 };

    void box(Vec3 centre, Vec3 size, unsigned faces = kAllFaces) {
        const Vec3 h = 0.5f * size;
        auto at = [&](float x, float y, float z) { return centre + Vec3(x * h.x, y * h.y, z * h.z); };
        if (faces & kPlusX) quad(at(1, -1, 1), at(1, -1, -1), at(1, 1, -1), at(1, 1, 1));
        if (faces & kMinusX) quad(at(-1, -1, -1), at(-1, -1, 1), at(-1, 1, 1), at(-1, 1, -1));
        if (faces & kPlusY) quad(at(-1, 1, 1), at(1, 1, 1), at(1, 1, -1), at(-1, 1, -1));
        if (faces & kMinusY) quad(at(-1, -1, -1), at(1, -1, -1), at(1, -1, 1), at(-1, -1, 1));
        if (faces & kPlusZ) quad(at(-1, -1, 1), at(1, -1, 1), at(1, 1, 1), at(-1, 1, 1));
        if (faces & kMinusZ) quad(at(1, -1, -1), at(-1, -1, -1), at(-1, 1, -1), at(1, 1, -1));
    }

    // A frustum of a cone along +Y from `base` (radius r0) up `height` (radius r1), closed.
    void cone(Vec3 base, float r0, float r1, float height, int segments) {
        auto ring = [&](int s, float r, float y) {
            const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
            return base + Vec3(r * std::cos(a), y, r * std::sin(a));
        };
        const float slope = (r0 - r1) / height;
        auto& p = prim();
        for (int s = 0; s < segments; ++s) {
            const Vec3 a = ring(s, r0, 0), b = ring(s + 1, r0, 0), c = ring(s + 1, r1, height), d = ring(s, r1, height);
            // Smooth sides: each corner keeps its own outward normal.
            auto normal = [&](int k) {
                const float ang = kTau * static_cast<float>(k) / static_cast<float>(segments);
                return glm::normalize(Vec3(std::cos(ang), slope, std::sin(ang)));
            };
            const auto first = static_cast<uint32_t>(p.positions.size());
            add(p, a, normal(s));
            add(p, d, normal(s));
            add(p, c, normal(s + 1));
            add(p, b, normal(s + 1));
            p.indices.insert(p.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
            if (r1 > 0.0f) triangle(base + Vec3(0, height, 0), c, d);
            triangle(base, a, b);
        }
    }
    void cylinder_y(Vec3 base, float radius, float height, int segments) { cone(base, radius, radius, height, segments); }
    // A cylinder whose axis runs along X, centred on `centre`.
    void cylinder_x(Vec3 centre, float radius, float width, int segments) {
        const engine::Mat4 saved = frame_;
        // Turning +Y onto +X: the cone's base ends up at -X.
        frame_ = frame_ * glm::translate(engine::Mat4(1.0f), centre) *
                 glm::rotate(engine::Mat4(1.0f), glm::radians(-90.0f), Vec3(0, 0, 1));
        cone(Vec3(0, -0.5f * width, 0), radius, radius, width, segments);
        frame_ = saved;
    }
    // A low-poly ball, squashed by `scale`, its surface pushed in and out by `bumps` (rocks).
    void blob(Vec3 centre, Vec3 scale, int segments, int rings, float bumps, uint32_t seed) {
        auto point = [&](int s, int r) {
            const float phi = std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(rings);
            const float th = kTau * static_cast<float>(s % segments) / static_cast<float>(segments);
            uint32_t h = (static_cast<uint32_t>(s % segments) * 73856093u) ^ (static_cast<uint32_t>(r) * 19349663u) ^ seed;
            h = (h ^ (h >> 13)) * 0x5bd1e995u;
            const float k = (r == 0 || r == rings) ? 1.0f : 1.0f + bumps * (static_cast<float>(h & 1023u) / 1023.0f - 0.5f);
            return centre + scale * k * Vec3(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
        };
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                const Vec3 a = point(s, r), b = point(s + 1, r), c = point(s + 1, r + 1), d = point(s, r + 1);
                // The first ring's a and b sit on the top pole and the last ring's c and d on the
                // bottom one: there only the other half of the quad has an area.
                if (r != rings - 1) triangle(a, c, d);
                if (r != 0) triangle(a, b, c);
            }
    }

    // A frustum of a cone from `a` (radius ra) to `b` (radius rb), closed: a limb between two joints.
    void cone_between(Vec3 a, Vec3 b, float ra, float rb, int segments) {
        const Vec3 axis = b - a;
        const float length = glm::length(axis);
        if (!(length > 1e-6f)) return;
        const Vec3 y = axis / length;
        // Any side axis will do for a round part; one away from y keeps the frame well-formed.
        const Vec3 hint = std::fabs(y.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
        const Vec3 z = glm::normalize(glm::cross(hint, y));
        const Vec3 x = glm::cross(y, z);
        const engine::Mat4 saved = frame_;
        engine::Mat4 turn(1.0f);
        turn[0] = engine::Vec4(x, 0.0f);
        turn[1] = engine::Vec4(y, 0.0f);
        turn[2] = engine::Vec4(z, 0.0f);
        turn[3] = engine::Vec4(a, 1.0f);
        frame_ = frame_ * turn;
        cone(Vec3(0), ra, rb, length, segments);
        frame_ = saved;
    }
    // A smooth ellipsoid of half-axes `radii` round `centre` (bodies, heads, joints).
    void ellipsoid(Vec3 centre, Vec3 radii, int segments, int rings) {
        auto unit = [&](int s, int r) {
            const float phi = std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(rings);
            const float th = kTau * static_cast<float>(s % segments) / static_cast<float>(segments);
            return Vec3(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
        };
        auto& p = prim();
        auto vertex = [&](int s, int r) {
            const Vec3 u = unit(s, r);
            // The normal of an ellipsoid at u * radii is u / radii, normalised.
            add(p, centre + u * radii, glm::normalize(u / radii));
        };
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                const auto first = static_cast<uint32_t>(p.positions.size());
                vertex(s, r);
                vertex(s + 1, r);
                vertex(s + 1, r + 1);
                vertex(s, r + 1);
                // As in blob: at the poles only the half of the quad with an area is drawn.
                if (r != rings - 1) p.indices.insert(p.indices.end(), {first, first + 2, first + 3});
                if (r != 0) p.indices.insert(p.indices.end(), {first, first + 1, first + 2});
            }
    }

private:
    engine::ModelData& model_;
    int current_ = 0;
    engine::Mat4 frame_{1.0f};

    engine::ModelPrimitive& prim() {
        for (auto& p : model_.primitives)
            if (p.material == current_) return p;
        model_.primitives.push_back({});
        model_.primitives.back().material = current_;
        return model_.primitives.back();
    }
    void add(engine::ModelPrimitive& p, Vec3 v, Vec3 n) {
        p.positions.push_back(Vec3(frame_ * engine::Vec4(v, 1.0f)));
        p.normals.push_back(glm::normalize(glm::mat3(frame_) * n));
    }
};

}  // namespace model_builder
