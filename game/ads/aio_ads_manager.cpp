#include "game/ads/aio_ads_manager.h"

#include "engine/app/app_services.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/pref_store.h"
#include "game/ads/ad_chains.h"
#include "game/ads/ad_fbads_manager.h"
#include "game/ads/ad_google_ads_manager.h"
#include "game/ads/ad_ironsource_ads_manager.h"
#include "engine/runtime/main_thread.h"
#include "game/ads/full_screen_adverts.h"
#include "game/ads/persistent_manager.h"
#include "game/progress/keys.h"
#include "game/random_streams.h"

namespace game {

namespace {

constexpr float kRequestDelaySeconds = 0.2f;  // scaled game time before a banner or interstitial request
constexpr int32_t kRewardCoins = 2;           // "RWD_VIDEO_CALL" kind paid here
constexpr int32_t kRewardCoinsAmount = 500;

}  // namespace

void AIO_Ads_Manager::describe(engine::TypeInfo<AIO_Ads_Manager>& t) {
    t.field("Banner_Canvas_Obj", &AIO_Ads_Manager::Banner_Canvas_Obj)
        .field("ADS_Canvas_Obj", &AIO_Ads_Manager::ADS_Canvas_Obj)
        .field("Promotion_URL", &AIO_Ads_Manager::Promotion_URL)
        .handler("AIO_Show_Banner", &AIO_Ads_Manager::AIO_Show_Banner)
        .handler("AIO_Hide_Banner", &AIO_Ads_Manager::AIO_Hide_Banner)
        .handler("AIO_Show_INS", &AIO_Ads_Manager::AIO_Show_INS)
        .handler("AIO_Show_RWD", &AIO_Ads_Manager::AIO_Show_RWD)
        .handler("AIO_RWD_VIDEO_SUCCESS", &AIO_Ads_Manager::AIO_RWD_VIDEO_SUCCESS)
        .handler("Show_Baanner_Canvas_Object", &AIO_Ads_Manager::Show_Baanner_Canvas_Object)
        .handler("BT_Show_App_Promotion", &AIO_Ads_Manager::BT_Show_App_Promotion)
        .handler("BT_ADS_CLIK", &AIO_Ads_Manager::BT_ADS_CLIK);
}

void AIO_Ads_Manager::on_create() { claim_instance(*this); }
void AIO_Ads_Manager::on_destroy() { release_instance(*this); }

// ---- requests ----

void AIO_Ads_Manager::AIO_Show_Banner() { start_routine(Show_Banner_After_Wait()); }

engine::Routine AIO_Ads_Manager::Show_Banner_After_Wait() {
    co_await engine::wait_seconds(kRequestDelaySeconds);
    engine::log_line("Call_ Show Banner");
    show_advert(engine(), AdFormat::Banner);
}

void AIO_Ads_Manager::AIO_Show_INS() { start_routine(Show_INS_After_Wait()); }

engine::Routine AIO_Ads_Manager::Show_INS_After_Wait() {
    co_await engine::wait_seconds(kRequestDelaySeconds);
    show_advert(engine(), AdFormat::Interstitial);
}

void AIO_Ads_Manager::AIO_Show_RWD() { show_advert(engine(), AdFormat::Rewarded); }

// A show Routine still waiting is not stopped: its banner comes up after the hide.
void AIO_Ads_Manager::AIO_Hide_Banner() {
    engine::log_line("Call_ Hide Banner");
    if (auto* o = Banner_Canvas_Obj.get()) o->set_active(false);
    if (auto* admob = AD_GoogleAds_Manager::instance(engine())) admob->Hide_Banner_ADS();
    if (auto* iron = AD_IronSourceAds_Manager::instance(engine())) iron->HideBanner_ADS();
    if (auto* fb = AD_FBAds_Manager::instance(engine())) fb->HideBanner_ADS();
}

// ---- the reward step ----

void AIO_Ads_Manager::AIO_RWD_VIDEO_SUCCESS() {
    // The store's read-modify-write steps are safe only because they never interleave.
    HAULER_ASSERT_MAIN_THREAD(engine());
    auto& prefs = engine().prefs();
    keys::add(prefs, keys::REWARD_VALUE, 1);
    if (keys::get(prefs, keys::RWD_VIDEO_CALL) == kRewardCoins) {
        keys::set(prefs, keys::RWD_VIDEO_CALL, 0);
        keys::add(prefs, keys::TOTAL_DRIFT_COIN, kRewardCoinsAmount);
    } else {
        keys::set(prefs, keys::VIDEO_COMPLETED_CHK, 1);
    }
    // The paid view is over, or about to be: coming back from it shows no app-open advert.
    full_screen_adverts(engine()).just_closed = true;
}

// ---- presentation ----

void AIO_Ads_Manager::Show_Baanner_Canvas_Object() {
    if (auto* o = Banner_Canvas_Obj.get()) o->set_active(true);
}

void AIO_Ads_Manager::BT_Show_App_Promotion() {
    const auto n = static_cast<int32_t>(ADS_Canvas_Obj.size());
    if (n == 0) return;
    for (const auto& panel : ADS_Canvas_Obj)
        if (auto* o = panel.get()) o->set_active(false);
    const auto pick = static_cast<size_t>(random_stream(engine(), RandomStream::Adverts).range_int(0, n));
    if (auto* o = ADS_Canvas_Obj[pick].get()) o->set_active(true);
}

// The opener refuses anything but an http or https address, so a scene cannot make a panel
// start a program or open a local file.
void AIO_Ads_Manager::BT_ADS_CLIK() {
    engine().app().open_url(Promotion_URL);
    // The whole list is hidden, not just the tapped panel, and whether or not the address was
    // opened.
    for (const auto& panel : ADS_Canvas_Obj)
        if (auto* o = panel.get()) o->set_active(false);
}

}  // namespace game
