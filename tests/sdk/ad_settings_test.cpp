// The test adverts' settings file: layering of defaults, mode blocks and per-network blocks,
// and what a broken file does.
#include <gtest/gtest.h>

#include <string>

#include "sdk/test_ads/ad_settings.h"

using sdk::AdFormat;
using sdk::Network;
using sdk::test::AdSettings;
using sdk::test::Viewer;

// Parses the same text twice, with the second argument choosing the mode block: true applies
// "headless", false "window". The layers go from general to specific: defaults, then the mode
// block, then the network's block for one format.
TEST(AdSettingsTest, ModeBlocksOverrideDefaultsAndNetworkBlocksOverrideBoth) {
    const char* json = R"({
      "defaults": { "latency": 0.5, "duration": 5, "viewer": "close-early" },
      "headless": { "latency": 0, "duration": 0 },
      "window": { "duration": 7 },
      "networks": { "audience": { "rewarded": { "fill": false, "error": 1001, "viewer": "destroy", "display_failure": true } } },
      "kestrel_placements": { "Other_Reward": "rewarded" }
    })";
    std::string err;
    AdSettings headless = AdSettings::parse(json, true, err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(headless.at(Network::AdMob, AdFormat::Banner).latency, 0.0);
    EXPECT_EQ(headless.at(Network::AdMob, AdFormat::Banner).duration, 0.0);
    // No block that applies to AdMob banners names viewer again, so the value from defaults
    // survives.
    EXPECT_EQ(headless.at(Network::AdMob, AdFormat::Banner).viewer, Viewer::CloseEarly);
    const auto& fb = headless.at(Network::Audience, AdFormat::Rewarded);
    EXPECT_FALSE(fb.fill);
    EXPECT_EQ(fb.error_code, 1001);
    EXPECT_EQ(fb.viewer, Viewer::Destroy);
    EXPECT_TRUE(fb.display_failure);
    // The network block touches only rewarded adverts; this format keeps the fill it has without
    // settings.
    EXPECT_TRUE(headless.at(Network::Audience, AdFormat::Interstitial).fill);
    EXPECT_EQ(headless.kestrel_placement("Other_Reward"), AdFormat::Rewarded);
    // This name is not in the text above: placements from the file are added to the built-in ones
    // and do not replace them.
    EXPECT_EQ(headless.kestrel_placement("Android_Interstitial"), AdFormat::Interstitial);
    EXPECT_EQ(headless.kestrel_placement("Nothing"), std::nullopt);

    AdSettings window = AdSettings::parse(json, false, err);
    // The window block sets no latency, so 0.5 comes through from defaults, while its duration of
    // 7 replaces 5.
    EXPECT_EQ(window.at(Network::AdMob, AdFormat::Banner).latency, 0.5);
    EXPECT_EQ(window.at(Network::AdMob, AdFormat::Banner).duration, 7.0);
}

// A mistake does not cost the caller its settings: err names the key by its path or says why the
// text was rejected, and the result remains usable.
TEST(AdSettingsTest, MistakesAreNamedAndTheRestStillApplies) {
    struct Case {
        const char* json;
        const char* error_part;
    };
    // 1e999 is beyond a double, so the JSON text itself is rejected, and 3000000000 is past the
    // 32-bit limit of 2147483647. Code 1001 is accepted for audience in the test above, yet
    // refused in defaults, where it would also reach networks that lack it.
    const Case cases[] = {
        {R"({"defaults": {"latency": -1}})", "defaults.latency"},
        {R"({"defaults": {"viewer": "sleeps"}})", "defaults.viewer"},
        {R"({"networks": {"nope": {}}})", "networks.nope"},
        {R"({"networks": {"applovin": {"banner": {}}}})", "networks.applovin.banner"},
        {R"({"kestrel_placements": {"X": "app-open"}})", "kestrel_placements.X"},
        {R"({"defaults": )", "not valid JSON"},
        {R"([1, 2])", "not a JSON object"},
        {R"({"defaults": {"latency": 1e999}})", "number overflow"},
        {R"({"defaults": {"error": 3000000000}})", "defaults.error"},
        // Past an hour, as the ad-latency and ad-duration commands refuse: 1e10 s would overflow
        // the window's countdown.
        {R"({"headless": {"duration": 1e10}})", "headless.duration"},
        {R"({"defaults": {"latency": 3600.5}})", "defaults.latency"},
        // A code the network does not have would fail loads with an internal error instead.
        {R"({"networks": {"audience": {"rewarded": {"error": 7}}}})", "audience has no error code 7"},
        {R"({"defaults": {"error": 1001}})", "has no error code 1001"},
        {R"({"networks": {"admob": 3}})", "networks.admob: not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A fresh string for each case, so a message left from an earlier one cannot satisfy the
        // search.
        std::string err;
        AdSettings s = AdSettings::parse(c.json, true, err);
        EXPECT_NE(err.find(c.error_part), std::string::npos) << err;
        EXPECT_TRUE(s.at(Network::AdMob, AdFormat::Rewarded).fill);
    }
    std::string err;
    // The refused latency does not take its neighbour with it: duration 3 from the same block is
    // applied.
    AdSettings s = AdSettings::parse(R"({"defaults": {"latency": -1, "duration": 3}})", true, err);
    EXPECT_EQ(s.at(Network::AdMob, AdFormat::Rewarded).duration, 3.0);
    // The bound itself is allowed, and a refused code leaves the block's other keys applied.
    err.clear();
    s = AdSettings::parse(R"({"defaults": {"duration": 3600}, "networks": {"audience": {"rewarded": {"error": 7, "fill": false}}}})",
                          true, err);
    EXPECT_EQ(s.at(Network::AdMob, AdFormat::Rewarded).duration, 3600.0);
    EXPECT_FALSE(s.at(Network::Audience, AdFormat::Rewarded).fill);
    // A refused code is left unset, not stored as 7, so the advert has no forced error.
    EXPECT_FALSE(s.at(Network::Audience, AdFormat::Rewarded).error_code.has_value());
}

TEST(AdSettingsTest, TheCommittedFileLoadsCleanly) {
    std::string err;
    // Reads the file in the source tree through a path fixed at compile time, so an edit to that
    // file can make this test fail.
    AdSettings s = AdSettings::load(HAULER_SOURCE_DIR "/assets/ads.json", true, err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(s.at(Network::Chartboost, AdFormat::Rewarded).duration, 0.0) << "headless adverts take no time";
    AdSettings w = AdSettings::load(HAULER_SOURCE_DIR "/assets/ads.json", false, err);
    EXPECT_GT(w.at(Network::Chartboost, AdFormat::Rewarded).duration, 0.0) << "the window shows a countdown";
    AdSettings missing = AdSettings::load("/nonexistent/ads.json", true, err);
    EXPECT_NE(err.find("not found"), std::string::npos);
}
