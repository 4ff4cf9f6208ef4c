/*
 * Runs banners, interstitials, rewarded videos and app-open adverts through the AdMob SDK. The
 * first three are shown on request through try_show, while app-open adverts are offered once
 * shortly after start and again when the application regains focus. SDK callbacks may arrive on
 * any thread and are posted to handlers on the main thread, which compare advert ids so that
 * events of replaced adverts do not disturb the current state. Closing an interstitial or rewarded
 * video refills what is missing and raises two flags that keep the returning focus from opening an
 * app-open advert on top.
 */
#include "game/ads/ad_google_ads_manager.h"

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

using namespace sdk::admob;

// The preload runs 0.5 s after start and the app-open attempt at 1.0 s, so the preloaded advert
// has about half a second to arrive before the attempt.
constexpr float kPreloadDelaySeconds = 0.5f;
constexpr float kOpenAdDelaySeconds = 1.0f;
// The limit is exclusive: an advert aged exactly 4.0 hours is no longer offered.
constexpr double kOpenAdMaxAgeHours = 4.0;
constexpr double kSecondsPerHour = 3600.0;
constexpr const char* kSimulatorDevice = "SIMULATOR";
constexpr const char* kRequestKeyword = "kestrel-admob-sample";

const char* yes_no(bool b) { return b ? "True" : "False"; }

// Banners, interstitials and rewarded adverts carry one keyword.
AdRequest CreateAdRequest() { return AdRequest{{kRequestKeyword}}; }

AIO_Ads_Manager* facade(engine::Engine& e) { return AIO_Ads_Manager::instance(e); }

}  // namespace

void AD_GoogleAds_Manager::describe(engine::TypeInfo<AD_GoogleAds_Manager>& t) {
    t.field("adUnitId_Banner", &AD_GoogleAds_Manager::adUnitId_Banner)
        .field("adUnitId_INST", &AD_GoogleAds_Manager::adUnitId_INST)
        .field("adUnitId_RWD_Video", &AD_GoogleAds_Manager::adUnitId_RWD_Video)
        .field("adUnitId_AppOpen", &AD_GoogleAds_Manager::adUnitId_AppOpen)
        .field("testDeviceId", &AD_GoogleAds_Manager::testDeviceId)
        .field("IS_Banner_Loaded", &AD_GoogleAds_Manager::IS_Banner_Loaded)
        .field("IS_Video_Loaded", &AD_GoogleAds_Manager::IS_Video_Loaded)
        .field("currentTime", &AD_GoogleAds_Manager::currentTime)
        .field("interClose", &AD_GoogleAds_Manager::interClose)
        .field("rewardClose", &AD_GoogleAds_Manager::rewardClose)
        .field("isShowingAd", &AD_GoogleAds_Manager::isShowingAd)
        .operation("Show_Banner_ADS", &AD_GoogleAds_Manager::Show_Banner_ADS)
        .operation("ShowInterstitialAd", &AD_GoogleAds_Manager::ShowInterstitialAd)
        .operation("ShowRewardedAd", &AD_GoogleAds_Manager::ShowRewardedAd)
        .operation("Hide_Banner_ADS", &AD_GoogleAds_Manager::Hide_Banner_ADS)
        .operation("DestroyBannerAd", &AD_GoogleAds_Manager::DestroyBannerAd)
        .operation("DestroyInterstitialAd", &AD_GoogleAds_Manager::DestroyInterstitialAd)
        .operation("LoadAd", &AD_GoogleAds_Manager::LoadAd);
}

// ---- lifecycle ----

void AD_GoogleAds_Manager::on_create() {
    // An instance that fails the claim never becomes the SDK's listener and keeps a null sdk_, so
    // its requests end early.
    if (!claim_instance(*this)) return;
    self_ = handle<AD_GoogleAds_Manager>();
    if (auto* p = sdk::platform(engine())) sdk_ = p->admob;
    // One listener serves all adverts here, unlike a listener per advert. self_ must be set first,
    // because a callback on another thread posts through it.
    if (sdk_) sdk_->set_listener(this);
}

void AD_GoogleAds_Manager::on_destroy() {
    if (sdk_) sdk_->set_listener(nullptr);  // waits for a callback still running on this listener
    // Cleared only after the listener is detached, because on_initialization_complete reads sdk_
    // from the SDK's thread.
    sdk_ = nullptr;
    // A duplicate must not withdraw the entries of the instance that holds the claim.
    if (is_instance(*this)) full_screen_adverts(engine()).forget(*this);
    release_instance(*this);
}

void AD_GoogleAds_Manager::start() {
    if (sdk_) {
        sdk_->set_ios_app_pause_on_background(true);
        RequestConfiguration config;
        config.tag_for_child_directed_treatment = TagForChildDirectedTreatment::Unspecified;
        config.test_device_ids = {kSimulatorDevice, testDeviceId};
        // Set before initialize(), so that the child-treatment tag and test devices are in place
        // before the first advert request.
        sdk_->set_request_configuration(config);
        sdk_->initialize();
    }
    start_routine(Preload());
    // A second app-open request besides the preload's: whichever completes last is held.
    LoadAd();
    start_routine(DelayShowOpenAds());
}

// Fills the interstitial and rewarded slots once. Later refills come from Call_For_Ads_Preload
// after a close, or from reload.
engine::Routine AD_GoogleAds_Manager::Preload() {
    co_await engine::wait_seconds(kPreloadDelaySeconds);
    RequestAndLoadInterstitialAd();
    RequestAndLoadRewardedAd();
    LoadAd();
}

engine::Routine AD_GoogleAds_Manager::DelayShowOpenAds() {
    co_await engine::wait_seconds(kOpenAdDelaySeconds);
    // This is a single attempt. If nothing has loaded by now, the next chance is a focus gain in
    // on_focus.
    if (CanShowAds()) ShowAdIfAvailable();
}

// ---- banner ----

void AD_GoogleAds_Manager::Show_Banner_ADS() { show_advert_from(engine(), AdFormat::Banner, *this); }

// Answers for this adapter alone. Shown means an advert was handed to the SDK, Waiting that a
// banner result comes later as an event, and NotReady that nothing can be shown now.
ShowResult AD_GoogleAds_Manager::try_show(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            // The id alone is not enough, since bannerView is set as soon as a view is created and
            // before its load has finished.
            if (bannerView && IS_Banner_Loaded) {
                if (sdk_) sdk_->show_banner(bannerView);
                // The next request builds a fresh view: requests alternate between re-show and new.
                IS_Banner_Loaded = false;
                if (auto* f = facade(engine())) f->Show_Baanner_Canvas_Object();
                return ShowResult::Shown;
            }
            // The outcome arrives in handle_banner_loaded or handle_banner_load_failed, and the
            // latter passes the request on.
            RequestBannerAd();
            return ShowResult::Waiting;
        case AdFormat::Interstitial:
            // Readiness is asked of the SDK at the moment of showing, so the interstitial needs no
            // loaded flag of its own, while the rewarded video below relies on one.
            if (!sdk_ || !interstitialAd || !sdk_->is_interstitial_loaded(interstitialAd)) return ShowResult::NotReady;
            sdk_->show_interstitial(interstitialAd);
            // The id is entered so that handle_interstitial_closed can recognise the close of this
            // show.
            shown_interstitials_.shown(interstitialAd.value);
            full_screen_adverts(engine()).opened_instead(*this, format);
            return ShowResult::Shown;
        case AdFormat::Rewarded:
            if (!sdk_ || !rewardedAd || !IS_Video_Loaded) return ShowResult::NotReady;
            sdk_->show_rewarded(rewardedAd);
            // Entered under the id of the shown video, because rewardedAd may already name a newer
            // one when the reward event arrives.
            rewarded_views_.shown(rewardedAd.value);
            full_screen_adverts(engine()).opened_instead(*this, format);
            // Keeps the same video from being offered twice. The flag rises again when the current
            // rewardedAd reports a load.
            IS_Video_Loaded = false;
            return ShowResult::Shown;
    }
    return ShowResult::NotReady;
}

// Banners are left out because a banner request loads its own view when it needs one.
void AD_GoogleAds_Manager::reload(AdFormat format) {
    if (format == AdFormat::Interstitial) RequestAndLoadInterstitialAd();
    if (format == AdFormat::Rewarded) RequestAndLoadRewardedAd();
}

void AD_GoogleAds_Manager::RequestBannerAd() {
    if (!sdk_) return;
    // The old view goes first, so a repeated request does not leave two banners at the bottom.
    if (bannerView) sdk_->destroy_banner(bannerView);
    // The SDK puts a view on screen as soon as it has loaded.
    bannerView = sdk_->create_banner_view(adUnitId_Banner, AdSize::SmartBanner, AdPosition::Bottom);
    sdk_->load_banner(bannerView, CreateAdRequest());
}

void AD_GoogleAds_Manager::Banner_Load_Sucess() {
    // The flag lets the next banner request re-show this view without a new load.
    IS_Banner_Loaded = true;
    if (auto* f = facade(engine())) f->Show_Baanner_Canvas_Object();
}

void AD_GoogleAds_Manager::FAil_TO_NextBanner_Show() {
    // The request behind this load was answered with Waiting, so it is still open and has to be
    // handed to the rest of the chain here.
    IS_Banner_Loaded = false;
    pass_on(engine(), AdFormat::Banner, *this);
}

void AD_GoogleAds_Manager::Hide_Banner_ADS() {
    // Hiding keeps the view and its loaded flag, so a later banner request can bring the same view
    // back.
    if (sdk_ && bannerView) sdk_->hide_banner(bannerView);
}

void AD_GoogleAds_Manager::DestroyBannerAd() {
    if (sdk_ && bannerView) sdk_->destroy_banner(bannerView);
}

// ---- interstitial ----

void AD_GoogleAds_Manager::ShowInterstitialAd() { show_advert_from(engine(), AdFormat::Interstitial, *this); }

// No load-failed handler: a failed load stays not loaded until the next request.
void AD_GoogleAds_Manager::RequestAndLoadInterstitialAd() {
    if (!sdk_) return;
    // The previous interstitial is destroyed before its id is overwritten, as nothing else here
    // would keep a reference to it.
    if (interstitialAd) sdk_->destroy_interstitial(interstitialAd);
    interstitialAd = sdk_->create_interstitial(adUnitId_INST);
    sdk_->load_interstitial(interstitialAd, CreateAdRequest());
}

void AD_GoogleAds_Manager::DestroyInterstitialAd() {
    if (sdk_ && interstitialAd) sdk_->destroy_interstitial(interstitialAd);
}

// ---- rewarded ----

void AD_GoogleAds_Manager::ShowRewardedAd() { show_advert_from(engine(), AdFormat::Rewarded, *this); }

// The previous rewarded advert is not destroyed: one still on screen closes and pays as usual.
void AD_GoogleAds_Manager::RequestAndLoadRewardedAd() {
    if (!sdk_) return;
    rewardedAd = sdk_->create_rewarded(adUnitId_RWD_Video);
    sdk_->load_rewarded(rewardedAd, CreateAdRequest());
}

void AD_GoogleAds_Manager::Get_Reward_Success() {
    // Without a facade the reward is dropped here, although the view has already been taken from
    // rewarded_views_.
    if (auto* f = facade(engine())) f->AIO_RWD_VIDEO_SUCCESS();
}

// Runs after an interstitial or rewarded close and requests only what is not ready. Example: an
// interstitial closes while a rewarded video is loaded, so a new interstitial may be requested but
// the loaded video is kept.
void AD_GoogleAds_Manager::Call_For_Ads_Preload() {
    if (auto* f = facade(engine())) f->BT_Show_App_Promotion();
    if (!interstitialAd || !sdk_ || !sdk_->is_interstitial_loaded(interstitialAd)) RequestAndLoadInterstitialAd();
    if (!rewardedAd || !IS_Video_Loaded) RequestAndLoadRewardedAd();
    // Both flags are raised whichever format closed. on_focus tests them together and clears them
    // together, so one close suppresses one app-open advert.
    interClose = true;
    rewardClose = true;
}

// ---- app-open adverts ----

void AD_GoogleAds_Manager::LoadAd() {
    engine::log_line("REQUEST OPEN ADS");
    // The result comes back through handle_app_open_loaded. Until then the advert already held, if
    // there is one, stays usable.
    if (sdk_) sdk_->load_app_open(adUnitId_AppOpen, ScreenOrientation::Portrait, AdRequest{});
}

// The clock difference is in seconds. Example: loaded at 1000 and asked at 8200 gives 7200 / 3600
// = 2 hours.
double AD_GoogleAds_Manager::hours_since_load() const {
    return static_cast<double>(engine().clock().now() - loadTime) / kSecondsPerHour;
}

// Example: an advert loaded 14399 s ago is just under 4 hours old and available, and at 14400 s it
// is not. Without an advert the result is false whatever the age says.
bool AD_GoogleAds_Manager::IsAdAvailable() {
    const double hours = hours_since_load();
    engine::log_line(fmt::format("CHECK ADS: {}  {}", yes_no(static_cast<bool>(ad)), hours));
    return ad && hours < kOpenAdMaxAgeHours;
}

// Gate for both app-open paths. It refuses when no fresh advert is held, when one is already
// presented, or when another full-screen advert is up.
bool AD_GoogleAds_Manager::CanShowAds() {
    const bool available = IsAdAvailable();
    if (!available || isShowingAd) {
        engine::log_line(fmt::format("CAN'T SHOW:{}  {}", yes_no(available), yes_no(isShowingAd)));
        return false;
    }
    // isShowingAd covers app-open adverts only. The shared record also covers interstitials and
    // rewarded videos, including those reported by other adapters.
    if (full_screen_adverts(engine()).any_up()) {
        engine::log_line("CAN'T SHOW: a full-screen advert is on screen");
        return false;
    }
    return true;
}

// Does no checks of its own, so callers must have had true from CanShowAds just before.
void AD_GoogleAds_Manager::ShowAdIfAvailable() {
    // A copy is kept because a load that finishes while the advert is on screen replaces ad, and
    // the events of the shown one would then no longer match it.
    shown_app_open_ = ad;  // the five handlers follow this advert
    if (sdk_) sdk_->show_app_open(ad);
    engine::log_line("ADS_OPEN");
    if (auto* f = facade(engine())) f->BT_Show_App_Promotion();
}

// Losing focus stores the game time; gaining it may open an app-open advert. A gain that follows a
// closed advert is let pass without one.
void AD_GoogleAds_Manager::on_focus(bool has_focus) {
    if (!is_instance(*this)) return;
    if (!has_focus) {
        engine::log_line("CHECK PAUSE");
        currentTime = static_cast<float>(engine().time().game_time);
        return;
    }
    engine::log_line("FOCUS: ==========> OPEN ADS");
    // Checked before the flags below, so these are used up only by a focus gain at which an
    // app-open advert could have been shown.
    if (!CanShowAds()) return;
    auto& screens = full_screen_adverts(engine());
    // This focus gain most likely comes from the closed advert itself. All three marks are cleared
    // at once, so the next gain can show an app-open advert again.
    if (interClose || rewardClose || screens.just_closed) {
        interClose = false;
        rewardClose = false;
        screens.just_closed = false;
        return;
    }
    // The field changes meaning here, from the time focus was lost to the time spent away.
    // Example: lost at 100 s and regained at 130 s gives 30. The value is logged and does not
    // influence the decision.
    currentTime = static_cast<float>(engine().time().game_time) - currentTime;
    engine::log_line(fmt::format("CHECK TIME: {}", currentTime));
    engine::log_line("FOCUS: Can show open ads");
    ShowAdIfAvailable();
}

// ---- SDK events, on the main thread ----

void AD_GoogleAds_Manager::handle_banner_loaded(sdk::AdId banner) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    // A view that was replaced while loading may still report, and its result must not mark the
    // current view as loaded.
    if (banner == bannerView) Banner_Load_Sucess();
}

void AD_GoogleAds_Manager::handle_banner_load_failed(sdk::AdId banner) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    // A late failure of a replaced view must not pass on a request that the current view may still
    // fulfil.
    if (banner == bannerView) FAil_TO_NextBanner_Show();
}

void AD_GoogleAds_Manager::handle_interstitial_closed(sdk::AdId interstitial) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    // The close counts only if try_show entered this id. A repeated close finds no entry and
    // triggers neither a second report nor another preload.
    if (!shown_interstitials_.take(interstitial.value)) return;
    full_screen_adverts(engine()).closed(*this, AdFormat::Interstitial);
    Call_For_Ads_Preload();
}

// Only the current rewarded advert's load decides the flag: a replaced one that finishes
// loading late says nothing about the advert a show would use.
void AD_GoogleAds_Manager::handle_rewarded_loaded(sdk::AdId rewarded, bool loaded) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    if (rewarded == rewardedAd) IS_Video_Loaded = loaded;
}

// Closing pays nothing; payment depends on the separate earned-reward event.
void AD_GoogleAds_Manager::handle_rewarded_closed(sdk::AdId) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    full_screen_adverts(engine()).closed(*this, AdFormat::Rewarded);
    Call_For_Ads_Preload();
}

void AD_GoogleAds_Manager::handle_earned_reward(sdk::AdId rewarded) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    // The check goes by the id that was shown and not by rewardedAd, so a reward that arrives
    // after the close has requested a new video is still paid, once.
    if (!rewarded_views_.take(rewarded.value)) {
        engine::log_line("AdMob: a second reward for one rewarded view is ignored");
        return;
    }
    Get_Reward_Success();
}

// Takes both outcomes of a load. On failure app_open is empty and the advert held before, with its
// load time, is left in place.
void AD_GoogleAds_Manager::handle_app_open_loaded(sdk::AdId app_open, AdError error, bool failed) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    if (failed) {
        engine::log_line(fmt::format("Failed to load the ad. (reason: {})", error.message()));
        return;
    }
    ad = app_open;
    // The age limit counts from the arrival of the advert and not from the request.
    loadTime = engine().clock().now();
    engine::log_line(fmt::format("LOAD OPEN ADS SUCCESS: {}", yes_no(static_cast<bool>(ad))));
}

void AD_GoogleAds_Manager::handle_app_open_dismissed(sdk::AdId app_open) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    if (app_open != shown_app_open_) return;
    engine::log_line("Closed app open ad");
    // An app-open advert serves one show, so the id is dropped before the next one is requested.
    ad = {};
    isShowingAd = false;
    LoadAd();
}

void AD_GoogleAds_Manager::handle_app_open_failed_to_present(sdk::AdId app_open, AdError error) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    if (app_open != shown_app_open_) return;
    engine::log_line(fmt::format("Failed to present the ad (reason: {})", error.message()));
    // isShowingAd needs no reset here, as it is raised only when an advert has actually been
    // presented.
    ad = {};
    LoadAd();
}

void AD_GoogleAds_Manager::handle_app_open_presented(sdk::AdId app_open) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    if (app_open != shown_app_open_) return;
    engine::log_line("Displayed app open ad");
    // Raised by the SDK's event and not by the show call, so an advert that fails to present never
    // blocks later ones.
    isShowingAd = true;
}

void AD_GoogleAds_Manager::handle_app_open_impression(sdk::AdId app_open) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    if (app_open == shown_app_open_) engine::log_line("Recorded ad impression");
}

void AD_GoogleAds_Manager::handle_app_open_paid(sdk::AdId app_open, AdValue value) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    if (app_open != shown_app_open_) return;
    engine::log_line(fmt::format("Received paid event. (currency: {}, value: {}", value.currency_code.view(), value.value));
}

// ---- SDK callbacks, any thread ----

// Nothing waits for initialisation; the SDK's own main-thread hop is kept, with nothing to do.
void AD_GoogleAds_Manager::on_initialization_complete() {
    if (sdk_) sdk_->run_on_main_thread([] {});
}
// Like the callbacks below, it captures ids by value and reaches the adapter through self_, so no
// raw pointer to it crosses threads.
void AD_GoogleAds_Manager::on_banner_loaded(sdk::AdId b) {
    post_to_main_thread(self_, [b](AD_GoogleAds_Manager& a) { a.handle_banner_loaded(b); });
}
void AD_GoogleAds_Manager::on_banner_load_failed(sdk::AdId b, AdError) {
    post_to_main_thread(self_, [b](AD_GoogleAds_Manager& a) { a.handle_banner_load_failed(b); });
}
void AD_GoogleAds_Manager::on_interstitial_closed(sdk::AdId i) {
    post_to_main_thread(self_, [i](AD_GoogleAds_Manager& a) { a.handle_interstitial_closed(i); });
}
void AD_GoogleAds_Manager::on_rewarded_loaded(sdk::AdId r) {
    post_to_main_thread(self_, [r](AD_GoogleAds_Manager& a) { a.handle_rewarded_loaded(r, true); });
}
// Shares a handler with the successful load and differs only in the false it passes; the error
// itself is not kept.
void AD_GoogleAds_Manager::on_rewarded_load_failed(sdk::AdId r, AdError) {
    post_to_main_thread(self_, [r](AD_GoogleAds_Manager& a) { a.handle_rewarded_loaded(r, false); });
}
void AD_GoogleAds_Manager::on_rewarded_closed(sdk::AdId r) {
    post_to_main_thread(self_, [r](AD_GoogleAds_Manager& a) { a.handle_rewarded_closed(r); });
}
// The SDK's reward amount is ignored, since the facade decides what a finished video pays.
void AD_GoogleAds_Manager::on_rewarded_earned_reward(sdk::AdId r, Reward) {
    post_to_main_thread(self_, [r](AD_GoogleAds_Manager& a) { a.handle_earned_reward(r); });
}
void AD_GoogleAds_Manager::on_app_open_loaded(sdk::AdId o) {
    post_to_main_thread(self_, [o](AD_GoogleAds_Manager& a) { a.handle_app_open_loaded(o, {}, false); });
}
// The SDK names no advert when an app-open load fails, so an empty id is passed along with the
// error.
void AD_GoogleAds_Manager::on_app_open_load_failed(AdError e) {
    post_to_main_thread(self_, [e](AD_GoogleAds_Manager& a) { a.handle_app_open_loaded({}, e, true); });
}
void AD_GoogleAds_Manager::on_app_open_dismissed(sdk::AdId o) {
    post_to_main_thread(self_, [o](AD_GoogleAds_Manager& a) { a.handle_app_open_dismissed(o); });
}
void AD_GoogleAds_Manager::on_app_open_failed_to_present(sdk::AdId o, AdError e) {
    post_to_main_thread(self_, [o, e](AD_GoogleAds_Manager& a) { a.handle_app_open_failed_to_present(o, e); });
}
void AD_GoogleAds_Manager::on_app_open_presented(sdk::AdId o) {
    post_to_main_thread(self_, [o](AD_GoogleAds_Manager& a) { a.handle_app_open_presented(o); });
}
void AD_GoogleAds_Manager::on_app_open_impression(sdk::AdId o) {
    post_to_main_thread(self_, [o](AD_GoogleAds_Manager& a) { a.handle_app_open_impression(o); });
}
void AD_GoogleAds_Manager::on_app_open_paid(sdk::AdId o, AdValue v) {
    post_to_main_thread(self_, [o, v](AD_GoogleAds_Manager& a) { a.handle_app_open_paid(o, v); });
}

}  // namespace game
