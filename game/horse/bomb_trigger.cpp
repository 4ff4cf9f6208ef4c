/*
 * Counts entries of player-tagged objects in the saved preferences and raises a flag that this
 * class does not lower again.
 */
#include "game/horse/bomb_trigger.h"

#include <string_view>

#include "engine/runtime/engine.h"
#include "engine/physics/collider.h"
#include "game/progress/keys.h"

namespace game {

namespace {

constexpr std::string_view kPlayerTag = "Player";

}  // namespace

void BombTrigger::on_trigger_enter(engine::Collider& other) {
    if (!other.object().compare_tag(kPlayerTag)) return;
    keys::add(engine().prefs(), keys::Bomb, 1);
    IsBomb = true;
}

}  // namespace game
