/*
 * Sends solid collisions and trigger entries through one method, contact, so both kinds follow the
 * same rule: remove a ball, fail the run for anything else.
 */
#include "game/level/over_collision.h"

#include <string_view>

#include "engine/runtime/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/level/fail_cause.h"
#include "game/level/play_area.h"

namespace game {

namespace {

constexpr std::string_view kBallTag = "BALL";

}  // namespace

void Over_Collision::on_collision_enter(const engine::Collision& collision) {
    // The reference may be empty; such a collision neither removes nor fails anything.
    if (auto* other = collision.game_object.get()) contact(*other);
}

void Over_Collision::on_trigger_enter(engine::Collider& other) { contact(other.object()); }

void Over_Collision::contact(engine::GameObject& other) {
    if (other.compare_tag(kBallTag))
        engine().destroy(other);
    else
        Fail_Cause::raise(engine(), object(), FailCause::Hazard);
}

}  // namespace game
