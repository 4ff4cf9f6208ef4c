/*
 * Stands in for the SDK singletons behind the adapters, so that a test can drive both ends of each
 * exchange. Commands coming from an adapter end up in the shared call record, while queries such
 * as readiness are answered from public fields the test fills in beforehand. Loading never makes
 * an advert ready here; the test has to set the field or fire the loaded event itself. Listener
 * pointers are borrowed from the adapters and stay null until one is installed, so an adapter must
 * have started before a test fires anything through them.
 */
#pragma once
// Scripted fakes of the six advert SDKs and the Android bridge for the adapters' behaviour
// tests. Each records the operations it receives as short texts ("load_banner 1") and lets the
// test decide what is ready; events are fired by calling the listener the adapter installed,
// as an SDK's worker thread would, so they reach the adapter only through the main-thread queue.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "sdk/admob.h"
#include "sdk/android_bridge.h"
#include "sdk/applovin.h"
#include "sdk/audience.h"
#include "sdk/chartboost.h"
#include "sdk/ironsource.h"
#include "sdk/kestrel.h"

namespace ads_test {

// What every fake shares: the calls it received, in order.
struct Recorder {
    // Public so that a test can clear it between steps; a count afterwards covers only what
    // happened since.
    std::vector<std::string> calls;
    void rec(std::string s) { calls.push_back(std::move(s)); }
    // Counts calls that begin with the prefix: rfind from position 0 can match nowhere else. A
    // trailing space ends a word, so "load rewarded " counts "load rewarded unit" but not "load
    // rewarded_interstitial unit".
    size_t count(const std::string& prefix) const {
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    // Compares the whole text, arguments included: "show 1" does not match a recorded "show 12".
    bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

// Interstitials are polled for readiness through a set of ids, whereas a rewarded advert has no
// such query and counts as loaded only once the listener is told.
class FakeAdMob : public sdk::admob::MobileAds, public Recorder {
public:
    sdk::admob::Listener* listener = nullptr;
    // Holds id values put in by the test; load_interstitial does not add to it.
    std::set<uint64_t> loaded_interstitials;
    // One counter serves banners, interstitials and rewarded adverts, so an id is unique across
    // the formats. Starting at 1 leaves 0 for "nothing created yet", which is what last_id() then
    // returns.
    uint64_t next_id = 1;
    // Actions are only stored here, never run; a test that needs their effect has to invoke them
    // itself.
    std::vector<engine::MainThreadCall> main_thread_calls;

    sdk::AdId last_id() const { return sdk::AdId{next_id - 1}; }

    void set_listener(sdk::admob::Listener* l) override { listener = l; }
    void set_ios_app_pause_on_background(bool p) override { rec(fmt::format("pause_on_background {}", p)); }
    void set_request_configuration(const sdk::admob::RequestConfiguration& c) override {
        std::string devices;
        // The space goes before each id, so an empty list leaves no trailing blank. Tag value 1
        // with devices A and B gives "request_configuration 1 A B".
        for (auto& d : c.test_device_ids) devices += " " + d;
        rec(fmt::format("request_configuration {}{}", static_cast<int>(c.tag_for_child_directed_treatment), devices));
    }
    void initialize() override { rec("initialize"); }
    void run_on_main_thread(engine::MainThreadCall action) override { main_thread_calls.push_back(action); }
    sdk::AdId create_banner_view(std::string_view unit, sdk::admob::AdSize, sdk::admob::AdPosition) override {
        // Logs the id about to be returned: the first create records 1, returns 1 and leaves
        // next_id at 2.
        rec(fmt::format("create_banner_view {} {}", unit, next_id));
        return sdk::AdId{next_id++};
    }
    void load_banner(sdk::AdId b, const sdk::admob::AdRequest& r) override {
        // Only the first keyword is kept. Without keywords the text still ends in a space,
        // "load_banner 1 ", which matters to an exact has().
        rec(fmt::format("load_banner {} {}", b.value, r.keywords.empty() ? "" : r.keywords.front()));
    }
    void show_banner(sdk::AdId b) override { rec(fmt::format("show_banner {}", b.value)); }
    void hide_banner(sdk::AdId b) override { rec(fmt::format("hide_banner {}", b.value)); }
    void destroy_banner(sdk::AdId b) override { rec(fmt::format("destroy_banner {}", b.value)); }
    sdk::AdId create_interstitial(std::string_view unit) override {
        rec(fmt::format("create_interstitial {} {}", unit, next_id));
        return sdk::AdId{next_id++};
    }
    void load_interstitial(sdk::AdId i, const sdk::admob::AdRequest&) override { rec(fmt::format("load_interstitial {}", i.value)); }
    bool is_interstitial_loaded(sdk::AdId i) const override { return loaded_interstitials.count(i.value) > 0; }
    void show_interstitial(sdk::AdId i) override {
        rec(fmt::format("show_interstitial {}", i.value));
        // Showing uses the advert up, so another show needs a newly loaded id.
        loaded_interstitials.erase(i.value);
    }
    void destroy_interstitial(sdk::AdId i) override { rec(fmt::format("destroy_interstitial {}", i.value)); }
    sdk::AdId create_rewarded(std::string_view unit) override {
        rec(fmt::format("create_rewarded {} {}", unit, next_id));
        return sdk::AdId{next_id++};
    }
    void load_rewarded(sdk::AdId r, const sdk::admob::AdRequest&) override { rec(fmt::format("load_rewarded {}", r.value)); }
    void show_rewarded(sdk::AdId r) override { rec(fmt::format("show_rewarded {}", r.value)); }
    void load_app_open(std::string_view unit, sdk::admob::ScreenOrientation o, const sdk::admob::AdRequest& r) override {
        // Records how many keywords were sent, not their text.
        rec(fmt::format("load_app_open {} {} {}", unit, static_cast<int>(o), r.keywords.size()));
    }
    void show_app_open(sdk::AdId a) override { rec(fmt::format("show_app_open {}", a.value)); }
};

class FakeAppLovin : public sdk::applovin::MaxSdk, public Recorder {
public:
    using Format = sdk::applovin::Format;
    sdk::applovin::SdkListener* init_listener = nullptr;
    // Slots follow index(): 0 for rewarded, 1 for the rewarded interstitial. A slot is null before
    // the adapter subscribes and again after it unsubscribes.
    sdk::applovin::FormatListener* listeners[2] = {nullptr, nullptr};
    // Uses the same numbers as index(), so {0} means that a rewarded advert is ready.
    std::set<int> ready;  // formats with a ready advert

    static int index(Format f) { return f == Format::Rewarded ? 0 : 1; }
    static const char* name(Format f) { return f == Format::Rewarded ? "rewarded" : "rewarded_interstitial"; }
    sdk::applovin::FormatListener* of(Format f) const { return listeners[index(f)]; }

    void subscribe_sdk_initialized(sdk::applovin::SdkListener* l) override { init_listener = l; }
    void set_sdk_key(std::string_view key) override { rec(fmt::format("set_sdk_key {}", key)); }
    void initialize_sdk() override { rec("initialize_sdk"); }
    void subscribe(Format f, sdk::applovin::FormatListener* l) override {
        // Unsubscribing comes through this same method with a null listener, hence "off".
        rec(fmt::format("subscribe {} {}", name(f), l ? "on" : "off"));
        listeners[index(f)] = l;
    }
    void load(Format f, std::string_view unit) override { rec(fmt::format("load {} {}", name(f), unit)); }
    // The unit is ignored: readiness is held per format.
    bool is_ready(Format f, std::string_view) const override { return ready.count(index(f)) > 0; }
    void show(Format f, std::string_view unit) override {
        rec(fmt::format("show {} {}", name(f), unit));
        // One ready advert serves one show; the test must insert the format again for the next.
        ready.erase(index(f));
    }
};

// Unlike the other fakes, this one keeps a listener for each advert, so events are fired through
// listener_of() with the id they concern.
class FakeAudience : public sdk::audience::AudienceNetwork, public Recorder {
public:
    // Holds at most one entry per advert id, because set_listener replaces an existing one.
    // Entries are not removed on dispose, so a late event for an old advert can still be fired.
    std::vector<std::pair<uint64_t, sdk::audience::Listener*>> listeners;
    std::set<uint64_t> disposed;
    uint64_t next_id = 1;

    sdk::AdId last_id() const { return sdk::AdId{next_id - 1}; }
    sdk::audience::Listener* listener_of(sdk::AdId id) const {
        for (auto& [ad, l] : listeners)
            if (ad == id.value) return l;
        // An advert that never had a listener set gives null, which callers must check or rule
        // out.
        return nullptr;
    }

    sdk::AdId create_banner_view(std::string_view placement, sdk::audience::AdSize) override {
        rec(fmt::format("create_banner_view {} {}", placement, next_id));
        return sdk::AdId{next_id++};
    }
    sdk::AdId create_interstitial(std::string_view placement) override {
        rec(fmt::format("create_interstitial {} {}", placement, next_id));
        return sdk::AdId{next_id++};
    }
    sdk::AdId create_rewarded_video(std::string_view placement, const sdk::audience::RewardData& r) override {
        rec(fmt::format("create_rewarded_video {} {} {} {}", placement, r.user_id.view(), r.currency.view(), next_id));
        return sdk::AdId{next_id++};
    }
    void register_for_callbacks(sdk::AdId ad, engine::ObjectHandle) override { rec(fmt::format("register {}", ad.value)); }
    void set_listener(sdk::AdId ad, sdk::audience::Listener* l) override {
        for (auto& e : listeners)
            if (e.first == ad.value) {
                e.second = l;
                return;
            }
        listeners.emplace_back(ad.value, l);
    }
    void load(sdk::AdId ad) override { rec(fmt::format("load {}", ad.value)); }
    void show(sdk::AdId ad) override { rec(fmt::format("show {}", ad.value)); }
    void show_banner(sdk::AdId ad, sdk::audience::AdPosition p) override {
        // Any position other than Bottom is recorded as "top".
        rec(fmt::format("show_banner {} {}", ad.value, p == sdk::audience::AdPosition::Bottom ? "bottom" : "top"));
    }
    void dispose(sdk::AdId ad) override {
        rec(fmt::format("dispose {}", ad.value));
        disposed.insert(ad.value);
    }
};

class FakeIronSource : public sdk::ironsource::IronSource, public Recorder {
public:
    sdk::ironsource::Listener* listener = nullptr;
    // This flag and the next stay as the test set them; a show does not reset them, unlike the
    // ready sets of AppLovin and Kestrel.
    bool interstitial_ready = false;
    bool rewarded_available = false;

    void validate_integration() override { rec("validate_integration"); }
    void init(std::string_view key) override { rec(fmt::format("init {}", key)); }
    void set_listener(sdk::ironsource::Listener* l) override { listener = l; }
    void load_interstitial() override { rec("load_interstitial"); }
    bool is_interstitial_ready() const override { return interstitial_ready; }
    void show_interstitial() override { rec("show_interstitial"); }
    bool is_rewarded_video_available() const override { return rewarded_available; }
    void show_rewarded_video() override { rec("show_rewarded_video"); }
    // Size and position are dropped, so the recorded text is exactly "load_banner".
    void load_banner(sdk::ironsource::BannerSize, sdk::ironsource::BannerPosition) override { rec("load_banner"); }
    void display_banner() override { rec("display_banner"); }
    void hide_banner() override { rec("hide_banner"); }
    void on_application_pause(bool paused) override { rec(fmt::format("pause {}", paused)); }
};

class FakeKestrel : public sdk::kestrel::Advertisement, public Recorder {
public:
    sdk::kestrel::InitializationListener* init_listener = nullptr;
    // Replaced by each load, so a fired load event goes to the listener of the latest request;
    // show_listener works the same way for shows.
    sdk::kestrel::LoadListener* load_listener = nullptr;
    sdk::kestrel::ShowListener* show_listener = nullptr;
    std::set<std::string> ready;

    void initialize(std::string_view game, bool test, bool per_placement, sdk::kestrel::InitializationListener* l) override {
        rec(fmt::format("initialize {} {} {}", game, test, per_placement));
        init_listener = l;
    }
    void load(std::string_view placement, sdk::kestrel::LoadListener* l) override {
        rec(fmt::format("load {}", placement));
        load_listener = l;
    }
    // The set is keyed by std::string and has no lookup by string_view, hence the copy. The match
    // is case-sensitive.
    bool is_ready(std::string_view placement) const override { return ready.count(std::string(placement)) > 0; }
    void show(std::string_view placement, sdk::kestrel::ShowListener* l) override {
        rec(fmt::format("show {}", placement));
        ready.erase(std::string(placement));
        show_listener = l;
    }
    void forget(sdk::kestrel::InitializationListener*, sdk::kestrel::LoadListener*, sdk::kestrel::ShowListener*) override {
        rec("forget");
        // Clears all three whichever pointers were passed, so after this a test can no longer fire
        // Kestrel events until the adapter registers again.
        init_listener = nullptr;
        load_listener = nullptr;
        show_listener = nullptr;
    }
};

class FakeChartboost : public sdk::chartboost::Chartboost, public Recorder {
public:
    using Event = sdk::chartboost::Event;
    // A list rather than a set, so adding the same pair twice is visible and makes the handler
    // fire twice.
    std::vector<std::pair<Event, sdk::chartboost::Listener*>> handlers;  // in the order added
    bool initialized = true;
    bool has_int = false;
    bool has_rv = false;

    // Calls every handler added for `event` (once per addition), as the SDK does.
    template <class F>
    void fire(Event event, F fn) {
        // Walks the live list, so fn must not add or remove handlers while it runs: that would
        // invalidate the iteration.
        for (auto& [e, l] : handlers)
            if (e == event) fn(*l);
    }

    void set_auto_cache_ads(bool on) override { rec(fmt::format("auto_cache {}", on)); }
    bool is_initialized() const override { return initialized; }
    bool has_interstitial(const sdk::chartboost::Location&) const override { return has_int; }
    void show_interstitial(const sdk::chartboost::Location& l) override { rec(fmt::format("show_interstitial {}", l.text())); }
    void cache_interstitial(const sdk::chartboost::Location& l) override { rec(fmt::format("cache_interstitial {}", l.text())); }
    bool has_rewarded_video(const sdk::chartboost::Location&) const override { return has_rv; }
    void show_rewarded_video(const sdk::chartboost::Location& l) override { rec(fmt::format("show_rewarded_video {}", l.text())); }
    void cache_rewarded_video(const sdk::chartboost::Location& l) override { rec(fmt::format("cache_rewarded_video {}", l.text())); }
    void add_handler(Event e, sdk::chartboost::Listener* l) override {
        rec(fmt::format("add {}", static_cast<int>(e)));
        handlers.emplace_back(e, l);
    }
    void remove_handler(Event e, sdk::chartboost::Listener* l) override {
        rec(fmt::format("remove {}", static_cast<int>(e)));
        // Removes one matching pair only, so each removal undoes one addition and other listeners
        // of the same event remain. A pair that was never added is still recorded as removed.
        auto it = std::find(handlers.begin(), handlers.end(), std::make_pair(e, l));
        if (it != handlers.end()) handlers.erase(it);
    }
    void answer_should_display(Event q, const sdk::chartboost::Location& l, bool display) override {
        rec(fmt::format("answer {} {} {}", static_cast<int>(q), l.text(), display));
    }
};

// Records the bridge calls in order; knows the intent class and the player's activity.
class FakeBridge : public sdk::android::Bridge, public Recorder {
public:
    static std::string show(const sdk::android::Value& v) {
        // Text is quoted to keep it apart from the other kinds: the string 5 prints as "5" and the
        // number as plain 5. Object references print as # and their number.
        if (auto* s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
        if (auto* o = std::get_if<sdk::android::ObjectRef>(&v)) return fmt::format("#{}", o->value);
        if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
        if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
        return "null";
    }
    sdk::android::ObjectRef new_object(std::string_view cls, std::span<const sdk::android::Value> args) override {
        rec(fmt::format("new {} {}", cls, args.size()));
        // Every new object gets reference 1, while the activity below is 2, so the record tells
        // the two apart but not one created object from another.
        return sdk::android::ObjectRef{1};
    }
    sdk::android::Value get_static_field(std::string_view cls, std::string_view field) override {
        if (cls == sdk::android::kPlayerClass && field == "currentActivity") return sdk::android::ObjectRef{2};
        // Other fields come back as their own name, class and field joined by a dot, so a recorded
        // call shows which constant was passed.
        return std::string(cls) + "." + std::string(field);
    }
    sdk::android::Value call_method(sdk::android::ObjectRef o, std::string_view method,
                                    std::span<const sdk::android::Value> args) override {
        std::string a;
        for (auto& v : args) a += " " + show(v);
        // A method m called on object 1 with the text x and the number 3 reads #1.m "x" 3.
        rec(fmt::format("#{}.{}{}", o.value, method, a));
        return {};
    }
};

}  // namespace ads_test
