#include "game/actors/ball_release.h"

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"

namespace game {

namespace {

void release(engine::GameObject& ball) {
    if (auto* body = ball.get_component<engine::RigidBody>()) body->set_kinematic(false);
}

}  // namespace

void Ball_Move::on_collision_enter(const engine::Collision&) { release(object()); }

void Ball_Move_Start::on_collision_enter(const engine::Collision&) {
    bool gap = Ball.empty();
    for (const auto& ref : Ball) {
        if (engine::GameObject* ball = ref.get())
            release(*ball);
        else
            gap = true;
    }
    if (gap && !gap_logged_) {
        gap_logged_ = true;
        engine::log_line(fmt::format("Ball_Move_Start: \"{}\" has an empty or missing ball entry; released the others",
                                     object().name()));
    }
}

}  // namespace game
