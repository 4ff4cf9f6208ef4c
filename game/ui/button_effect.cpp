/*
 * Eases the button's local scale each frame toward a target height that the pointer handlers
 * select through one flag.
 */
#include "game/ui/button_effect.h"

#include "engine/core/object.h"

namespace game {

namespace {
constexpr float kHeldHeight = 0.8f;
constexpr float kRestSize = 1.0f;
constexpr float kStepFraction = 0.05f;  // of the remaining gap, per rendered frame
}  // namespace

void Button_Effect::update() {
    auto& t = transform();
    const engine::Vec3 s = t.local_scale();
    const float height = Scaling ? kHeldHeight : kRestSize;
    // Held from rest, y goes 1.0, 0.99, 0.9805: the steps shrink and never pass the target.
    t.set_local_scale(engine::Vec3(s.x + (kRestSize - s.x) * kStepFraction, s.y + (height - s.y) * kStepFraction,
                                   s.z + (kRestSize - s.z) * kStepFraction));
}

}  // namespace game
