/*
 * Two Routines steer what the per-frame update does: one keeps drawing a target yaw, the other
 * switches resting on and off. They meet in targetRotation and eatBool, which update reads to turn
 * and step the object.
 */
#include "game/actors/wanderers.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/runtime/engine.h"

namespace game {

namespace {

constexpr int32_t kFullTurn = 360;
constexpr int32_t kFirstWanderSeconds = 5;  // a rest comes after 5 to 9 whole seconds
constexpr int32_t kLastWanderSeconds = 9;
constexpr float kClipFadeSeconds = 0.3f;

}  // namespace

void Wanderer::on_create() {
    heading = static_cast<float>(engine().random().range_int(0, kFullTurn));
    transform().set_euler_angles(engine::Vec3(0.0f, heading, 0.0f));
    start_routine(NewHeading());
    // Without a rest clip this Routine does not run, so nothing sets eatBool and the walker keeps
    // moving.
    if (profile_.rest_clip) start_routine(changeAnimation());
}

void Wanderer::start() { eatBool = false; }

void Wanderer::update() {
    if (eatBool) return;
    engine::Transform& tr = transform();
    const float t = engine::clamp01(engine().time().delta * directionChangeInterval);
    const float yaw = tr.euler_angles().y;
    // With a frame time of 0.02 and an interval of 0.5 the share is 0.01, so a gap of 30 degrees
    // shrinks by 0.3. The difference is taken without wrapping.
    tr.set_euler_angles(engine::Vec3(0.0f, yaw + (targetRotation.y - yaw) * t, 0.0f));
    const engine::Vec3 axis = profile_.axis == WalkAxis::Forward ? tr.forward() : -tr.forward();
    tr.set_position(tr.position() + axis * speed);
}

void Wanderer::NewHeadingRoutine() {
    // A draw that falls in a rest is skipped, not postponed; the next chance comes one interval
    // later.
    if (eatBool) return;
    // Clamped, not wrapped: a heading of 350 with a change of 30 draws from 320 to 360.
    const float floor = std::clamp(heading - maxHeadingChange, 0.0f, static_cast<float>(kFullTurn));
    const float ceiling = std::clamp(heading + maxHeadingChange, 0.0f, static_cast<float>(kFullTurn));
    heading = engine().random().range_float(floor, ceiling);
    targetRotation = engine::Vec3(0.0f, heading, 0.0f);
}

engine::Routine Wanderer::NewHeading() {
    for (;;) {
        NewHeadingRoutine();
        co_await engine::wait_seconds(directionChangeInterval);
    }
}

engine::Routine Wanderer::changeAnimation() {
    for (;;) {
        // The upper bound is left out of the draw, hence the + 1.
        co_await engine::wait_seconds(
            static_cast<float>(engine().random().range_int(kFirstWanderSeconds, kLastWanderSeconds + 1)));
        eatBool = true;
        if (auto* anim = get_component<engine::Animation>()) anim->cross_fade(profile_.rest_clip, kClipFadeSeconds);
        co_await engine::wait_seconds(profile_.rest_seconds);
        eatBool = false;
        if (auto* anim = get_component<engine::Animation>()) anim->cross_fade(profile_.walk_clip, kClipFadeSeconds);
    }
}

}  // namespace game
