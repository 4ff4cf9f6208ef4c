/*
 * Plays the AdMob SDK on top of the shared simulator. Calls from the app change an advert's state
 * under the state lock, and the answers come later as listener calls on the worker thread, under
 * the callback lock. A load moves an advert from Loading to Loaded or Failed, and only a Loaded
 * one can be shown. Full-screen adverts are handed to the hub, which calls back when they end, and
 * the closing event goes out from there.
 */
#include "sdk/test_ads/test_admob.h"

#include "engine/runtime/engine.h"

namespace sdk::test {

namespace {

constexpr const char* kRewardType = "Reward";
constexpr double kRewardAmount = 10.0;
constexpr const char* kPaidCurrency = "USD";
// Micros are millionths of the currency unit, so 1500 is 0.0015 USD.
constexpr int64_t kPaidMicros = 1500;

}  // namespace

void TestAdMob::set_listener(admob::Listener* listener) {
    // Waits for a listener call in progress, so the old listener is not running any more once this
    // returns. It must not be called from inside a listener call, which already holds this lock.
    std::lock_guard lock(callbacks_);
    listener_ = listener;
}

void TestAdMob::set_ios_app_pause_on_background(bool pause) {
    std::lock_guard lock(state_);
    pause_on_background_ = pause;
}

void TestAdMob::set_request_configuration(const admob::RequestConfiguration& config) {
    std::lock_guard lock(state_);
    request_config_ = config;
}

admob::RequestConfiguration TestAdMob::request_configuration() const {
    std::lock_guard lock(state_);
    return request_config_;
}

void TestAdMob::initialize() {
    // Initialization has no latency setting of its own; it takes the one for interstitials.
    emit(now() + settings(AdFormat::Interstitial).latency, [](admob::Listener& l) { l.on_initialization_complete(); });
}

void TestAdMob::run_on_main_thread(engine::MainThreadCall action) {
    // Only queues the action. Listener calls come on the worker, and this is the way from there to
    // the main thread.
    hub_.engine().post([action] { action(); });
}

// A configured code wins over being offline, and being offline wins over the plain "no fill". So
// with a code set and no connection, the code is what gets reported. The result means something
// only when the plan is not filled.
admob::AdError TestAdMob::error_of(const LoadPlan& p) const {
    admob::AdError e{admob::ErrorCode::NoFill};
    if (p.error_code && !admob::parse_error_code(*p.error_code, e.code)) e.code = admob::ErrorCode::InternalError;
    if (!p.error_code && p.offline) e.code = admob::ErrorCode::NetworkError;
    return e;
}

// ---------------------------------------------------------------- loads

void TestAdMob::load(AdId id, AdFormat expected) {
    uint32_t generation;
    {
        std::lock_guard lock(state_);
        Ad* ad = ads_.find(id);
        if (!ad || ad->format != expected) return;
        ad->status = Status::Loading;
        // Marks this request as the newest. If a second load starts while the first is pending,
        // the generation goes from 1 to 2; the first task then finds 2 instead of its own 1 and
        // drops out, so only the second reports.
        generation = ++ad->load_generation;
    }
    // The outcome is settled now, on the calling thread, and copied into the task. Later changes
    // to the settings or the connection do not touch this load.
    const LoadPlan plan = plan_load(expected);
    const admob::AdError error = error_of(plan);
    // Scheduled with at() and not deliver(), which would hold the callback lock for the whole
    // task. Here the state lock must be taken and released first, so that the two are never
    // nested.
    at(plan.due, [this, id, expected, generation, plan, error] {
        {
            std::lock_guard lock(state_);
            Ad* ad = ads_.find(id);
            // While the load was pending the advert may have been destroyed or loaded again;
            // neither gets an event from this task.
            if (!ad || ad->load_generation != generation || ad->status != Status::Loading) return;
            ad->status = plan.filled ? Status::Loaded : Status::Failed;
            // The SDK puts a banner view on screen as soon as it loads. Screen changes happen
            // under the state lock, so a hide on the main thread cannot cross this.
            if (plan.filled && expected == AdFormat::Banner && !ad->hidden)
                hub_.set_banner_visible(network_, id.value, true);
        }
        // The state is already updated and its lock released, so a listener can ask about the
        // advert or show it from inside its call.
        std::lock_guard lock(callbacks_);
        // Counted even when no listener is set, and for interstitials, which report nothing.
        hub_.counters().callbacks.fetch_add(1, std::memory_order_relaxed);
        if (!listener_) return;
        switch (expected) {
            case AdFormat::Banner:
                plan.filled ? listener_->on_banner_loaded(id) : listener_->on_banner_load_failed(id, error);
                break;
            case AdFormat::Rewarded:
                plan.filled ? listener_->on_rewarded_loaded(id) : listener_->on_rewarded_load_failed(id, error);
                break;
            default:
                break;  // interstitials report no load events
        }
    });
}

void TestAdMob::destroy(AdId id, AdFormat expected) {
    std::lock_guard lock(state_);
    Ad* ad = ads_.find(id);
    if (!ad || ad->format != expected) return;
    // A pending load no longer finds the id and ends quietly. `ad` points into the table and is
    // dead after this line.
    ads_.erase(id);
    if (expected == AdFormat::Banner) hub_.set_banner_visible(network_, id.value, false);
}

// ---------------------------------------------------------------- banners

AdId TestAdMob::create_banner_view(std::string_view, admob::AdSize, admob::AdPosition) {
    std::lock_guard lock(state_);
    return ads_.add(Ad{AdFormat::Banner});
}

void TestAdMob::load_banner(AdId banner, const admob::AdRequest&) { load(banner, AdFormat::Banner); }

void TestAdMob::show_banner(AdId banner) {
    std::lock_guard lock(state_);
    Ad* ad = ads_.find(banner);
    if (!ad || ad->format != AdFormat::Banner) return;
    // Showing a banner that is still loading only clears the flag; the load then puts the view up
    // when it finishes.
    ad->hidden = false;
    if (ad->status == Status::Loaded) hub_.set_banner_visible(network_, banner.value, true);
}

void TestAdMob::hide_banner(AdId banner) {
    std::lock_guard lock(state_);
    Ad* ad = ads_.find(banner);
    if (!ad || ad->format != AdFormat::Banner) return;
    // The flag outlasts this call, so a load that finishes later does not bring the banner back.
    // The advert stays Loaded, and show_banner can put it up again at once.
    ad->hidden = true;
    hub_.set_banner_visible(network_, banner.value, false);
}

void TestAdMob::destroy_banner(AdId banner) { destroy(banner, AdFormat::Banner); }

// ---------------------------------------------------------------- full-screen adverts

bool TestAdMob::start_show(AdId id, AdFormat format) {
    std::lock_guard lock(state_);
    Ad* ad = ads_.find(id);
    if (!ad || ad->format != format || ad->status != Status::Loaded) return false;
    ad->status = Status::Shown;  // an advert object shows once
    return true;
}

AdId TestAdMob::create_interstitial(std::string_view) {
    std::lock_guard lock(state_);
    return ads_.add(Ad{AdFormat::Interstitial});
}

void TestAdMob::load_interstitial(AdId interstitial, const admob::AdRequest&) { load(interstitial, AdFormat::Interstitial); }

// The way to learn that an interstitial is ready, as its loads send no event.
bool TestAdMob::is_interstitial_loaded(AdId interstitial) const {
    std::lock_guard lock(state_);
    const Ad* ad = ads_.find(interstitial);
    return ad && ad->format == AdFormat::Interstitial && ad->status == Status::Loaded;
}

void TestAdMob::show_interstitial(AdId interstitial) {
    // The advert is marked Shown before the display failure is looked at, so a failed display uses
    // it up as well.
    if (!start_show(interstitial, AdFormat::Interstitial)) return;
    if (settings(AdFormat::Interstitial).display_failure) return;  // no event reports it
    hub_.show_full_screen(network_, AdFormat::Interstitial, [this, interstitial](Viewer) {
        emit(now(), [interstitial](admob::Listener& l) { l.on_interstitial_closed(interstitial); });
    });
}

void TestAdMob::destroy_interstitial(AdId interstitial) { destroy(interstitial, AdFormat::Interstitial); }

AdId TestAdMob::create_rewarded(std::string_view) {
    std::lock_guard lock(state_);
    return ads_.add(Ad{AdFormat::Rewarded});
}

void TestAdMob::load_rewarded(AdId rewarded, const admob::AdRequest&) { load(rewarded, AdFormat::Rewarded); }

void TestAdMob::show_rewarded(AdId rewarded) {
    if (!start_show(rewarded, AdFormat::Rewarded)) return;
    if (settings(AdFormat::Rewarded).display_failure) return;  // no event reports it
    // The reward depends on how the viewer left: only Complete pays, while CloseEarly and Destroy
    // just close. Reward and close go out in one listener call, which keeps the reward first.
    hub_.show_full_screen(network_, AdFormat::Rewarded, [this, rewarded](Viewer viewer) {
        emit(now(), [this, rewarded, viewer](admob::Listener& l) {
            if (viewer == Viewer::Complete) {
                count_finished_video();
                l.on_rewarded_earned_reward(rewarded, admob::Reward{kRewardType, kRewardAmount});
            }
            l.on_rewarded_closed(rewarded);
        });
    });
}

// There is no advert object before the answer. A filled load adds one that is already Loaded, and
// the listener learns its id from the event. Requests are independent of each other, so no
// generation is needed.
void TestAdMob::load_app_open(std::string_view, admob::ScreenOrientation, const admob::AdRequest&) {
    const LoadPlan plan = plan_load(AdFormat::AppOpen);
    const admob::AdError error = error_of(plan);
    at(plan.due, [this, plan, error] {
        AdId id;
        if (plan.filled) {
            std::lock_guard lock(state_);
            id = ads_.add(Ad{AdFormat::AppOpen, Status::Loaded});
        }
        std::lock_guard lock(callbacks_);
        hub_.counters().callbacks.fetch_add(1, std::memory_order_relaxed);
        if (!listener_) return;
        plan.filled ? listener_->on_app_open_loaded(id) : listener_->on_app_open_load_failed(error);
    });
}

void TestAdMob::show_app_open(AdId app_open) {
    if (!start_show(app_open, AdFormat::AppOpen)) return;
    if (settings(AdFormat::AppOpen).display_failure) {
        emit(now(), [app_open](admob::Listener& l) {
            l.on_app_open_failed_to_present(app_open, admob::AdError{admob::ErrorCode::InternalError});
        });
        return;
    }
    // The hub only records the advert here and runs the end function in a later step. The
    // presented, impression and paid events below are therefore queued before the dismissal, even
    // with a duration of 0.
    hub_.show_full_screen(network_, AdFormat::AppOpen, [this, app_open](Viewer) {
        emit(now(), [app_open](admob::Listener& l) { l.on_app_open_dismissed(app_open); });
    });
    emit(now(), [app_open](admob::Listener& l) {
        l.on_app_open_presented(app_open);
        l.on_app_open_impression(app_open);
        l.on_app_open_paid(app_open, admob::AdValue{kPaidCurrency, kPaidMicros});
    });
}

}  // namespace sdk::test
