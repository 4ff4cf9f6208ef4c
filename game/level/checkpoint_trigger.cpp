/*
 * Reports the player's arrival through a flag in the chain's shared state instead of calling the
 * chain, so checkpoints are not hidden or destroyed from inside the trigger callback.
 */
#include "game/level/checkpoint_trigger.h"

#include <string_view>

#include "engine/runtime/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/template.h"
#include "game/level/checkpoint_plus.h"

namespace game {

namespace {

constexpr std::string_view kPlayerTag = "Player";
constexpr std::string_view kCoinFountain = "MoneyCoinFountain";

}  // namespace

void CheckPoint_Trigger::on_create() { engine().load_template(kCoinFountain); }

void CheckPoint_Trigger::on_trigger_enter(engine::Collider& other) {
    if (!other.object().compare_tag(kPlayerTag)) return;
    CheckPoint_PLUS::state(engine()).Change_POINT = 1;
    // The flag is already set here, so a template that cannot be loaded costs only the effect and
    // the chain still advances.
    if (auto fountain = engine().load_template(kCoinFountain))
        engine().spawn(*fountain, transform().position(), transform().rotation());
}

}  // namespace game
