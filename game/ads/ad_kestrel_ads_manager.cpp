/*
 * Shows Kestrel interstitials and rewarded videos, each tied to its own placement id; banner
 * requests are turned down. Both placements are loaded at start, again as soon as one is shown,
 * and again after a completed show. try_show records a show in full_screen_adverts and, for
 * rewarded videos, in rewarded_views_; handle_show_complete and handle_show_failed work out from
 * the placement id which record to end. SDK callbacks may come on any thread and only post to
 * those handlers, which do all the work on the main thread.
 */
#include "game/ads/ad_kestrel_ads_manager.h"

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/runtime/main_thread.h"
#include "game/ads/ad_chains.h"
#include "game/ads/aio_ads_manager.h"
#include "game/ads/full_screen_adverts.h"
#include "game/ads/persistent_manager.h"
#include "game/ads/sdk_events.h"
#include "sdk/platform.h"

namespace game {

namespace {

using sdk::kestrel::InitializationError;
using sdk::kestrel::LoadError;
using sdk::kestrel::ShowCompletionState;
using sdk::kestrel::ShowError;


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
    // An object that fails to claim the instance never gets an SDK pointer, so InitializeAds and
    // try_show have no effect on it.
    if (!claim_instance(*this)) return;
    self_ = handle<AD_KestrelAds_Manager>();
    if (auto* p = sdk::platform(engine())) sdk_ = p->kestrel;
}

void AD_KestrelAds_Manager::start() { InitializeAds(); }

void AD_KestrelAds_Manager::on_destroy() {
    // The object is registered in three listener roles: initialization, load and show. All three
    // are dropped before anything else is torn down.
    if (sdk_) sdk_->forget(this, this, this);  // waits for a callback still running on them
    sdk_ = nullptr;
    // Has to run while the claim is still held, and only for the holder, so that a duplicate does
    // not erase the holder's records.
    if (is_instance(*this)) full_screen_adverts(engine()).forget(*this);
    release_instance(*this);
}

// Both loads are requested straight after initialize, without waiting for its result, which is
// only logged. As a registered operation this can be called again, and then it repeats all three
// requests.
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

// Anything but Rewarded maps to the interstitial id, Banner included, so callers rule out Banner
// first.
const std::string& AD_KestrelAds_Manager::placement(AdFormat format) const {
    return format == AdFormat::Rewarded ? _adUnitId_Reward : _adUnitId;
}

ShowResult AD_KestrelAds_Manager::try_show(AdFormat format) {
    // The order of the tests matters: Banner is refused before placement() could map it to the
    // interstitial id, and sdk_ is tested before it is used.
    if (format == AdFormat::Banner || !sdk_ || !sdk_->is_ready(placement(format))) return ShowResult::NotReady;
    sdk_->show(placement(format), this);
    if (format == AdFormat::Rewarded) rewarded_views_.shown();
    full_screen_adverts(engine()).opened(*this, format);
    // Asks for the next advert of the same placement at once, rather than waiting for this one to
    // close.
    load(placement(format));
    return ShowResult::Shown;
}

void AD_KestrelAds_Manager::reload(AdFormat format) {
    if (format != AdFormat::Banner) load(placement(format));
}

void AD_KestrelAds_Manager::KestrelADS_ShowInterstitialAd() { show_advert_from(engine(), AdFormat::Interstitial, *this); }
void AD_KestrelAds_Manager::KestrelADS_Show_RWD_VIDEO() { show_advert_from(engine(), AdFormat::Rewarded, *this); }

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

// A placement that matches neither id is logged and changes no record. No new load is requested
// here.
void AD_KestrelAds_Manager::handle_show_failed(sdk::ShortText placement, ShowError error, std::string_view message) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    if (placement == _adUnitId_Reward) {
        rewarded_views_.closed();  // nothing was on screen
        full_screen_adverts(engine()).closed(*this, AdFormat::Rewarded);
    } else if (placement == _adUnitId) {
        full_screen_adverts(engine()).closed(*this, AdFormat::Interstitial);
    }
    engine::log_line(fmt::format("Error showing Ad Unit {}: {} - {}", placement.view(), sdk::kestrel::error_name(error),
                                 message));
}

// The placement is compared letter for letter: "android_rewarded" is not the rewarded placement.
void AD_KestrelAds_Manager::handle_show_complete(sdk::ShortText placement, ShowCompletionState state) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    if (placement == _adUnitId_Reward && state == ShowCompletionState::Completed) {
        engine::log_line("Kestrel Ads Rewarded Ad Completed");
        if (!rewarded_views_.take())
            engine::log_line("Kestrel Ads: a second reward for one rewarded view is ignored");
        else if (auto* f = facade(engine()))
            f->AIO_RWD_VIDEO_SUCCESS();
        load(_adUnitId_Reward);
    } else {
        // A skipped rewarded video reloads the interstitial placement, not its own.
        load(_adUnitId);
    }
    // Comes after take() above, so the payment is claimed before the view is ended.
    if (placement == _adUnitId_Reward) rewarded_views_.closed();
    auto& screens = full_screen_adverts(engine());
    // Unlike in handle_show_failed, a placement that matches neither id counts as an interstitial
    // here.
    screens.closed(*this, placement == _adUnitId_Reward ? AdFormat::Rewarded : AdFormat::Interstitial);
    // Any completion counts as a full-screen advert that has just closed, even one this adapter
    // did not see open.
    screens.just_closed = true;
    // Reached after every completion, paid, skipped or interstitial, but not after a failed show.
    if (auto* f = facade(engine())) f->BT_Show_App_Promotion();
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
