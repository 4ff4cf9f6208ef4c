/*
 * Places the camera behind and above the followed object and aims it ahead of that object. Each
 * update settles whom to follow, eases a stored level heading toward the object's own, then eases
 * the position toward a point derived from that heading. The first placement after finding a
 * vehicle jumps straight there.
 */
#include "engine/vehicle/chase_camera.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/runtime/engine.h"
#include "engine/scene/registry.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

void ChaseCamera::describe(TypeInfo<ChaseCamera>& t) {
    t.field("target", &ChaseCamera::target)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("look_ahead", &ChaseCamera::look_ahead)
        .field("look_height", &ChaseCamera::look_height)
        .field("follow_rate", &ChaseCamera::follow_rate);
}

GameObject* ChaseCamera::followed() const {
    if (GameObject* t = target.get()) return t;
    return found_.get();
}

void ChaseCamera::update() {
    if (!target && !found_) {
        scratch_.clear();
        engine().find_all(scratch_);
        for (auto* v : scratch_)
            if (v->is_player_controlled() && v->is_active_and_enabled()) {
                found_ = v->object().handle();
                // Makes k 1 below, so the camera does not glide across the level to a new truck.
                placed_ = false;
                break;
            }
    }
    GameObject* t = followed();
    if (!t) return;
    const Transform& tt = t->transform();
    Vec3 f = tt.forward();
    f.y = 0.0f;
    if (glm::length(f) > 1e-4f) f = glm::normalize(f);
    else f = heading_;
    // The share covered depends on elapsed time, not frame count: rate 4 over 0.1 s closes about
    // 33% of the gap.
    const float k = placed_ ? 1.0f - std::exp(-follow_rate * engine().time().delta) : 1.0f;
    // The heading is smoothed too, so a spinning truck does not whip the camera round.
    const Vec3 h = heading_ + (f - heading_) * k;
    // Opposite headings can blend to nearly zero, which cannot be normalised.
    heading_ = glm::length(h) > 1e-4f ? glm::normalize(h) : f;
    const Vec3 up(0.0f, 1.0f, 0.0f);
    const Vec3 wanted = tt.position() - heading_ * distance + up * height;
    const Vec3 pos = placed_ ? lerp(transform().position(), wanted, k) : wanted;
    transform().set_position(pos);
    transform().look_at(tt.position() + heading_ * look_ahead + up * look_height);
    placed_ = true;
}

}  // namespace engine
