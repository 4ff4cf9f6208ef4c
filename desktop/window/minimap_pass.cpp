#include "desktop/window/minimap_pass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "desktop/window/gl_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/vehicle/minimap.h"

namespace desktop {

namespace {

constexpr float kRadiusUi = 85.0f;   // UI pixels
constexpr float kMarginUi = 16.0f;
// Below the strip that HUDs keep along the top edge (the level's pause button sits there).
constexpr float kTopClearanceUi = 90.0f;
constexpr float kRangeMetres = 150.0f;
constexpr int kDiscSegments = 40;
constexpr float kMarkerUi = 6.0f;
constexpr float kArrowUi = 10.0f;
constexpr Rgba kRim{0.05f, 0.05f, 0.05f, 0.85f};
constexpr Rgba kDisc{0.16f, 0.22f, 0.18f, 0.75f};
constexpr Rgba kCheckPoint{1.0f, 0.85f, 0.1f, 1.0f};
constexpr Rgba kParkPlace{0.2f, 0.85f, 1.0f, 1.0f};
constexpr Rgba kTarget{1.0f, 0.25f, 0.2f, 1.0f};
constexpr Rgba kRoad{0.78f, 0.8f, 0.84f, 0.95f};
constexpr float kMinRoadUi = 3.0f;  // a narrow road stays visible
constexpr int kJointSegments = 8;

void draw_disc(GlRenderer& gl, engine::Vec2 centre, float radius, Rgba colour) {
    for (int i = 0; i < kDiscSegments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / kDiscSegments;
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / kDiscSegments;
        gl.draw_triangle(centre, centre + radius * engine::Vec2(std::cos(a0), std::sin(a0)),
                         centre + radius * engine::Vec2(std::cos(a1), std::sin(a1)), colour);
    }
}

void draw_road(GlRenderer& gl, engine::Vec2 centre, engine::Vec2 a, engine::Vec2 b, float width, float radius) {
    if (!clip_to_disc(a, b, radius - 0.5f * width)) return;
    const engine::Vec2 d = b - a;
    const float len = glm::length(d);
    if (len <= 0.0f) return;
    const engine::Vec2 n = engine::Vec2(-d.y, d.x) * (0.5f * width / len);
    gl.draw_quad({centre + a + n, centre + b + n, centre + b - n, centre + a - n}, kRoad);
    // A round start closes the gap where a piece meets the one before it at an angle.
    for (int i = 0; i < kJointSegments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / kJointSegments;
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / kJointSegments;
        const float r = 0.5f * width;
        gl.draw_triangle(centre + a, centre + a + r * engine::Vec2(std::cos(a0), std::sin(a0)),
                         centre + a + r * engine::Vec2(std::cos(a1), std::sin(a1)), kRoad);
    }
}

// Metres from the point to the segment a-b, on the ground.
float ground_distance(engine::Vec3 p, engine::Vec3 a, engine::Vec3 b) {
    const engine::Vec2 q(p.x - a.x, p.z - a.z), d(b.x - a.x, b.z - a.z);
    const float dd = glm::dot(d, d);
    const float t = dd > 0.0f ? std::clamp(glm::dot(q, d) / dd, 0.0f, 1.0f) : 0.0f;
    return glm::length(q - d * t);
}

void draw_diamond(GlRenderer& gl, engine::Vec2 c, float r, Rgba colour) {
    const engine::Vec2 top = c + engine::Vec2(0, -r), right = c + engine::Vec2(r, 0);
    const engine::Vec2 bottom = c + engine::Vec2(0, r), left = c + engine::Vec2(-r, 0);
    gl.draw_triangle(top, right, bottom, colour);
    gl.draw_triangle(top, bottom, left, colour);
}

}  // namespace

void draw_minimap(engine::Engine& engine, GlRenderer& gl, float ui_scale) {
    auto* map = engine.find_one<engine::Minimap_Component>();
    if (!map || !map->is_active_and_enabled()) return;
    const engine::MinimapView& view = map->view();
    if (!view.has_target) return;

    const float radius = kRadiusUi * ui_scale;
    const engine::Vec2 centre(static_cast<float>(gl.width()) - (kRadiusUi + kMarginUi) * ui_scale,
                              (kTopClearanceUi + kMarginUi + kRadiusUi) * ui_scale);
    draw_disc(gl, centre, radius + 3.0f * ui_scale, kRim);
    draw_disc(gl, centre, radius, kDisc);
    // Road ends are placed without the rim pull (a far end must not bend the piece): the piece is
    // cut at the rim instead. Pieces that do not reach the map are skipped first.
    const float px_per_metre = radius / kRangeMetres;
    for (const auto& road : view.roads) {
        if (ground_distance(view.target_position, road.from, road.to) > kRangeMetres + road.width) continue;
        const float far = 1e6f;  // no pull: the range is wider than any piece
        const engine::Vec2 a = minimap_point(view.target_position, view.target_heading_deg, road.from, far, far * px_per_metre);
        const engine::Vec2 b = minimap_point(view.target_position, view.target_heading_deg, road.to, far, far * px_per_metre);
        draw_road(gl, centre, a, b, std::max(kMinRoadUi * ui_scale, road.width * px_per_metre), radius);
    }
    for (const auto& m : view.markers) {
        const engine::Vec2 p =
            centre + minimap_point(view.target_position, view.target_heading_deg, m.position, kRangeMetres, radius);
        draw_diamond(gl, p, kMarkerUi * ui_scale,
                     m.kind == engine::MinimapMarker::Kind::CheckPoint ? kCheckPoint : kParkPlace);
    }
    // The map turns with the target, so the target always points up.
    const float a = kArrowUi * ui_scale;
    gl.draw_triangle(centre + engine::Vec2(0, -a), centre + engine::Vec2(0.7f * a, 0.7f * a),
                     centre + engine::Vec2(-0.7f * a, 0.7f * a), kTarget);
}

}  // namespace desktop
