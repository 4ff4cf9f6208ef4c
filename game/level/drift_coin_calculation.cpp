/*
 * Counts and pays drift coins in a routine that update() starts when a drift begins. update()
 * mirrors the stored DRIFT_START in Drift, and the routine tests Drift after each wait to learn
 * that the drift is over. Both use Drift_TMP: update() displays it, the routine raises, pays and
 * clears it.
 */
#include "game/level/drift_coin_calculation.h"


#include "engine/runtime/engine.h"
#include "engine/prefs/pref_store.h"
#include "game/level/level_support.h"
#include "game/level/play_area.h"
#include "game/progress/keys.h"

namespace game {

namespace {

constexpr float kCountStep = 0.1f;   // seconds of scaled game time per counted coin
constexpr float kPayoutWait = 1.0f;  // seconds after the drift ends
constexpr int32_t kDrifting = 1;

}  // namespace

void DriftCoin_Calculation::describe(engine::TypeInfo<DriftCoin_Calculation>& t) {
    t.field("TotalCoin_TXT", &DriftCoin_Calculation::TotalCoin_TXT)
        .field("DriftCoin_TXT", &DriftCoin_Calculation::DriftCoin_TXT)
        .field("DriftCoinAnim_Obj", &DriftCoin_Calculation::DriftCoinAnim_Obj);
}

void DriftCoin_Calculation::update() {
    auto& prefs = engine().prefs();
    if (auto* text = TotalCoin_TXT.get())
        text->set_text(format_coin_text(coin_text_, keys::get(prefs, keys::TOTAL_DRIFT_COIN)));
    if (auto* text = DriftCoin_TXT.get()) text->set_text(format_drift_text(drift_text_, Drift_TMP));

    if (keys::get(prefs, keys::DRIFT_START) == kDrifting) {
        // Drift remembers the last frame's state, so one drift starts one routine; without this
        // test each drifting frame would start another and the count would race.
        if (!Drift) {
            Drift = true;
            Drift_Coin_Animation();
        }
    } else {
        Drift = false;
    }
}

void DriftCoin_Calculation::Drift_Coin_Animation() { start_routine(Drift_Coin_Routine()); }

engine::Routine DriftCoin_Calculation::Drift_Coin_Routine() {
    // One step per 0.1 s while the drift goes on, then the payout.
    for (;;) {
        co_await engine::wait_seconds(kCountStep);
        // Counts before testing Drift, so the step in which the drift ends is paid too: a 0.35 s
        // drift counts at about 0.1, 0.2, 0.3 and 0.4 s and gives 4. The limit prevents signed
        // overflow.
        if (Drift_TMP < INT32_MAX) ++Drift_TMP;
        if (!Drift) break;
        set_shown(DriftCoinAnim_Obj, true);
    }
    co_await engine::wait_seconds(kPayoutWait);
    set_shown(DriftCoinAnim_Obj, false);
    keys::add(engine().prefs(), keys::TOTAL_DRIFT_COIN, Drift_TMP);
    PlayArea::add_run_coins(engine(), Drift_TMP);
    // Cleared once both totals have it, so an overlapping routine that finishes later pays only
    // what was counted since.
    Drift_TMP = 0;
}

}  // namespace game
