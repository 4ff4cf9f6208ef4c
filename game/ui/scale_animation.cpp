/*
 * Delay_Scale flips Scaling on a timer, and update eases the scale toward the size that flag
 * selects.
 */
#include "game/ui/scale_animation.h"

#include "engine/core/object.h"

namespace game {

namespace {
constexpr float kSwollenSize = 1.2f;
constexpr float kRestSize = 1.0f;
constexpr float kStepFraction = 0.05f;      // of the remaining gap, per rendered frame
constexpr float kHalfPulseSeconds = 0.4f;   // scaled game time
}  // namespace

void Scale_Animation::on_enable() { start_routine(Delay_Scale()); }

void Scale_Animation::start() {
    Start_Stop = true;
    Scale_Ani_Start();
}

void Scale_Animation::Scale_Ani_Start() {
    if (!Start_Stop) return;
    Start_Stop = false;
    start_routine(Delay_Scale());
}

void Scale_Animation::Scale_Ani_Stop() {
    Start_Stop = true;
    stop_all_routines();
    // A routine stopped mid-swell would leave this true and the element large.
    Scaling = false;
}

void Scale_Animation::update() {
    auto& t = transform();
    const engine::Vec3 s = t.local_scale();
    // At 60 frames per second a half pulse is about 24 steps and closes 1 - 0.95^24 = 71 % of the
    // gap, so from rest the first peak is near 1.14, not 1.2.
    const float target = Scaling ? kSwollenSize : kRestSize;
    t.set_local_scale(s + (engine::Vec3(target) - s) * kStepFraction);
}

engine::Routine Scale_Animation::Delay_Scale() {
    Scaling = true;
    co_await engine::wait_seconds(kHalfPulseSeconds);
    Scaling = false;
    co_await engine::wait_seconds(kHalfPulseSeconds);
    start_routine(Delay_Scale());
}

}  // namespace game
