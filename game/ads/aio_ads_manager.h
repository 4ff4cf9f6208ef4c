#pragma once
// AIO_Ads_Manager: the one object through which the game asks for adverts, and the place where
// a finished rewarded video is paid.
//
// Persistent: the first facade keeps its object across scene loads and becomes its engine's `instance`;
// later copies destroy their object when created. Screens never hold it: they reach it through
// `instance` (game::request_advert) and skip the call when it is empty.
//
// Every request goes down its format's network chain (ad_chains.h); the banner and interstitial requests wait 0.2 s of scaled game time in a Routine of their own on
// this (surviving) object, so a scene change during the wait does not lose them.
//
// The reward kind pending for the next finished video lives in the store ("RWD_VIDEO_CALL"):
// 2 is paid here at once (500 coins); 1 is handed to the sound manager's per-frame pickup
// through "VIDEO_COMPLETED_CHK". Main thread only; a report that arrives on another thread is
// moved to the main thread before anything is paid.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"
#include "game/run_state.h"

namespace game {

class AIO_Ads_Manager : public engine::Component {
public:
    // The live facade; empty until the first one is created, and again once it is gone.
    static AIO_Ads_Manager* instance(engine::Engine& e) { return live_instance<AIO_Ads_Manager>(e); }

    engine::ObjectRef Banner_Canvas_Obj;               // shown while a banner is up
    std::vector<engine::ObjectRef> ADS_Canvas_Obj;     // the in-house promotion panels
    std::string Promotion_URL;                         // opened by a tap on a promotion panel

    void AIO_Show_Banner();
    void AIO_Hide_Banner();
    void AIO_Show_INS();
    void AIO_Show_RWD();
    // The reward step: every adapter calls it once its rewarded video counts as finished.
    void AIO_RWD_VIDEO_SUCCESS();
    void Show_Baanner_Canvas_Object();
    void BT_Show_App_Promotion();
    void BT_ADS_CLIK();

    static void describe(engine::TypeInfo<AIO_Ads_Manager>& t);

protected:
    void on_create() override;
    void on_destroy() override;

private:
    engine::Routine Show_Banner_After_Wait();
    engine::Routine Show_INS_After_Wait();
};

}  // namespace game
