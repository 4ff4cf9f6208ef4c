#pragma once
// The minimap: a round top-down view at the top right (below the HUD's top strip), drawn from
// the view model of the scene's Minimap_Component when one is active and has a target. The
// target sits in the centre pointing up, the road round it turns with it (cut at the rim);
// markers farther than the map's range sit on its rim, so their direction still shows.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/math/math.h"

namespace engine {
class Engine;
}

namespace desktop {

class GlRenderer;

// Where a world point lands on a map of `radius_px` centred at the origin (y down, the target's
// heading up), `range_m` metres from the centre to the rim. Points beyond the range are pulled
// onto the rim. Inline so that it can be checked without a display.
inline engine::Vec2 minimap_point(engine::Vec3 target, float heading_deg, engine::Vec3 world, float range_m,
                                  float radius_px) {
    const float h = glm::radians(heading_deg);
    const engine::Vec2 forward(std::sin(h), std::cos(h));  // (x, z) of the heading; 0 = +Z, 90 = +X
    const engine::Vec2 right(std::cos(h), -std::sin(h));
    const engine::Vec2 d(world.x - target.x, world.z - target.z);
    engine::Vec2 local(glm::dot(d, right), glm::dot(d, forward));  // metres right and ahead
    const float distance = glm::length(local);
    if (distance > range_m && distance > 0.0f) local *= range_m / distance;
    const float px_per_metre = range_m > 0.0f ? radius_px / range_m : 0.0f;
    return engine::Vec2(local.x * px_per_metre, -local.y * px_per_metre);
}

// The part of the segment a-b (map pixels, centred on the map) that lies inside the disc of
// `radius`; false when none does.
inline bool clip_to_disc(engine::Vec2& a, engine::Vec2& b, float radius) {
    const engine::Vec2 d = b - a;
    const float qa = glm::dot(d, d), qb = 2.0f * glm::dot(a, d), qc = glm::dot(a, a) - radius * radius;
    if (qa <= 0.0f) return qc <= 0.0f;
    const float disc = qb * qb - 4.0f * qa * qc;
    if (disc <= 0.0f) return false;
    const float root = std::sqrt(disc);
    const float t0 = std::max(0.0f, (-qb - root) / (2.0f * qa)), t1 = std::min(1.0f, (-qb + root) / (2.0f * qa));
    if (t0 >= t1) return false;
    const engine::Vec2 a0 = a;
    a = a0 + d * t0;
    b = a0 + d * t1;
    return true;
}

// `ui_scale` is drawable pixels per UI pixel (the map's size is given in UI pixels).
void draw_minimap(engine::Engine& engine, GlRenderer& gl, float ui_scale);

}  // namespace desktop
