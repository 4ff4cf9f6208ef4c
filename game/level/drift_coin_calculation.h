#pragma once
// DriftCoin_Calculation: the HUD's coin balance and drift count. While the store's "DRIFT_START"
// reads 1 the count grows by one every 0.1 s of scaled game time and the coin animation shows;
// 1 s after the drift ends the count is added to "TOTAL_DRIFT_COIN" and starts again from 0.
// A count not yet paid when the scene is left is lost with the scene.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "game/level/hud_text.h"

namespace game {

class DriftCoin_Calculation : public engine::Component {
public:
    engine::ComponentRef<engine::Text> TotalCoin_TXT;
    engine::ComponentRef<engine::Text> DriftCoin_TXT;
    engine::ObjectRef DriftCoinAnim_Obj;

    static void describe(engine::TypeInfo<DriftCoin_Calculation>& t);

protected:
    void start() override { Drift_TMP = 0; }
    void update() override;

private:
    void Drift_Coin_Animation();
    engine::Routine Drift_Coin_Routine();

    // Count not yet paid. Shared by overlapping Routines: a drift that begins during a payout
    // wait joins the amount being paid.
    int32_t Drift_TMP = 0;
    bool Drift = false;
    HudBuffer coin_text_{};
    HudBuffer drift_text_{};
};

}  // namespace game
