/*
 * Turns the stick position held in HorseAnim into a heading and a body velocity. While the body is
 * dynamic, update rewrites both each frame, so a horizontal speed set elsewhere lasts only until
 * then; the vertical speed is passed through, which lets gravity and Jump take effect. yaw_ is the
 * master copy of the heading, loaded in on_enable.
 */
#include "game/horse/horse_move.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/engine.h"
#include "engine/physics/rigid_body.h"
#include "game/horse/horse_anim.h"
#include "game/horse/horse_stick.h"

namespace game {

namespace {

// Sideways push below this is noise of a resting finger, not a turn.
constexpr float kTurnDeadZone = 0.08f;
// Vertical speed (m/s) under which the horse counts as standing on the ground for a jump.
constexpr float kGroundedSpeed = 0.3f;

}  // namespace

float HorseMove::target_speed() const {
    const auto* anim = get_component<HorseAnim>();
    if (!anim) return 0.0f;
    const float y = anim->JoystickPosition.y;
    switch (HorseAnim::gait_for(y)) {
        case Gait::Run: return run_speed;
        case Gait::Walk: return y < HorseAnim::kRestLow ? -back_speed : walk_speed;
        case Gait::Idle: break;
    }
    return 0.0f;
}

void HorseMove::on_enable() {
    auto* other = partner.get();
    auto* other_move = other ? other->get_component<HorseMove>() : nullptr;
    // ridden_ stays set once a horse has been on, so the first horse, whose partner has not been
    // ridden, keeps its scene place.
    if (other_move && other_move->ridden_) {
        transform().set_position_and_rotation(other->transform().position(), other->transform().rotation());
        if (auto* body = get_component<engine::RigidBody>()) body->set_velocity(engine::Vec3(0.0f));
    }
    // Read after the pose is copied; otherwise the next update would turn the horse back to its
    // old heading.
    yaw_ = transform().euler_angles().y;
    ridden_ = true;
}

void HorseMove::update() {
    auto* body = get_component<engine::RigidBody>();
    auto* anim = get_component<HorseAnim>();
    if (!body || !anim || body->is_kinematic) return;
    const float dt = engine().time().delta;
    const float side = std::clamp((anim->JoystickPosition.x - HorseStick::kCentre) / HorseStick::kReach, -1.0f, 1.0f);
    // At x = 135 side is 1, so a 0.02 s frame turns 2.2 degrees; x = 93 gives 0.067, inside the
    // dead zone. fmod keeps the angle small over long rides.
    if (std::fabs(side) > kTurnDeadZone) yaw_ = std::fmod(yaw_ + side * turn_rate * dt, 360.0f);
    transform().set_rotation(engine::euler_to_quat(engine::Vec3(0.0f, yaw_, 0.0f)));
    const engine::Vec3 v = body->velocity();
    const engine::Vec3 ground = transform().forward() * target_speed();
    body->set_velocity(engine::Vec3(ground.x, v.y, ground.z));
    body->set_angular_velocity(engine::Vec3(0.0f));
}

void HorseMove::Jump() {
    auto* body = get_component<engine::RigidBody>();
    // A button can still call this after MissionEnd has switched the component off.
    if (!body || body->is_kinematic || !is_active_and_enabled()) return;
    const engine::Vec3 v = body->velocity();
    if (std::fabs(v.y) < kGroundedSpeed) body->set_velocity(engine::Vec3(v.x, jump_speed, v.z));
}

}  // namespace game
