#pragma once
// View-volume tests for culling and the sun's shadow box fitted to what the camera sees.
// Header-only and free of GL, so the culling rules and the fit can be checked headless.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/math.h"

namespace desktop {

// A sphere around an axis-aligned box given in an object's frame, after the object's transform.
struct BoundingSphere {
    engine::Vec3 centre{0.0f};
    float radius = 0.0f;
};

inline BoundingSphere world_sphere(const engine::Mat4& world, engine::Vec3 local_min, engine::Vec3 local_max) {
    const engine::Vec3 c = 0.5f * (local_min + local_max);
    const engine::Vec3 h = 0.5f * (local_max - local_min);
    const glm::mat3 m(world);
    // The world box's half extent: each world axis gathers the absolute reach of every local one.
    const engine::Vec3 reach = glm::abs(m[0]) * h.x + glm::abs(m[1]) * h.y + glm::abs(m[2]) * h.z;
    return {engine::Vec3(world * engine::Vec4(c, 1.0f)), glm::length(reach)};
}

// The six planes of a view-projection in GL's clip convention (-w..w on every axis), each
// normalised and facing into the volume.
class Frustum {
public:
    explicit Frustum(const engine::Mat4& view_projection) {
        const glm::mat4 t = glm::transpose(view_projection);
        planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (auto& p : planes_) p /= glm::length(engine::Vec3(p));
    }
    // False only when the sphere lies wholly outside one plane (so it cannot be seen).
    bool may_see(const BoundingSphere& s) const {
        for (const auto& p : planes_)
            if (glm::dot(engine::Vec3(p), s.centre) + p.w < -s.radius) return false;
        return true;
    }

    // False only when the sphere, swept `length` metres along `direction` (a unit vector), lies
    // wholly outside one plane: a shadow caster whose shadow cannot fall into the volume.
    bool may_see_swept(const BoundingSphere& s, engine::Vec3 direction, float length) const {
        const engine::Vec3 end = s.centre + direction * length;
        for (const auto& p : planes_) {
            const engine::Vec3 n(p);
            if (std::max(glm::dot(n, s.centre), glm::dot(n, end)) + p.w < -s.radius) return false;
        }
        return true;
    }

private:
    std::array<engine::Vec4, 6> planes_{};
};

// How far along the sun's `direction` (a unit vector pointing down) a caster's shadow can reach
// before it passes below `floor_y`, the lowest surface that can take it.
inline float shadow_reach(const BoundingSphere& caster, engine::Vec3 direction, float floor_y) {
    const float down = -direction.y;
    if (down <= 1e-3f) return std::numeric_limits<float>::max();
    return std::max(0.0f, (caster.centre.y + caster.radius - floor_y) / down);
}

// The sun's orthographic view around the part of the camera's view nearer than `distance`:
// a sphere around that slice of the view volume, so the box keeps its size as the camera turns,
// with its centre moved to whole shadow-map texels so that shadow edges do not crawl.
struct ShadowFit {
    engine::Mat4 view_projection{1.0f};
    engine::Vec3 centre{0.0f};
    float radius = 1.0f;
};

inline engine::Vec3 sun_up(engine::Vec3 light_direction) {
    return std::abs(light_direction.y) > 0.99f ? engine::Vec3(0, 0, 1) : engine::Vec3(0, 1, 0);
}

// The sun's rotation as a view (from the origin along `light_direction`, a unit vector): its x and
// y are the shadow map's axes.
inline engine::Mat4 sun_rotation(engine::Vec3 light_direction) {
    return glm::lookAtRH(engine::Vec3(0.0f), light_direction, sun_up(light_direction));
}

// The sun's orthographic view of a box `radius` metres about `centre` across and deep, reaching
// `depth_reach` metres further towards the sun for casters above it.
inline engine::Mat4 sun_box(engine::Vec3 centre, float radius, engine::Vec3 light_direction, float depth_reach) {
    const engine::Mat4 view =
        glm::lookAtRH(centre - light_direction * (radius + depth_reach), centre, sun_up(light_direction));
    return glm::orthoRH_NO(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + depth_reach) * view;
}

inline ShadowFit fit_shadow(const engine::Mat4& camera_view_projection, float near, float far, float distance,
                            engine::Vec3 light_direction, int map_size, float depth_reach) {
    const engine::Mat4 inverse = glm::inverse(camera_view_projection);
    // Where `distance` falls in the perspective depth range (GL's -1..1).
    const float d = std::clamp(distance, near, far);
    const float z_ndc = (far + near - 2.0f * near * far / d) / (far - near);
    std::array<engine::Vec3, 8> corners{};
    int k = 0;
    for (float z : {-1.0f, z_ndc})
        for (float y : {-1.0f, 1.0f})
            for (float x : {-1.0f, 1.0f}) {
                const engine::Vec4 p = inverse * engine::Vec4(x, y, z, 1.0f);
                corners[static_cast<size_t>(k++)] = engine::Vec3(p) / p.w;
            }
    engine::Vec3 centre(0.0f);
    for (const auto& c : corners) centre += c;
    centre /= 8.0f;
    float radius = 0.0f;
    for (const auto& c : corners) radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);  // whole metres keep the texel size steady as the view moves

    const engine::Vec3 l = glm::normalize(light_direction);
    const engine::Mat4 view = sun_rotation(l);
    // Snap the centre, seen from the sun, to the texel grid.
    const float texel = 2.0f * radius / static_cast<float>(std::max(map_size, 1));
    engine::Vec4 lc = view * engine::Vec4(centre, 1.0f);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    const engine::Vec3 snapped = engine::Vec3(glm::inverse(view) * lc);
    return {sun_box(snapped, radius, l, depth_reach), snapped, radius};
}

}  // namespace desktop
