/*
 * Hands a truck's fall outside the level mode to PlayArea, which does the repositioning. Each
 * entry passes the mode, tag and controller checks in turn, and the first that fails ends it;
 * nothing is kept between entries.
 */
#include "game/level/fall_reset.h"

#include <cstdint>
#include <string_view>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/prefs/pref_store.h"
#include "game/level/play_area.h"
#include "game/progress/keys.h"

namespace game {

namespace {

constexpr int32_t kLevelMode = 2;
constexpr std::string_view kPlayerTag = "Player";

}  // namespace

void Fall_Reset::on_trigger_enter(engine::Collider& other) {
    // Any stored mode other than 2 goes on from here, 0 included.
    if (keys::get(engine().prefs(), keys::MODE_TYPE) == kLevelMode) return;
    if (!other.object().compare_tag(kPlayerTag)) return;
    auto* controller = engine().find_one<PlayArea>();
    if (!controller) {
        engine::log_line("Fall_Reset: no PlayArea in the scene; the truck is not put back");
        return;
    }
    controller->RESET_CAR_Unlimited();
}

}  // namespace game
