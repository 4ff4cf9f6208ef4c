/*
 * Turns SDK callbacks into plain strings that a test can compare in order. Each recorder
 * implements the listener interfaces of one network, formats the arguments into a line that starts
 * with the network's name, and passes it to a Record held by reference. Record appends the line in
 * a posted task, so an event becomes visible only once the engine has run that task, and recorders
 * sharing one Record share one sequence. The engine must outlive the Record, and the Record its
 * recorders and queued tasks.
 */
#pragma once
// Listeners for the test SDKs that behave as an adapter must: each callback is posted to the
// main thread and recorded there as one text ("admob banner_loaded 1"). They also note any
// callback that arrived on the main thread itself, which a real SDK never does.
#include <atomic>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/runtime/main_thread.h"
#include "sdk/admob.h"
#include "sdk/applovin.h"
#include "sdk/audience.h"
#include "sdk/chartboost.h"
#include "sdk/ironsource.h"
#include "sdk/kestrel.h"

namespace ads_test {

// add() is meant for the SDK's worker threads and take() for the main thread. The event list has
// no lock because add() appends to it only from tasks on the main thread, which its assertion
// enforces.
class Record {
public:
    explicit Record(engine::Engine& e) : engine_(e) {}
    void add(std::string text) {
        // The test has to run here, on the calling thread: inside the posted task it would hold
        // for each event. A callback on the main thread is counted and still recorded.
        if (engine_.on_main_thread()) on_main_.fetch_add(1);
        // The task captures this, so a Record must not be destroyed while tasks are queued. The
        // lambda is mutable because a const captured string could not be moved into the list and
        // would be copied.
        engine_.post([this, text = std::move(text)]() mutable {
            HAULER_ASSERT_MAIN_THREAD(engine_);
            events.push_back(std::move(text));
        });
    }
    // Hands over the events gathered so far and starts a new list, so two calls with no frame
    // between them give the events and then an empty list.
    std::vector<std::string> take() {
        auto out = std::move(events);
        // A moved-from vector is valid but its contents are unspecified, so it is emptied
        // explicitly.
        events.clear();
        return out;
    }
    std::vector<std::string> events;
    // A running total: take() does not reset it, so a test can check it once at the end for the
    // whole run.
    int callbacks_on_main() const { return on_main_.load(); }

private:
    engine::Engine& engine_;
    std::atomic<int> on_main_{0};
};

// Lines read network, event, ad id, then details, as in "admob rewarded_load_failed 1 No fill.".
// Tests compare whole strings, so a changed event name or spacing here breaks their expected
// lists.
struct AdMobRecorder : sdk::admob::Listener {
    explicit AdMobRecorder(Record& r) : rec(r) {}
    Record& rec;
    void ev(std::string s) { rec.add("admob " + s); }
    void on_initialization_complete() override { ev("initialized"); }
    void on_banner_loaded(sdk::AdId a) override { ev(fmt::format("banner_loaded {}", a.value)); }
    void on_banner_load_failed(sdk::AdId a, sdk::admob::AdError e) override {
        ev(fmt::format("banner_load_failed {} {}", a.value, e.message()));
    }
    void on_interstitial_closed(sdk::AdId a) override { ev(fmt::format("interstitial_closed {}", a.value)); }
    void on_rewarded_loaded(sdk::AdId a) override { ev(fmt::format("rewarded_loaded {}", a.value)); }
    void on_rewarded_load_failed(sdk::AdId a, sdk::admob::AdError e) override {
        ev(fmt::format("rewarded_load_failed {} {}", a.value, e.message()));
    }
    void on_rewarded_closed(sdk::AdId a) override { ev(fmt::format("rewarded_closed {}", a.value)); }
    // A reward of type Reward and amount 10 for ad 1 becomes "admob earned_reward 1 Reward 10".
    void on_rewarded_earned_reward(sdk::AdId a, sdk::admob::Reward r) override {
        ev(fmt::format("earned_reward {} {} {}", a.value, r.type.view(), r.amount));
    }
    void on_app_open_loaded(sdk::AdId a) override { ev(fmt::format("app_open_loaded {}", a.value)); }
    void on_app_open_load_failed(sdk::admob::AdError e) override { ev(fmt::format("app_open_load_failed {}", e.message())); }
    void on_app_open_dismissed(sdk::AdId a) override { ev(fmt::format("app_open_dismissed {}", a.value)); }
    void on_app_open_failed_to_present(sdk::AdId a, sdk::admob::AdError e) override {
        ev(fmt::format("app_open_failed_to_present {} {}", a.value, e.message()));
    }
    void on_app_open_presented(sdk::AdId a) override { ev(fmt::format("app_open_presented {}", a.value)); }
    void on_app_open_impression(sdk::AdId a) override { ev(fmt::format("app_open_impression {}", a.value)); }
    void on_app_open_paid(sdk::AdId a, sdk::admob::AdValue v) override {
        ev(fmt::format("app_open_paid {} {} {}", a.value, v.currency_code.view(), v.value));
    }
};

// One object serves both the SDK-wide and the per-format interface. The ShortText and AdInfo
// arguments are ignored, so two adverts of the same format give identical lines.
struct AppLovinRecorder : sdk::applovin::SdkListener, sdk::applovin::FormatListener {
    explicit AppLovinRecorder(Record& r) : rec(r) {}
    Record& rec;
    // Any value other than Rewarded becomes "ri", so a further format would need its own branch to
    // be told apart.
    static const char* f(sdk::applovin::Format x) { return x == sdk::applovin::Format::Rewarded ? "rw" : "ri"; }
    // The space before the tail is added only when there is a tail, so "applovin rw loaded" has no
    // trailing blank and matches the expected text exactly.
    void ev(sdk::applovin::Format x, const char* what, std::string_view tail = {}) {
        rec.add(fmt::format("applovin {} {}{}{}", f(x), what, tail.empty() ? "" : " ", tail));
    }
    void on_sdk_initialized() override { rec.add("applovin initialized"); }
    void on_loaded(sdk::applovin::Format x, sdk::ShortText, sdk::applovin::AdInfo) override { ev(x, "loaded"); }
    void on_load_failed(sdk::applovin::Format x, sdk::ShortText, sdk::applovin::ErrorInfo e) override {
        ev(x, "load_failed", sdk::applovin::error_code_name(e.code));
    }
    void on_display_failed(sdk::applovin::Format x, sdk::ShortText, sdk::applovin::ErrorInfo e, sdk::applovin::AdInfo) override {
        ev(x, "display_failed", sdk::applovin::error_code_name(e.code));
    }
    void on_displayed(sdk::applovin::Format x, sdk::ShortText, sdk::applovin::AdInfo) override { ev(x, "displayed"); }
    void on_clicked(sdk::applovin::Format x, sdk::ShortText, sdk::applovin::AdInfo) override { ev(x, "clicked"); }
    void on_hidden(sdk::applovin::Format x, sdk::ShortText, sdk::applovin::AdInfo) override { ev(x, "hidden"); }
    void on_received_reward(sdk::applovin::Format x, sdk::ShortText, sdk::applovin::Reward, sdk::applovin::AdInfo) override {
        ev(x, "received_reward");
    }
    void on_revenue_paid(sdk::applovin::Format x, sdk::ShortText, sdk::applovin::AdInfo) override { ev(x, "revenue_paid"); }
};

// Some recorded names differ from the callback's: the server validation results become
// rewarded_validated and rewarded_not_validated.
struct AudienceRecorder : sdk::audience::Listener {
    explicit AudienceRecorder(Record& r) : rec(r) {}
    Record& rec;
    // Puts the id before the tail: banner_failed for ad 1 with "No Fill" gives "audience
    // banner_failed 1 No Fill". The tail is copied into the new string before the call returns, so
    // the SDK's view need not outlive the callback.
    void ev(const char* what, sdk::AdId a, std::string_view tail = {}) {
        rec.add(fmt::format("audience {} {}{}{}", what, a.value, tail.empty() ? "" : " ", tail));
    }
    void on_banner_loaded(sdk::AdId a) override { ev("banner_loaded", a); }
    void on_banner_failed(sdk::AdId a, std::string_view e) override { ev("banner_failed", a, e); }
    void on_banner_impression(sdk::AdId a) override { ev("banner_impression", a); }
    void on_banner_clicked(sdk::AdId a) override { ev("banner_clicked", a); }
    void on_interstitial_loaded(sdk::AdId a) override { ev("interstitial_loaded", a); }
    void on_interstitial_failed(sdk::AdId a, std::string_view e) override { ev("interstitial_failed", a, e); }
    void on_interstitial_impression(sdk::AdId a) override { ev("interstitial_impression", a); }
    void on_interstitial_clicked(sdk::AdId a) override { ev("interstitial_clicked", a); }
    void on_interstitial_closed(sdk::AdId a) override { ev("interstitial_closed", a); }
    void on_rewarded_loaded(sdk::AdId a) override { ev("rewarded_loaded", a); }
    void on_rewarded_failed(sdk::AdId a, std::string_view e) override { ev("rewarded_failed", a, e); }
    void on_rewarded_impression(sdk::AdId a) override { ev("rewarded_impression", a); }
    void on_rewarded_clicked(sdk::AdId a) override { ev("rewarded_clicked", a); }
    void on_rewarded_server_validation_succeeded(sdk::AdId a) override { ev("rewarded_validated", a); }
    void on_rewarded_server_validation_failed(sdk::AdId a) override { ev("rewarded_not_validated", a); }
    void on_rewarded_closed(sdk::AdId a) override { ev("rewarded_closed", a); }
    void on_rewarded_complete(sdk::AdId a) override { ev("rewarded_complete", a); }
    void on_rewarded_activity_destroyed(sdk::AdId a) override { ev("rewarded_activity_destroyed", a); }
};

struct IronSourceRecorder : sdk::ironsource::Listener {
    explicit IronSourceRecorder(Record& r) : rec(r) {}
    Record& rec;
    void on_rewarded_video_rewarded(sdk::ironsource::Placement p) override {
        rec.add(fmt::format("ironsource rewarded {}", p.placement_name.view()));
    }
    void on_rewarded_video_show_failed(sdk::ironsource::Error e) override {
        rec.add(fmt::format("ironsource show_failed {} {}", e.number(), e.description()));
    }
    void on_rewarded_video_clicked(sdk::ironsource::Placement) override { rec.add("ironsource clicked"); }
    void on_rewarded_video_closed() override { rec.add("ironsource rewarded_closed"); }
    void on_interstitial_closed() override { rec.add("ironsource interstitial_closed"); }
};

// Kestrel takes its three listeners as separate pointers, and this one object can stand for each
// of them. Lines name the placement where other networks have an ad id, because the callbacks
// identify adverts by placement.
struct KestrelRecorder : sdk::kestrel::InitializationListener, sdk::kestrel::LoadListener, sdk::kestrel::ShowListener {
    explicit KestrelRecorder(Record& r) : rec(r) {}
    Record& rec;
    void on_initialization_complete() override { rec.add("kestrel initialized"); }
    // error_name accepts each of the three error types, so initialization, load and show errors
    // are all recorded by name. The free-form message is left out.
    void on_initialization_failed(sdk::kestrel::InitializationError e, std::string_view) override {
        rec.add(fmt::format("kestrel init_failed {}", sdk::kestrel::error_name(e)));
    }
    void on_ads_ad_loaded(sdk::ShortText p) override { rec.add(fmt::format("kestrel loaded {}", p.view())); }
    void on_ads_failed_to_load(sdk::ShortText p, sdk::kestrel::LoadError e, std::string_view) override {
        rec.add(fmt::format("kestrel load_failed {} {}", p.view(), sdk::kestrel::error_name(e)));
    }
    void on_show_failure(sdk::ShortText p, sdk::kestrel::ShowError e, std::string_view) override {
        rec.add(fmt::format("kestrel show_failure {} {}", p.view(), sdk::kestrel::error_name(e)));
    }
    void on_show_start(sdk::ShortText p) override { rec.add(fmt::format("kestrel show_start {}", p.view())); }
    void on_show_click(sdk::ShortText p) override { rec.add(fmt::format("kestrel show_click {}", p.view())); }
    void on_show_complete(sdk::ShortText p, sdk::kestrel::ShowCompletionState s) override {
        rec.add(fmt::format("kestrel show_complete {} {}", p.view(), sdk::kestrel::state_name(s)));
    }
};

// Lines name the event and the location. The event words are shortened, so
// did_fail_to_load_interstitial appears as fail_interstitial and did_cache_rewarded_video as
// cache_rewarded.
struct ChartboostRecorder : sdk::chartboost::Listener {
    explicit ChartboostRecorder(Record& r) : rec(r) {}
    Record& rec;
    using L = sdk::chartboost::Location;
    void ev(const char* what, const L& l, std::string_view tail = {}) {
        rec.add(fmt::format("chartboost {} {}{}{}", what, l.text(), tail.empty() ? "" : " ", tail));
    }
    void did_initialize(bool s) override { rec.add(fmt::format("chartboost did_initialize {}", s)); }
    void did_fail_to_load_interstitial(L l, sdk::chartboost::ImpressionError e) override {
        ev("fail_interstitial", l, sdk::chartboost::error_text(e));
    }
    void did_dismiss_interstitial(L l) override { ev("dismiss_interstitial", l); }
    void did_close_interstitial(L l) override { ev("close_interstitial", l); }
    void did_click_interstitial(L l) override { ev("click_interstitial", l); }
    void did_cache_interstitial(L l) override { ev("cache_interstitial", l); }
    // The question is only recorded. The recorder never answers it, so a test must call
    // answer_should_display itself before the advert goes on.
    void should_display_interstitial(L l) override { ev("should_display_interstitial", l); }
    void did_display_interstitial(L l) override { ev("display_interstitial", l); }
    void did_fail_to_record_click(L l, sdk::chartboost::ClickError e) override { ev("fail_click", l, sdk::chartboost::error_text(e)); }
    void did_fail_to_load_rewarded_video(L l, sdk::chartboost::ImpressionError e) override {
        ev("fail_rewarded", l, sdk::chartboost::error_text(e));
    }
    void did_dismiss_rewarded_video(L l) override { ev("dismiss_rewarded", l); }
    void did_close_rewarded_video(L l) override { ev("close_rewarded", l); }
    void did_click_rewarded_video(L l) override { ev("click_rewarded", l); }
    void did_cache_rewarded_video(L l) override { ev("cache_rewarded", l); }
    void should_display_rewarded_video(L l) override { ev("should_display_rewarded", l); }
    // The temporary string lives until the end of this full expression, so the view passed as tail
    // stays valid while ev() formats it.
    void did_complete_rewarded_video(L l, int reward) override { ev("complete_rewarded", l, std::to_string(reward)); }
    void did_display_rewarded_video(L l) override { ev("display_rewarded", l); }
    void did_pause_click_for_confirmation() override { rec.add("chartboost pause_click"); }
    void will_display_video(L l) override { ev("will_display_video", l); }
};

}  // namespace ads_test
