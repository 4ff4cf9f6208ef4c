/*
 * Shows ironSource banners, interstitials and rewarded videos, and turns the SDK's callbacks into
 * game events. The public show operations go through show_advert_from, while try_show is the step
 * that asks the SDK and reports the outcome. A full-screen show is recorded in the shared
 * full_screen_adverts, a rewarded one also in rewarded_views_, and the handlers for closing and
 * failed shows end those records. Callbacks may arrive on any thread, so they do nothing but post
 * to a handler. When there is no SDK, sdk_ stays null and the calls to it are skipped.
 */
#include "game/ads/ad_ironsource_ads_manager.h"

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

using sdk::ironsource::BannerPosition;
using sdk::ironsource::BannerSize;

constexpr float kPollSeconds = 10.0f;

AIO_Ads_Manager* facade(engine::Engine& e) { return AIO_Ads_Manager::instance(e); }

}  // namespace

// start() passes appKey to the SDK, so its value has to be in place before then.
void AD_IronSourceAds_Manager::describe(engine::TypeInfo<AD_IronSourceAds_Manager>& t) {
    t.field("appKey", &AD_IronSourceAds_Manager::appKey)
        .operation("ShowInterstitial", &AD_IronSourceAds_Manager::ShowInterstitial)
        .operation("ShowRewardedVideo", &AD_IronSourceAds_Manager::ShowRewardedVideo)
        .operation("Show_Banner_ADS", &AD_IronSourceAds_Manager::Show_Banner_ADS)
        .operation("HideBanner_ADS", &AD_IronSourceAds_Manager::HideBanner_ADS)
        .operation("LoadInterstitial", &AD_IronSourceAds_Manager::LoadInterstitial);
}

// ---- lifecycle ----

void AD_IronSourceAds_Manager::on_create() {
    // An object that fails to claim the instance keeps a null sdk_ and an unset self_, so its
    // later start() and poll make no SDK calls.
    if (!claim_instance(*this)) return;
    self_ = handle<AD_IronSourceAds_Manager>();
    if (auto* p = sdk::platform(engine())) sdk_ = p->ironsource;
}

void AD_IronSourceAds_Manager::start() {
    if (sdk_) {
        sdk_->validate_integration();
        sdk_->init(appKey);
        sdk_->set_listener(this);
    }
    // The poll waits before its first check, so this request covers the first 10 seconds.
    LoadInterstitial();
    start_routine(Interstitial_Poll());
}

void AD_IronSourceAds_Manager::on_destroy() {
    // Comes first: once it returns, no callback is using this object and the rest can be torn
    // down.
    if (sdk_) sdk_->set_listener(nullptr);  // waits for a callback still running on this listener
    sdk_ = nullptr;
    // Tested before release_instance gives up the claim. An object that never held the instance
    // must not wipe the records of the one that does.
    if (is_instance(*this)) full_screen_adverts(engine()).forget(*this);
    release_instance(*this);
}

void AD_IronSourceAds_Manager::on_pause(bool paused) {
    if (sdk_ && is_instance(*this)) sdk_->on_application_pause(paused);
}

// Runs for as long as the adapter lives; offline it only waits.
engine::Routine AD_IronSourceAds_Manager::Interstitial_Poll() {
    for (;;) {
        co_await engine::wait_seconds(kPollSeconds);
        // Checked afresh on each round. If no interstitial is ready at 10 s, one load goes out; if
        // there is still none at 20 s, another does; once one is ready, rounds pass without a
        // request.
        if (engine().app().online() && sdk_ && !sdk_->is_interstitial_ready()) LoadInterstitial();
    }
}

// ---- requests ----

void AD_IronSourceAds_Manager::LoadInterstitial() {
    if (sdk_) sdk_->load_interstitial();
}

void AD_IronSourceAds_Manager::ShowInterstitial() { show_advert_from(engine(), AdFormat::Interstitial, *this); }

bool AD_IronSourceAds_Manager::IsRewardVideoAvailable() { return sdk_ && sdk_->is_rewarded_video_available(); }

void AD_IronSourceAds_Manager::ShowRewardedVideo() { show_advert_from(engine(), AdFormat::Rewarded, *this); }

void AD_IronSourceAds_Manager::Show_Banner_ADS() { show_advert_from(engine(), AdFormat::Banner, *this); }

// Shown means the request was served here, NotReady that this adapter has nothing to show, and
// Ended that the request stops without an advert. Interstitial and Rewarded touch the records only
// after the SDK was asked to show, so a refused request leaves nothing to close.
ShowResult AD_IronSourceAds_Manager::try_show(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            if (sdk_) {
                sdk_->load_banner(BannerSize::Banner, BannerPosition::Bottom);
                sdk_->display_banner();
            }
            // The canvas object is asked for only while online, but the result is Shown either
            // way, with or without an SDK.
            if (engine().app().online())
                if (auto* f = facade(engine())) f->Show_Baanner_Canvas_Object();
            return ShowResult::Shown;
        case AdFormat::Interstitial:
            if (!sdk_ || !sdk_->is_interstitial_ready()) return ShowResult::NotReady;
            sdk_->show_interstitial();
            full_screen_adverts(engine()).opened(*this, format);
            return ShowResult::Shown;
        case AdFormat::Rewarded:
            // Offline the request ends here, silently.
            if (!engine().app().online()) return ShowResult::Ended;
            // Also covers a null sdk_, which is why the next line can use the pointer without a
            // test.
            if (!IsRewardVideoAvailable()) return ShowResult::NotReady;
            sdk_->show_rewarded_video();
            rewarded_views_.shown();
            full_screen_adverts(engine()).opened(*this, format);
            return ShowResult::Shown;
    }
    return ShowResult::NotReady;
}

// No rewarded load is asked for: the SDK loads those by itself.
void AD_IronSourceAds_Manager::reload(AdFormat format) {
    if (format == AdFormat::Interstitial) LoadInterstitial();
}

void AD_IronSourceAds_Manager::HideBanner_ADS() {
    if (sdk_) sdk_->hide_banner();
}

// ---- SDK events, on the main thread ----

void AD_IronSourceAds_Manager::handle_rewarded() {
    // take() claims the payment for a shown view. With one shown() and two reward events, the
    // first event pays and the second stops at the log line.
    HAULER_ASSERT_MAIN_THREAD(engine());
    if (!rewarded_views_.take()) {
        engine::log_line("ironSource: a second reward for one rewarded view is ignored");
        return;
    }
    if (auto* f = facade(engine())) {
        f->AIO_RWD_VIDEO_SUCCESS();
        f->BT_Show_App_Promotion();
    }
}

// Ends both records that try_show made for this view; otherwise the game would go on counting a
// full-screen advert that never appeared.
void AD_IronSourceAds_Manager::handle_rewarded_show_failed(sdk::ironsource::Error error) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    rewarded_views_.closed();  // nothing was on screen, so nothing can finish
    full_screen_adverts(engine()).closed(*this, AdFormat::Rewarded);
    engine::log_line(fmt::format("kestrel-script: I got RewardedVideoAdShowFailedEvent, code :  {}, description : {}",
                                 error.number(), error.description()));
}

void AD_IronSourceAds_Manager::handle_rewarded_clicked(sdk::ShortText reward_name) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    engine::log_line(fmt::format("kestrel-script: I got RewardedVideoAdClickedEvent, name = {}", reward_name.view()));
}

void AD_IronSourceAds_Manager::handle_interstitial_closed() {
    HAULER_ASSERT_MAIN_THREAD(engine());
    full_screen_adverts(engine()).closed(*this, AdFormat::Interstitial);
    if (auto* f = facade(engine())) f->BT_Show_App_Promotion();
}

// Pays nothing and shows no promotion: both belong to handle_rewarded, so a video closed early
// just ends its records.
void AD_IronSourceAds_Manager::handle_rewarded_closed() {
    HAULER_ASSERT_MAIN_THREAD(engine());
    rewarded_views_.closed();
    full_screen_adverts(engine()).closed(*this, AdFormat::Rewarded);
}

// ---- SDK callbacks, any thread ----

void AD_IronSourceAds_Manager::on_rewarded_video_rewarded(sdk::ironsource::Placement) {
    post_to_main_thread(self_, [](AD_IronSourceAds_Manager& a) { a.handle_rewarded(); });
}
void AD_IronSourceAds_Manager::on_rewarded_video_show_failed(sdk::ironsource::Error e) {
    post_to_main_thread(self_, [e](AD_IronSourceAds_Manager& a) { a.handle_rewarded_show_failed(e); });
}
void AD_IronSourceAds_Manager::on_rewarded_video_clicked(sdk::ironsource::Placement p) {
    // Only the reward name is carried over, since the handler uses nothing else of the placement.
    post_to_main_thread(self_, [name = p.reward_name](AD_IronSourceAds_Manager& a) { a.handle_rewarded_clicked(name); });
}
void AD_IronSourceAds_Manager::on_rewarded_video_closed() {
    post_to_main_thread(self_, [](AD_IronSourceAds_Manager& a) { a.handle_rewarded_closed(); });
}
void AD_IronSourceAds_Manager::on_interstitial_closed() {
    post_to_main_thread(self_, [](AD_IronSourceAds_Manager& a) { a.handle_interstitial_closed(); });
}

}  // namespace game
