#include "game/ads/ad_kestrel_ads_manager.h"

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "game/ads/ad_chartboost_ads_manager.h"
#include "game/ads/ad_google_ads_manager.h"
#include "game/ads/aio_ads_manager.h"
#include "game/ads/persistent_manager.h"
#include "game/ads/sdk_events.h"
#include "sdk/platform.h"

namespace game {

namespace {

using sdk::kestrel::InitializationError;
using sdk::kestrel::LoadError;
using sdk::kestrel::ShowCompletionState;
using sdk::kestrel::ShowError;

constexpr uint64_t kRewardedView = 1;

AIO_Ads_Manager* facade(engine::Engine& e) { return AIO_Ads_Manager::instance(e); }

}  // namespace

void AD_KestrelAds_Manager::describe(engine::TypeInfo<AD_KestrelAds_Manager>& t) {
    t.field("_testMode", &AD_KestrelAds_Manager::_testMode)
        .field("_enablePerPlacementMode", &AD_KestrelAds_Manager::_enablePerPlacementMode)
        .field("KestrelAds_gameId", &AD_KestrelAds_Manager::KestrelAds_gameId)
        .field("_adUnitId", &AD_KestrelAds_Manager::_adUnitId)
        .field("_adUnitId_Reward", &AD_KestrelAds_Manager::_adUnitId_Reward)
        .operation("InitializeAds", &AD_KestrelAds_Manager::InitializeAds)
        .operation("KestrelADS_ShowInterstitialAd", &AD_KestrelAds_Manager::KestrelADS_ShowInterstitialAd)
        .operation("KestrelADS_Show_RWD_VIDEO", &AD_KestrelAds_Manager::KestrelADS_Show_RWD_VIDEO);
}

// ---- lifecycle ----

void AD_KestrelAds_Manager::on_create() {
    if (!claim_instance(*this)) return;
    self_ = handle<AD_KestrelAds_Manager>();
    if (auto* p = sdk::platform(engine())) sdk_ = p->kestrel;
}

void AD_KestrelAds_Manager::start() { InitializeAds(); }

void AD_KestrelAds_Manager::on_destroy() {
    if (sdk_) sdk_->forget(this, this, this);  // waits for a callback still running on them
    sdk_ = nullptr;
    release_instance(*this);
}

void AD_KestrelAds_Manager::InitializeAds() {
    if (!sdk_) return;
    sdk_->initialize(KestrelAds_gameId, _testMode, _enablePerPlacementMode, this);
    load(_adUnitId);
    load(_adUnitId_Reward);
}

// ---- show ----

void AD_KestrelAds_Manager::load(const std::string& placement) {
    if (sdk_) sdk_->load(placement, this);
}

void AD_KestrelAds_Manager::show(const std::string& placement, bool rewarded) {
    if (sdk_ && sdk_->is_ready(placement)) {
        sdk_->show(placement, this);
        if (rewarded) rewarded_views_.shown(kRewardedView);
        load(placement);
        return;
    }
    load(placement);
    if (auto* next = AD_ChartboostAds_Manager::instance(engine())) {
        if (rewarded)
            next->CB_Show_RewardVideo();
        else
            next->CB_Show_Int();
    }
}

void AD_KestrelAds_Manager::KestrelADS_ShowInterstitialAd() { show(_adUnitId, false); }
void AD_KestrelAds_Manager::KestrelADS_Show_RWD_VIDEO() { show(_adUnitId_Reward, true); }

// ---- SDK events, on the main thread ----

void AD_KestrelAds_Manager::handle_initialization(bool failed, InitializationError error, std::string_view message) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    if (!failed)
        engine::log_line("Kestrel Ads initialization complete.");
    else
        engine::log_line(fmt::format("Kestrel Ads Initialization Failed: {} - {}", sdk::kestrel::error_name(error), message));
}

void AD_KestrelAds_Manager::handle_load_failed(sdk::ShortText placement, LoadError error, std::string_view message) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    engine::log_line(fmt::format("Error loading Ad Unit: {} - {} - {}", placement.view(), sdk::kestrel::error_name(error),
                                 message));
}

void AD_KestrelAds_Manager::handle_show_failed(sdk::ShortText placement, ShowError error, std::string_view message) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    if (placement == _adUnitId_Reward) rewarded_views_.take(kRewardedView);  // nothing was on screen
    engine::log_line(fmt::format("Error showing Ad Unit {}: {} - {}", placement.view(), sdk::kestrel::error_name(error),
                                 message));
}

// The placement is compared letter for letter: "android_rewarded" is not the rewarded placement.
void AD_KestrelAds_Manager::handle_show_complete(sdk::ShortText placement, ShowCompletionState state) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    if (placement == _adUnitId_Reward && state == ShowCompletionState::Completed) {
        engine::log_line("Kestrel Ads Rewarded Ad Completed");
        if (!rewarded_views_.take(kRewardedView))
            engine::log_line("Kestrel Ads: a second reward for one rewarded view is ignored");
        else if (auto* f = facade(engine()))
            f->AIO_RWD_VIDEO_SUCCESS();
        load(_adUnitId_Reward);
    } else {
        // A skipped rewarded video reloads the interstitial placement, not its own.
        load(_adUnitId);
    }
    if (auto* f = facade(engine())) f->BT_Show_App_Promotion();
    if (auto* admob = AD_GoogleAds_Manager::instance(engine())) admob->rewardClose = true;
}

// ---- SDK callbacks, any thread ----

void AD_KestrelAds_Manager::on_initialization_complete() {
    post_to_main_thread(self_, [](AD_KestrelAds_Manager& a) { a.handle_initialization(false, {}, {}); });
}
void AD_KestrelAds_Manager::on_initialization_failed(InitializationError e, std::string_view m) {
    post_to_main_thread(self_, [e, m](AD_KestrelAds_Manager& a) { a.handle_initialization(true, e, m); });
}
void AD_KestrelAds_Manager::on_ads_failed_to_load(sdk::ShortText p, LoadError e, std::string_view m) {
    post_to_main_thread(self_, [p, e, m](AD_KestrelAds_Manager& a) { a.handle_load_failed(p, e, m); });
}
void AD_KestrelAds_Manager::on_show_failure(sdk::ShortText p, ShowError e, std::string_view m) {
    post_to_main_thread(self_, [p, e, m](AD_KestrelAds_Manager& a) { a.handle_show_failed(p, e, m); });
}
void AD_KestrelAds_Manager::on_show_complete(sdk::ShortText p, ShowCompletionState s) {
    post_to_main_thread(self_, [p, s](AD_KestrelAds_Manager& a) { a.handle_show_complete(p, s); });
}

}  // namespace game
