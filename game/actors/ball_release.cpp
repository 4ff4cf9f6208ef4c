/*
 * Sets balls moving on a collision by switching their bodies from kinematic to dynamic. Ball_Move
 * frees the object it sits on; Ball_Move_Start frees the balls in its list, and nothing at all if
 * the first entry is missing.
 */
#include "game/actors/ball_release.h"

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"

namespace game {

namespace {

// An object without a RigidBody is passed over silently.
void release(engine::GameObject& ball) {
    if (auto* body = ball.get_component<engine::RigidBody>()) body->set_kinematic(false);
}

}  // namespace

void Ball_Move::on_collision_enter(const engine::Collision&) { release(object()); }

void Ball_Move_Start::on_collision_enter(const engine::Collision&) {
    // The first ball is the plate's own: without it the plate releases nothing.
    if (Ball.empty() || !Ball.front().get()) {
        log_gap_once("its first ball entry is empty or missing; released none");
        return;
    }
    bool gap = false;
    for (const auto& ref : Ball) {
        if (engine::GameObject* ball = ref.get())
            release(*ball);
        else
            gap = true;
    }
    if (gap) log_gap_once("a later ball entry is empty or missing; released the others");
}

// Collisions can repeat, so each component logs only the first gap it meets, whichever kind that
// is.
void Ball_Move_Start::log_gap_once(const char* what) {
    if (gap_logged_) return;
    gap_logged_ = true;
    engine::log_line(fmt::format("Ball_Move_Start: \"{}\": {}", object().name(), what));
}

}  // namespace game
