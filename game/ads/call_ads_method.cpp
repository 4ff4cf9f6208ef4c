/*
 * Passes screen button presses on to the facade, which is looked up at each press, so no pointer
 * to it is kept. Only the reward handler also writes to the preference store.
 */
#include "game/ads/call_ads_method.h"

#include "engine/runtime/engine.h"
#include "engine/prefs/pref_store.h"
#include "game/ads/aio_ads_manager.h"
#include "game/progress/keys.h"

namespace game {

namespace {

// Must stay equal to the kind the facade compares with in AIO_RWD_VIDEO_SUCCESS, or the coins are
// not paid there.
constexpr int32_t kRewardKindCoins = 2;  // "RWD_VIDEO_CALL": 500 coins, paid by the facade

}  // namespace

void Call_ADS_Method::describe(engine::TypeInfo<Call_ADS_Method>& t) {
    t.handler("ADS_BannerAD_Show_Bottom", &Call_ADS_Method::ADS_BannerAD_Show_Bottom)
        .handler("ADS_BannerAD_Hide", &Call_ADS_Method::ADS_BannerAD_Hide)
        .handler("ADS_Admob_Int_Show", &Call_ADS_Method::ADS_Admob_Int_Show)
        .handler("ADS_Admob_Reward_Show", &Call_ADS_Method::ADS_Admob_Reward_Show)
        .handler("ADS_Chartboost_Int_Show", &Call_ADS_Method::ADS_Chartboost_Int_Show);
}

void Call_ADS_Method::start() { ADS_BannerAD_Show_Bottom(); }

void Call_ADS_Method::ADS_BannerAD_Show_Bottom() {
    if (auto* f = AIO_Ads_Manager::instance(engine())) f->AIO_Show_Banner();
}

void Call_ADS_Method::ADS_BannerAD_Hide() {
    if (auto* f = AIO_Ads_Manager::instance(engine())) f->AIO_Hide_Banner();
}

void Call_ADS_Method::ADS_Admob_Int_Show() {
    if (auto* f = AIO_Ads_Manager::instance(engine())) f->AIO_Show_INS();
}

void Call_ADS_Method::ADS_Admob_Reward_Show() {
    // Stored before the show, since the reward step reads it when the video finishes: on 2 it
    // resets the kind to 0 and adds 500 coins.
    keys::set(engine().prefs(), keys::RWD_VIDEO_CALL, kRewardKindCoins);
    if (auto* f = AIO_Ads_Manager::instance(engine())) f->AIO_Show_RWD();
}

void Call_ADS_Method::ADS_Chartboost_Int_Show() { ADS_Admob_Int_Show(); }

}  // namespace game
