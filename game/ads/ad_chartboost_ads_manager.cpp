/*
 * Connects the Chartboost SDK to the advert chains. Requests come down through try_show and
 * reload; events come back through the did_ and should_ callbacks, which may arrive on any thread
 * and do no work there but post it to the main thread. There the handlers log, answer the SDK's
 * display questions, keep the record of full-screen adverts and pay for closed rewarded videos.
 * The listener is registered while the component is enabled, and a missing SDK turns the calls
 * into it into no-ops.
 */
#include "game/ads/ad_chartboost_ads_manager.h"

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/runtime/main_thread.h"
#include "engine/prefs/pref_store.h"
#include "game/ads/ad_chains.h"
#include "game/ads/aio_ads_manager.h"
#include "game/ads/full_screen_adverts.h"
#include "game/ads/persistent_manager.h"
#include "game/ads/sdk_events.h"
#include "game/progress/keys.h"
#include "sdk/platform.h"

namespace game {

namespace {

using sdk::chartboost::Event;
using sdk::chartboost::kEventCount;

constexpr int32_t kClosedVideoCoins = 100;  // "M_TOTAL_COINS" per closed rewarded video

const char* yes_no(bool b) { return b ? "True" : "False"; }
// Casting a loop index this way relies on the event values running from 0 to kEventCount - 1
// without gaps.
Event event_at(int i) { return static_cast<Event>(i); }
AIO_Ads_Manager* facade(engine::Engine& e) { return AIO_Ads_Manager::instance(e); }

}  // namespace

void AD_ChartboostAds_Manager::describe(engine::TypeInfo<AD_ChartboostAds_Manager>& t) {
    t.field("autocache", &AD_ChartboostAds_Manager::autocache)
        .field("showInterstitial", &AD_ChartboostAds_Manager::showInterstitial)
        .field("showRewardedVideo", &AD_ChartboostAds_Manager::showRewardedVideo)
        .operation("CB_Show_Int", &AD_ChartboostAds_Manager::CB_Show_Int)
        .operation("CB_Show_RewardVideo", &AD_ChartboostAds_Manager::CB_Show_RewardVideo);
}

// ---- lifecycle ----

// A copy destroyed at creation still subscribes when enabled and unsubscribes when destroyed,
// so it needs the SDK too; its posted events find it gone and are dropped.
void AD_ChartboostAds_Manager::on_create() {
    // Set before on_enable registers the listener, because the callbacks post their work through
    // this handle.
    self_ = handle<AD_ChartboostAds_Manager>();
    if (auto* p = sdk::platform(engine())) sdk_ = p->chartboost;
    claim_instance(*this);
}

void AD_ChartboostAds_Manager::on_enable() {
    if (!sdk_) return;
    for (int i = 0; i < kEventCount; ++i) sdk_->add_handler(event_at(i), this);
}

// Also on destruction; each removal waits for a callback still running on this listener.
void AD_ChartboostAds_Manager::on_disable() {
    if (!sdk_) return;
    // Has to cover the same events as on_enable, or the SDK would keep a pointer to a listener
    // that is going away.
    for (int i = 0; i < kEventCount; ++i) sdk_->remove_handler(event_at(i), this);
}

// Unsubscribing needs sdk_, so on_disable has to run before this clears it. The full-screen record
// is dropped just for the claimed instance: a duplicate being destroyed must not wipe what the
// live adapter has on screen. That check also has to come before release_instance gives the claim
// up.
void AD_ChartboostAds_Manager::on_destroy() {
    sdk_ = nullptr;
    if (is_instance(*this)) full_screen_adverts(engine()).forget(*this);
    release_instance(*this);
}

// The SDK initialises itself from its own configuration; the adapter only asks.
void AD_ChartboostAds_Manager::start() {
    if (!sdk_) return;
    sdk_->set_auto_cache_ads(autocache);
    engine::log_line(fmt::format("Is Initialized: {}", yes_no(sdk_->is_initialized())));
}

// ---- show ----

void AD_ChartboostAds_Manager::CB_Show_Int() { show_advert_from(engine(), AdFormat::Interstitial, *this); }
// Chartboost stands last in this chain, so when it has no video ready, the request ends after
// reload has asked for one.
void AD_ChartboostAds_Manager::CB_Show_RewardVideo() { show_advert_from(engine(), AdFormat::Rewarded, *this); }

// The SDK asks whether to display first (answer()), so an advert counts as on screen from its
// display event to its close (a dismissal always comes before the close), not from the show.
ShowResult AD_ChartboostAds_Manager::try_show(AdFormat format) {
    // NotReady rather than an error, so the chain can treat a missing SDK like an empty cache.
    if (!sdk_) return ShowResult::NotReady;
    const Location at = Location::default_location();
    switch (format) {
        // This adapter serves no banners and is not in the banner chain.
        case AdFormat::Banner: return ShowResult::NotReady;
        case AdFormat::Interstitial:
            if (!sdk_->has_interstitial(at)) return ShowResult::NotReady;
            sdk_->show_interstitial(at);
            // Shown means the request was handed to the SDK. The display question comes
            // afterwards, and a refusal there does not send the request on to another network.
            return ShowResult::Shown;
        case AdFormat::Rewarded:
            if (!sdk_->has_rewarded_video(at)) return ShowResult::NotReady;
            sdk_->show_rewarded_video(at);
            // Notes one view that may be paid; handle_rewarded_closed takes it back when the video
            // closes.
            rewarded_views_.shown();
            return ShowResult::Shown;
    }
    return ShowResult::NotReady;
}

// Loads for the default location, the same one try_show checks; an advert cached elsewhere would
// not be found there. A banner request matches neither line and does nothing.
void AD_ChartboostAds_Manager::reload(AdFormat format) {
    if (!sdk_) return;
    if (format == AdFormat::Interstitial) sdk_->cache_interstitial(Location::default_location());
    if (format == AdFormat::Rewarded) sdk_->cache_rewarded_video(Location::default_location());
}

// ---- SDK events, on the main thread ----

void AD_ChartboostAds_Manager::log_location(const char* event, const Location& location) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    engine::log_line(fmt::format("{}: {}", event, location.text()));
}

// Expects one of the two display questions; anything but the interstitial one is logged as a
// rewarded video.
void AD_ChartboostAds_Manager::answer(Event question, const Location& location, bool display) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    const bool interstitial = question == Event::ShouldDisplayInterstitial;
    engine::log_line(fmt::format("{} @{} : {}", interstitial ? "shouldDisplayInterstitial" : "shouldDisplayRewardedVideo",
                                 location.text(), yes_no(display)));
    // A refusal is sent as well as a consent, since the SDK has asked and waits for either. The
    // pointer is checked again because this runs later than the callback.
    if (sdk_) sdk_->answer_should_display(question, location, display);
}

// Logs the event and updates the shared full-screen record: `up` true enters this adapter's
// advert, false takes it out. Each display event therefore needs its matching close.
void AD_ChartboostAds_Manager::on_screen(const char* event, const Location& location, AdFormat format, bool up) {
    log_location(event, location);
    auto& screens = full_screen_adverts(engine());
    if (up)
        screens.opened(*this, format);
    else
        screens.closed(*this, format);
}

// Runs once per close event, but pays at most once per view. try_show records a view, the first
// close takes it and pays; a second close for that view finds nothing to take and is just logged.
// The screen record and the next load come before that check, so they happen on a repeated close
// too.
void AD_ChartboostAds_Manager::handle_rewarded_closed(const Location& location) {
    on_screen("didCloseRewardedVideo", location, AdFormat::Rewarded, false);
    if (sdk_) sdk_->cache_rewarded_video(Location::default_location());
    // Asked before closed() is called, so the answer reflects the view as it stood when the event
    // came in.
    const bool pays = rewarded_views_.take();
    rewarded_views_.closed();
    if (!pays) {
        engine::log_line("Chartboost: a second reward for one rewarded view is ignored");
        return;
    }
    // A missing facade skips its notification but not the coins: a total of 250 still becomes 350.
    if (auto* f = facade(engine())) f->AIO_RWD_VIDEO_SUCCESS();
    keys::add(engine().prefs(), keys::M_TOTAL_COINS, kClosedVideoCoins);
}

// ---- SDK callbacks, any thread ----

template <class F>
void AD_ChartboostAds_Manager::post(F fn) {
    // The work may run after the SDK callback has returned, so the lambdas passed in capture their
    // values by copy and reach the adapter through their argument, not through `this`.
    post_to_main_thread(self_, fn);
}

void AD_ChartboostAds_Manager::did_initialize(bool status) {
    post([status](AD_ChartboostAds_Manager& a) {
        HAULER_ASSERT_MAIN_THREAD(a.engine());
        engine::log_line(fmt::format("didInitialize: {}", yes_no(status)));
    });
}
// A failed load is logged and not retried here; the next request that finds nothing ready asks for
// a load again.
void AD_ChartboostAds_Manager::did_fail_to_load_interstitial(Location l, ImpressionError e) {
    post([l, e](AD_ChartboostAds_Manager& a) {
        HAULER_ASSERT_MAIN_THREAD(a.engine());
        engine::log_line(fmt::format("didFailToLoadInterstitial: {} at location {}", sdk::chartboost::error_text(e), l.text()));
    });
}
// Leaves the full-screen record alone, as the close that follows clears it.
void AD_ChartboostAds_Manager::did_dismiss_interstitial(Location l) {
    post([l](AD_ChartboostAds_Manager& a) { a.log_location("didDismissInterstitial", l); });
}
// Takes the advert off the screen record first, then loads the next one so a later request can
// find it ready.
void AD_ChartboostAds_Manager::did_close_interstitial(Location l) {
    post([l](AD_ChartboostAds_Manager& a) {
        a.on_screen("didCloseInterstitial", l, AdFormat::Interstitial, false);
        if (a.sdk_) a.sdk_->cache_interstitial(Location::default_location());
    });
}
void AD_ChartboostAds_Manager::did_click_interstitial(Location l) {
    post([l](AD_ChartboostAds_Manager& a) { a.log_location("didClickInterstitial", l); });
}
// No flag is kept for a finished load, because try_show asks the SDK directly whether an advert is
// there.
void AD_ChartboostAds_Manager::did_cache_interstitial(Location l) {
    post([l](AD_ChartboostAds_Manager& a) { a.log_location("didCacheInterstitial", l); });
}
// showInterstitial is read when the posted work runs on the main thread, not on the SDK's thread,
// so a change made by a script before then counts.
void AD_ChartboostAds_Manager::should_display_interstitial(Location l) {
    post([l](AD_ChartboostAds_Manager& a) { a.answer(Event::ShouldDisplayInterstitial, l, a.showInterstitial); });
}
void AD_ChartboostAds_Manager::did_display_interstitial(Location l) {
    post([l](AD_ChartboostAds_Manager& a) { a.on_screen("didDisplayInterstitial", l, AdFormat::Interstitial, true); });
}
void AD_ChartboostAds_Manager::did_fail_to_record_click(Location l, ClickError e) {
    post([l, e](AD_ChartboostAds_Manager& a) {
        HAULER_ASSERT_MAIN_THREAD(a.engine());
        engine::log_line(fmt::format("didFailToRecordClick: {} at location: {}", sdk::chartboost::error_text(e), l.text()));
    });
}
void AD_ChartboostAds_Manager::did_fail_to_load_rewarded_video(Location l, ImpressionError e) {
    post([l, e](AD_ChartboostAds_Manager& a) {
        HAULER_ASSERT_MAIN_THREAD(a.engine());
        engine::log_line(
            fmt::format("didFailToLoadRewardedVideo: {} at location {}", sdk::chartboost::error_text(e), l.text()));
    });
}
void AD_ChartboostAds_Manager::did_dismiss_rewarded_video(Location l) {
    post([l](AD_ChartboostAds_Manager& a) { a.log_location("didDismissRewardedVideo", l); });
}
void AD_ChartboostAds_Manager::did_close_rewarded_video(Location l) {
    post([l](AD_ChartboostAds_Manager& a) { a.handle_rewarded_closed(l); });
}
void AD_ChartboostAds_Manager::did_click_rewarded_video(Location l) {
    post([l](AD_ChartboostAds_Manager& a) { a.log_location("didClickRewardedVideo", l); });
}
void AD_ChartboostAds_Manager::did_cache_rewarded_video(Location l) {
    post([l](AD_ChartboostAds_Manager& a) { a.log_location("didCacheRewardedVideo", l); });
}
// Answered from showRewardedVideo, again read on the main thread.
void AD_ChartboostAds_Manager::should_display_rewarded_video(Location l) {
    post([l](AD_ChartboostAds_Manager& a) { a.answer(Event::ShouldDisplayRewardedVideo, l, a.showRewardedVideo); });
}
// Nothing is paid here: the close pays.
void AD_ChartboostAds_Manager::did_complete_rewarded_video(Location l, int reward) {
    // The SDK's reward amount goes into the log and nowhere else; the payout is the fixed
    // kClosedVideoCoins.
    post([l, reward](AD_ChartboostAds_Manager& a) {
        HAULER_ASSERT_MAIN_THREAD(a.engine());
        engine::log_line(fmt::format("didCompleteRewardedVideo: reward {} at location {}", reward, l.text()));
    });
}
void AD_ChartboostAds_Manager::did_display_rewarded_video(Location l) {
    post([l](AD_ChartboostAds_Manager& a) { a.on_screen("didDisplayRewardedVideo", l, AdFormat::Rewarded, true); });
}
// Comes ahead of the display and is just logged; the screen record waits for the did_display
// events.
void AD_ChartboostAds_Manager::will_display_video(Location l) {
    post([l](AD_ChartboostAds_Manager& a) { a.log_location("willDisplayVideo", l); });
}

}  // namespace game
