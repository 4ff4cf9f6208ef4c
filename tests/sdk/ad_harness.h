/*
 * Drives six advert networks through one interface, so a test can loop over network and format and
 * compare the text events that come back. The harness installs the test platform on a headless
 * engine, hooks a recorder to each network and lets all of them write to one shared record. A case
 * then calls load or load_ready, advances time with frames, calls show, and reads events. The id
 * that an advert object got on loading is kept per network and format, so show and ready work on
 * the last one loaded. The destructor takes the hooks off again before the recorders are
 * destroyed.
 */
#pragma once
// An engine with the test adverts and a recorder on every network, plus one way per network to
// load and show each format, so that tables of cases can drive all six alike.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "sdk/platform.h"
#include "sdk/test_ads/test_adverts.h"
#include "tests/sdk/ad_recorders.h"

namespace ads_test {

using sdk::AdFormat;
using sdk::AdId;
using sdk::Network;

// The step of one engine frame, in seconds; a latency of 0.25 thus spans 15 frames.
inline constexpr float kFrame = 1.0f / 60.0f;
inline const char* kRewardedPlacement = "Android_Rewarded";
inline const char* kInterstitialPlacement = "Android_Interstitial";

inline engine::EngineConfig headless_config() {
    engine::EngineConfig c;
    c.headless = true;
    return c;
}

class AdHarness {
public:
    // The recorders are built by their member initialisers before this body runs, so their
    // addresses can be handed out here. Those addresses stay registered until the destructor, so a
    // harness must not be copied or moved.
    explicit AdHarness(bool lock_step = true, std::string settings_json = "{}") : eng(headless_config()) {
        std::string err;
        ads = &sdk::test::install_test_platform(eng, sdk::test::AdSettings::parse(settings_json, true, err), lock_step);
        log = std::make_shared<engine::MemorySink>();
        // The log is global to the process, so this sink also hears other engines that run at the
        // same time, and it has to be removed at the end.
        engine::Log::global().add_sink(log);
        p = *sdk::platform(eng);
        p.admob->set_listener(&admob);
        p.applovin->subscribe_sdk_initialized(&applovin);
        p.applovin->subscribe(sdk::applovin::Format::Rewarded, &applovin);
        p.applovin->subscribe(sdk::applovin::Format::RewardedInterstitial, &applovin);
        p.ironsource->set_listener(&ironsource);
        // The cast relies on the event values running from 0 to kEventCount - 1 without gaps.
        for (int e = 0; e < sdk::chartboost::kEventCount; ++e)
            p.chartboost->add_handler(static_cast<sdk::chartboost::Event>(e), &chartboost);
        p.chartboost->set_auto_cache_ads(false);  // the cases cache by themselves
        p.kestrel->initialize("game", true, true, &kestrel);
        // Kestrel's and the others' start-up reports get one frame to arrive and are then dropped,
        // so a test's first events() holds only what the test caused.
        frames(1);
        events();  // the initialisations
    }
    ~AdHarness() {
        // Unhook as an adapter does, before the recorders go.
        p.admob->set_listener(nullptr);
        p.applovin->subscribe_sdk_initialized(nullptr);
        p.applovin->subscribe(sdk::applovin::Format::Rewarded, nullptr);
        p.applovin->subscribe(sdk::applovin::Format::RewardedInterstitial, nullptr);
        p.ironsource->set_listener(nullptr);
        p.kestrel->forget(&kestrel, &kestrel, &kestrel);
        // Listeners are set per advert object on this network, so each object ever created has to
        // be visited, not only those still in current.
        for (AdId id : audience_ads) p.audience->set_listener(id, nullptr);
        for (int e = 0; e < sdk::chartboost::kEventCount; ++e)
            p.chartboost->remove_handler(static_cast<sdk::chartboost::Event>(e), &chartboost);
        engine::Log::global().remove_sink(log.get());
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.frame(kFrame);
    }
    sdk::test::FormatSettings& settings(Network n, AdFormat f) { return ads->settings().at(n, f); }
    std::vector<std::string> events() { return rec.take(); }
    // Counts the log lines that equal the given text exactly; a line that merely contains it does
    // not count.
    int shown_lines(std::string_view line) const {
        int n = 0;
        for (auto& l : log->lines()) n += l == line;
        return n;
    }

    // Starts a load of the format (creating the advert object where the network has them).
    void load(Network n, AdFormat f) {
        using F = AdFormat;
        // Networks with advert objects get a new one on each call and its id replaces the old one
        // in current, so an earlier advert can no longer be shown through the harness. The other
        // networks are addressed by unit, placement or location.
        switch (n) {
            case Network::AdMob:
                if (f == F::Banner) {
                    current[key(n, f)] = p.admob->create_banner_view("unit", sdk::admob::AdSize::SmartBanner,
                                                                     sdk::admob::AdPosition::Bottom);
                    p.admob->load_banner(current[key(n, f)], {});
                } else if (f == F::Interstitial) {
                    current[key(n, f)] = p.admob->create_interstitial("unit");
                    p.admob->load_interstitial(current[key(n, f)], {});
                } else if (f == F::Rewarded) {
                    current[key(n, f)] = p.admob->create_rewarded("unit");
                    p.admob->load_rewarded(current[key(n, f)], {});
                } else {
                    // No id comes back from this call; load_ready picks it out of the load event.
                    p.admob->load_app_open("unit", sdk::admob::ScreenOrientation::Portrait, {});
                }
                break;
            case Network::AppLovin: p.applovin->load(max_format(f), "unit"); break;
            case Network::Audience: {
                AdId id = f == F::Banner         ? p.audience->create_banner_view("pl", sdk::audience::AdSize::BannerHeight50)
                          : f == F::Interstitial ? p.audience->create_interstitial("pl")
                                                 : p.audience->create_rewarded_video("pl", {"USER_ID", "REWARD_ID"});
                // Hooked before the load starts, so that no report can come before there is a
                // listener.
                p.audience->set_listener(id, &audience);
                // Kept apart from current, where a second load of the format would overwrite the
                // id that the destructor needs.
                audience_ads.push_back(id);
                current[key(n, f)] = id;
                p.audience->load(id);
                break;
            }
            case Network::IronSource:
                p.ironsource->init("key");  // the first starts the rewarded video's own loading
                if (f == F::Interstitial) p.ironsource->load_interstitial();
                if (f == F::Banner) {
                    p.ironsource->load_banner(sdk::ironsource::BannerSize::Banner, sdk::ironsource::BannerPosition::Bottom);
                    p.ironsource->display_banner();
                }
                break;  // rewarded videos load by themselves
            case Network::Kestrel: p.kestrel->load(placement(f), &kestrel); break;
            case Network::Chartboost:
                f == F::Rewarded ? p.chartboost->cache_rewarded_video(kDefault) : p.chartboost->cache_interstitial(kDefault);
                break;
        }
    }

    // The network's readiness query for the format ("ready yes|no"), or nothing where it has none.
    std::optional<std::string> ready(Network n, AdFormat f) {
        // Stays empty for pairs without a query, such as AdMob's rewarded advert. That is a
        // different answer from "ready no", and a table can tell them apart.
        std::optional<bool> r;
        using F = AdFormat;
        switch (n) {
            case Network::AdMob:
                if (f == F::Interstitial) r = p.admob->is_interstitial_loaded(current[key(n, f)]);
                break;
            case Network::AppLovin: r = p.applovin->is_ready(max_format(f), "unit"); break;
            case Network::IronSource:
                if (f == F::Interstitial) r = p.ironsource->is_interstitial_ready();
                if (f == F::Rewarded) r = p.ironsource->is_rewarded_video_available();
                break;
            case Network::Kestrel: r = p.kestrel->is_ready(placement(f)); break;
            case Network::Chartboost:
                r = f == F::Rewarded ? p.chartboost->has_rewarded_video(kDefault) : p.chartboost->has_interstitial(kDefault);
                break;
            default: break;
        }
        // Replaces any answer from the switch, because placement and max_format turn a banner into
        // another format and the query there would be about the wrong advert.
        if (f == F::Banner) r = banner_on_screen(n);
        if (!r) return std::nullopt;
        return std::string(*r ? "ready yes" : "ready no");
    }

    void show(Network n, AdFormat f) {
        using F = AdFormat;
        // AdMob ignores formats it has no show call for here. In the other branches whatever is
        // not Rewarded or has no object of its own falls to the second call, so a banner must not
        // be passed to them.
        switch (n) {
            case Network::AdMob:
                if (f == F::Interstitial) p.admob->show_interstitial(current[key(n, f)]);
                if (f == F::Rewarded) p.admob->show_rewarded(current[key(n, f)]);
                // Set only by load_ready; after a plain load it still holds the id from before.
                if (f == F::AppOpen) p.admob->show_app_open(last_app_open);
                break;
            case Network::AppLovin: p.applovin->show(max_format(f), "unit"); break;
            case Network::Audience: p.audience->show(current[key(n, f)]); break;
            case Network::IronSource:
                f == F::Rewarded ? p.ironsource->show_rewarded_video() : p.ironsource->show_interstitial();
                break;
            case Network::Kestrel: p.kestrel->show(placement(f), &kestrel); break;
            case Network::Chartboost:
                f == F::Rewarded ? p.chartboost->show_rewarded_video(kDefault) : p.chartboost->show_interstitial(kDefault);
                break;
        }
    }

    bool banner_on_screen(Network n) const {
        for (auto& b : ads->banners())
            if (b.network == n) return true;
        return false;
    }

    // Loads, runs a frame and forgets what the load reported (the table cases then see only
    // what the show reports). AdMob's app-open id comes with its load event.
    void load_ready(Network n, AdFormat f) {
        load(n, f);
        // Two frames give the load time to be answered; with a longer latency set, the events
        // would come later and land in the show's results.
        frames(2);
        // The prefix is 22 characters long with its space, so substr(22) leaves the number: "admob
        // app_open_loaded 7" gives id 7.
        for (auto& e : events())
            if (e.rfind("admob app_open_loaded ", 0) == 0) last_app_open = AdId{std::stoull(e.substr(22))};
    }

    // Declared first and so destroyed last: the recorders and rec, which refers to the engine, go
    // before it. Moving it down would also break rec's initialiser.
    engine::Engine eng;
    sdk::test::TestAdverts* ads = nullptr;
    std::shared_ptr<engine::MemorySink> log;
    sdk::Platform p;
    Record rec{eng};
    AdMobRecorder admob{rec};
    AppLovinRecorder applovin{rec};
    AudienceRecorder audience{rec};
    IronSourceRecorder ironsource{rec};
    KestrelRecorder kestrel{rec};
    ChartboostRecorder chartboost{rec};
    std::vector<AdId> audience_ads;
    // One slot for each pair of network and format, indexed by key().
    AdId current[sdk::kNetworkCount * sdk::kFormatCount];
    AdId last_app_open;
    const sdk::chartboost::Location kDefault = sdk::chartboost::Location::default_location();

private:
    // Row by row: network 2 with format 1 lands at 2 * kFormatCount + 1. No two pairs share a slot
    // as long as format values stay below kFormatCount.
    static int key(Network n, AdFormat f) { return static_cast<int>(n) * sdk::kFormatCount + static_cast<int>(f); }
    // Interstitial and banner also end up as RewardedInterstitial, so a case for this network
    // should name one of the two rewarded formats.
    static sdk::applovin::Format max_format(AdFormat f) {
        return f == AdFormat::Rewarded ? sdk::applovin::Format::Rewarded : sdk::applovin::Format::RewardedInterstitial;
    }
    static const char* placement(AdFormat f) { return f == AdFormat::Rewarded ? kRewardedPlacement : kInterstitialPlacement; }
};

}  // namespace ads_test
