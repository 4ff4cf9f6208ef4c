/*
 * Keeps one banner view, one interstitial and one rewarded video with the Audience Network SDK and
 * answers show requests from whatever has loaded. Each load goes through create(), which makes the
 * adapter the advert's listener before loading starts. SDK callbacks may come on any thread, so
 * they are posted to the main thread, where handle_event and handle_failed set the loaded flags
 * that try_show reads. Closing an advert disposes it and loads the next, which keeps the cycle
 * going without outside calls. Full-screen shows and closes are also reported to a shared record,
 * full_screen_adverts.
 */
#include "game/ads/ad_fbads_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/app/app_services.h"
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

using sdk::audience::AdPosition;
using sdk::audience::AdSize;

// Attached to every rewarded video.
constexpr const char* kRewardUser = "USER_ID";
constexpr const char* kRewardCurrency = "REWARD_ID";

AIO_Ads_Manager* facade(engine::Engine& e) { return AIO_Ads_Manager::instance(e); }

}  // namespace

// The registered names are plain strings, so renaming a member in C++ does not rename its entry
// here.
void AD_FBAds_Manager::describe(engine::TypeInfo<AD_FBAds_Manager>& t) {
    t.field("Bannerid", &AD_FBAds_Manager::Bannerid)
        .field("Interstitialid", &AD_FBAds_Manager::Interstitialid)
        .field("Rewardvideoid", &AD_FBAds_Manager::Rewardvideoid)
        .field("isInterstitialLoaded", &AD_FBAds_Manager::isInterstitialLoaded)
        .field("isLoaded", &AD_FBAds_Manager::isLoaded)
        .field("didClose", &AD_FBAds_Manager::didClose)
        .operation("Show_Banner_ADS", &AD_FBAds_Manager::Show_Banner_ADS)
        .operation("HideBanner_ADS", &AD_FBAds_Manager::HideBanner_ADS)
        .operation("ShowInterstitial", &AD_FBAds_Manager::ShowInterstitial)
        .operation("ShowRewardedVideo", &AD_FBAds_Manager::ShowRewardedVideo)
        .operation("LoadInterstitial", &AD_FBAds_Manager::LoadInterstitial)
        .operation("LoadBanner", &AD_FBAds_Manager::LoadBanner)
        .operation("LoadRewardedVideo", &AD_FBAds_Manager::LoadRewardedVideo);
}

// ---- lifecycle ----

void AD_FBAds_Manager::on_create() {
    // An instance that fails the claim returns with sdk_ still null. Its start() may still run,
    // but the load methods then return at once.
    if (!claim_instance(*this)) return;
    // Posted callbacks find the adapter through self_, so it has to be set before create()
    // registers the first listener.
    self_ = handle<AD_FBAds_Manager>();
    if (auto* p = sdk::platform(engine())) sdk_ = p->audience;
}

// An empty id skips the preload of that format. No banner is loaded here, because a banner request
// loads its own view.
void AD_FBAds_Manager::start() {
    if (!Interstitialid.empty()) LoadInterstitial();
    if (!Rewardvideoid.empty()) LoadRewardedVideo();
}

void AD_FBAds_Manager::on_destroy() {
    // This has to come before sdk_ is cleared, since dispose() does nothing without it. It also
    // takes the id out of live_ads_, so the loop below no longer touches it.
    if (sdk_ && interstitialAd) dispose(interstitialAd);
    engine::log_line("InterstitialAdTest was destroyed!");
    if (sdk_) {
        // No advert may call this listener once it is gone (each call waits for a running one).
        for (sdk::AdId id : live_ads_) sdk_->set_listener(id, nullptr);
        live_ads_.clear();
        // From here on create() and dispose() do nothing, so a late call cannot reach the SDK
        // through this adapter.
        sdk_ = nullptr;
    }
    // Only the claimed instance withdraws its adverts from the shared record; a duplicate being
    // destroyed leaves the record alone.
    if (is_instance(*this)) full_screen_adverts(engine()).forget(*this);
    release_instance(*this);
}

// Returns the id it was given, so callers can store the result directly. An empty id comes back
// unchanged and is neither tracked nor loaded.
sdk::AdId AD_FBAds_Manager::create(sdk::AdId id) {
    if (!sdk_ || !id) return id;
    // Tracked before anything else, so that on_destroy can detach the listener from every advert
    // that ever got one.
    live_ads_.push_back(id);
    sdk_->register_for_callbacks(id, object().handle());
    // The listener goes in before load(), otherwise the result of a quick load could be missed.
    sdk_->set_listener(id, this);
    sdk_->load(id);
    return id;
}

// The id is passed by value, so the caller's member keeps the old id after the call. Callers that
// need a new advert must overwrite it themselves, as the load methods do.
void AD_FBAds_Manager::dispose(sdk::AdId id) {
    if (!sdk_ || !id) return;
    sdk_->dispose(id);
    live_ads_.erase(std::remove(live_ads_.begin(), live_ads_.end(), id), live_ads_.end());
}

// ---- interstitial ----

// The previous interstitial is not disposed here: one on screen still has to close.
void AD_FBAds_Manager::LoadInterstitial() {
    if (!sdk_) return;
    interstitialAd = create(sdk_->create_interstitial(Interstitialid));
}

void AD_FBAds_Manager::ShowInterstitial() { show_advert_from(engine(), AdFormat::Interstitial, *this); }

// ---- rewarded video ----

void AD_FBAds_Manager::LoadRewardedVideo() {
    // The reward data is fixed when the video is created, so it is handed over here and not at
    // show time.
    if (!sdk_) return;
    sdk::audience::RewardData reward{kRewardUser, kRewardCurrency};
    rewardedVideoAd = create(sdk_->create_rewarded_video(Rewardvideoid, reward));
}

void AD_FBAds_Manager::ShowRewardedVideo() { show_advert_from(engine(), AdFormat::Rewarded, *this); }

void AD_FBAds_Manager::Show_Banner_ADS() { show_advert_from(engine(), AdFormat::Banner, *this); }

// Gives this adapter's own answer only. Waiting means the outcome arrives later as an event,
// NotReady that nothing has loaded, and Ended that the request stops here.
ShowResult AD_FBAds_Manager::try_show(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            LoadBanner();
            engine::log_line("Show Banner");
            // The view is put on screen by the BannerLoaded event. If the load fails instead,
            // handle_failed passes the request on.
            return ShowResult::Waiting;
        case AdFormat::Interstitial:
            engine::log_line("Show Int");
            // The flag decides and not the id, because interstitialAd already holds an id while
            // its advert is still loading.
            if (!isInterstitialLoaded) return ShowResult::NotReady;
            // The show has to come before LoadInterstitial below, which overwrites interstitialAd
            // with the id of the fresh advert.
            if (sdk_) sdk_->show(interstitialAd);
            full_screen_adverts(engine()).opened(*this, format);
            isInterstitialLoaded = false;
            LoadInterstitial();  // a fresh one loads while the shown one is on screen
            return ShowResult::Shown;
        case AdFormat::Rewarded:
            engine::log_line("Show Reward Video");
            // Offline the request ends here: nothing is shown, loaded or passed on.
            if (!engine().app().online()) return ShowResult::Ended;
            if (!isLoaded) return ShowResult::NotReady;
            if (sdk_) sdk_->show(rewardedVideoAd);
            // Enters the view under its advert id, which RewardedComplete later takes out to allow
            // one payment.
            rewarded_views_.shown(rewardedVideoAd.value);
            full_screen_adverts(engine()).opened(*this, format);
            // Unlike the interstitial case, no replacement is loaded here; the next video is
            // requested when this one closes.
            isLoaded = false;
            return ShowResult::Shown;
    }
    return ShowResult::NotReady;
}

// A banner needs no reload, as each banner request builds a new view anyway.
void AD_FBAds_Manager::reload(AdFormat format) {
    if (format == AdFormat::Interstitial) LoadInterstitial();
    if (format == AdFormat::Rewarded) LoadRewardedVideo();
}

// ---- banner ----

void AD_FBAds_Manager::LoadBanner() {
    // The old view is disposed before the new one is created, so two banners never compete for the
    // bottom of the screen.
    if (!sdk_) return;
    if (adView) dispose(adView);
    adView = create(sdk_->create_banner_view(Bannerid, AdSize::BannerHeight50));
}

// The reference stays: disposing a disposed view again does nothing.
void AD_FBAds_Manager::HideBanner_ADS() {
    if (adView) dispose(adView);
    engine::log_line("Hide Banner");
}

// ---- SDK events, on the main thread ----

void AD_FBAds_Manager::handle_event(Event event, sdk::AdId ad) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    switch (event) {
        case Event::BannerLoaded:
            engine::log_line("Banner loaded.");
            if (sdk_ && adView) sdk_->show_banner(adView, AdPosition::Bottom);
            if (auto* f = facade(engine())) f->Show_Baanner_Canvas_Object();
            break;
        case Event::BannerImpression: engine::log_line("Banner logged impression."); break;
        case Event::BannerClicked: engine::log_line("Banner clicked."); break;
        case Event::InterstitialLoaded:
            engine::log_line("Interstitial ad loaded.");
            isInterstitialLoaded = true;
            break;
        case Event::InterstitialImpression: engine::log_line("Interstitial ad logged impression."); break;
        case Event::InterstitialClicked: engine::log_line("Interstitial ad clicked."); break;
        case Event::InterstitialClosed:
            engine::log_line("Interstitial ad did close.");
            // Pairs with the opened() call in try_show, so the shared record stops counting this
            // advert as on screen.
            full_screen_adverts(engine()).closed(*this, AdFormat::Interstitial);
            // The closed advert is done with; the one held now (the fresh one) is replaced too.
            if (ad != interstitialAd) dispose(ad);
            // Example: advert 7 is shown and 8 is created during the show. When 7 closes, 7 and
            // then 8 are disposed and 9 is created. Had the closed advert still been the held one,
            // the line above would skip it and it would be disposed once, here.
            if (interstitialAd) dispose(interstitialAd);
            LoadInterstitial();
            break;
        case Event::RewardedLoaded:
            engine::log_line("RewardedVideo ad loaded.");
            isLoaded = true;
            // Reset for each newly loaded video, so that the close of an earlier one does not
            // count for this one.
            didClose = false;
            break;
        case Event::RewardedImpression: engine::log_line("RewardedVideo ad logged impression."); break;
        case Event::RewardedClicked: engine::log_line("RewardedVideo ad clicked."); break;
        case Event::RewardedValidated: engine::log_line("Rewarded video ad validated by server"); break;
        case Event::RewardedNotValidated:
            engine::log_line("Rewarded video ad not validated, or no response from server");
            break;
        case Event::RewardedClosed:
            engine::log_line("Rewarded video ad did close.");
            didClose = true;
            full_screen_adverts(engine()).closed(*this, AdFormat::Rewarded);
            // Disposed before LoadRewardedVideo, which replaces the id and would leave the old
            // advert without a reference here.
            if (rewardedVideoAd) dispose(rewardedVideoAd);
            LoadRewardedVideo();
            break;
        case Event::RewardedComplete:
            // Example: video 5 is shown, so the first completion for 5 takes its entry and pays. A
            // second completion for 5 finds no entry and is only logged.
            if (!rewarded_views_.take(ad.value)) {
                engine::log_line("Audience Network: a second reward for one rewarded view is ignored");
                break;
            }
            if (auto* f = facade(engine())) f->AIO_RWD_VIDEO_SUCCESS();
            break;
        case Event::RewardedActivityDestroyed:
            // After a normal close the screen has already been reported closed and this event is
            // dropped. Otherwise the closed() call here is what keeps the shared record from
            // showing the video as still up.
            if (!didClose) {
                full_screen_adverts(engine()).closed(*this, AdFormat::Rewarded);
                engine::log_line("Rewarded video activity destroyed without being closed first.");
                engine::log_line("Game should resume. User should not get a reward.");
            }
            break;
    }
}

// Only a banner failure is passed on, because only a banner request was answered with Waiting. The
// other two formats load ahead of time, so no request hangs on their result.
void AD_FBAds_Manager::handle_failed(Failure what, std::string_view error) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    switch (what) {
        case Failure::Banner:
            engine::log_line(fmt::format("Banner failed to load with error: {}", error));
            pass_on(engine(), AdFormat::Banner, *this);
            break;
        case Failure::Interstitial:
            engine::log_line(fmt::format("Interstitial ad failed to load with error: {}", error));
            break;
        case Failure::Rewarded:
            engine::log_line(fmt::format("RewardedVideo ad failed to load with error: {}", error));
            break;
    }
}

// ---- SDK callbacks, any thread ----

void AD_FBAds_Manager::post(Event event, sdk::AdId ad) {
    // The lambda captures plain values and receives the adapter as an argument, so it carries no
    // raw pointer to this object across threads.
    post_to_main_thread(self_, [event, ad](AD_FBAds_Manager& a) { a.handle_event(event, ad); });
}

// The SDK's error texts are constants, so the view stays valid until the handler runs.
void AD_FBAds_Manager::post_failure(Failure what, std::string_view error) {
    post_to_main_thread(self_, [what, error](AD_FBAds_Manager& a) { a.handle_failed(what, error); });
}

}  // namespace game
