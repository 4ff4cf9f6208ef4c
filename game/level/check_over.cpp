/*
 * Turns a trigger entry into a level failure by handing it to Fail_Cause::raise, which keeps the
 * first failure of a run and ignores later ones.
 */
#include "game/level/check_over.h"

#include <string_view>

#include "engine/runtime/engine.h"
#include "engine/physics/collider.h"
#include "engine/prefs/pref_store.h"
#include "game/level/fail_cause.h"
#include "game/level/play_area.h"
#include "game/progress/keys.h"

namespace game {

namespace {

constexpr int32_t kLevelMode = 2;
constexpr std::string_view kPlayerTag = "Player";
constexpr std::string_view kGameOverTag = "GameOver";

}  // namespace

void Check_Over::on_trigger_enter(engine::Collider& other) {
    if (keys::get(engine().prefs(), keys::MODE_TYPE) != kLevelMode) return;
    // Drop is only the fallback: a Fail_Cause on this object that says "water" records Water
    // instead.
    if (other.object().compare_tag(kPlayerTag) && object().compare_tag(kGameOverTag))
        Fail_Cause::raise(engine(), object(), FailCause::Drop);
}

}  // namespace game
