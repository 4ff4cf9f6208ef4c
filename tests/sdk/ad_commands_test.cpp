// The scenario commands of the test adverts: each changes the settings it names, and mistakes
// stop the script with a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/script/script_runner.h"
#include "sdk/test_ads/ad_commands.h"
#include "sdk/test_ads/test_adverts.h"

using sdk::AdFormat;
using sdk::Network;
using sdk::test::Viewer;

namespace {

// A headless engine with the test adverts and a script runner that knows their commands. The
// members are initialised in the order they are declared, and that order matters: ads needs eng,
// and runner needs both eng and log.
struct Fixture {
    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.headless = true;
        return c;
    }
    engine::Engine eng{config()};
    sdk::test::TestAdverts& ads = sdk::test::install_test_platform(eng);
    engine::MemorySink log;
    engine::ScriptRunner runner{eng, log, 1.0f / 60.0f};
    std::vector<std::string> output;
    Fixture() {
        // Error messages arrive here too, which is how the tests read them. The hook captures
        // this, so a Fixture must not be copied or moved.
        runner.out = [this](const std::string& s) { output.push_back(s); };
        sdk::test::add_ad_commands(runner, ads);
    }
    const sdk::test::FormatSettings& at(Network n, AdFormat f) { return ads.settings().at(n, f); }
};

}  // namespace

// Runs five commands in one script, then checks each setting together with a neighbour that must
// not have changed.
TEST(AdCommandsTest, EachCommandChangesWhatItNames) {
    Fixture f;
    EXPECT_EQ(f.runner.run_text("ad-fill applovin rewarded-interstitial off\n"
                                "ad-error kestrel rewarded 4\n"
                                "ad-latency 0.25\n"
                                "ad-viewer destroy\n"
                                "ad-duration 1.5\n",
                                "t"),
              0);
    EXPECT_FALSE(f.at(Network::AppLovin, AdFormat::RewardedInterstitial).fill);
    // Same network, other format: the command switched off only the pair it named.
    EXPECT_TRUE(f.at(Network::AppLovin, AdFormat::Rewarded).fill);
    EXPECT_EQ(f.at(Network::Kestrel, AdFormat::Rewarded).error_code, 4);
    EXPECT_FALSE(f.at(Network::Kestrel, AdFormat::Interstitial).error_code);
    // Latency, viewer and duration name no network, so they must apply to all; two networks not
    // named in the script are sampled.
    for (Network n : {Network::AdMob, Network::Chartboost}) {
        EXPECT_EQ(f.at(n, AdFormat::Interstitial).latency, 0.25);
        EXPECT_EQ(f.at(n, AdFormat::Rewarded).viewer, Viewer::Destroy);
        EXPECT_EQ(f.at(n, AdFormat::Rewarded).duration, 1.5);
    }
    // Fill on clears an error code.
    EXPECT_EQ(f.runner.run_text("ad-fill kestrel rewarded on\n", "t"), 0);
    EXPECT_FALSE(f.at(Network::Kestrel, AdFormat::Rewarded).error_code);
    EXPECT_TRUE(f.at(Network::Kestrel, AdFormat::Rewarded).fill);
}

TEST(AdCommandsTest, MistakesAreScriptErrorsThatSayWhatIsWrong) {
    struct Case {
        const char* line;
        const char* message_part;
    };
    const Case cases[] = {
        {"ad-fill google banner on", "unknown network \"google\""},
        {"ad-fill admob video on", "unknown format \"video\""},
        {"ad-fill applovin banner on", "applovin serves no banner adverts"},
        {"ad-fill admob banner maybe", "usage: ad-fill"},
        {"ad-error admob banner 77", "admob has no error code 77"},
        {"ad-error admob banner x", "usage: ad-error"},
        {"ad-latency -1", "usage: ad-latency"},
        {"ad-latency 99999", "usage: ad-latency"},
        {"ad-viewer skip", "usage: ad-viewer"},
        {"ad-duration", "usage: ad-duration"},
    };
    // Each line goes through a fresh Fixture, so the first output line can only come from that
    // line and no setting carries over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Fixture f;
        // 2 is the runner's result for a script error.
        EXPECT_EQ(f.runner.run_text(c.line, "t"), 2);
        ASSERT_FALSE(f.output.empty());
        EXPECT_NE(f.output.front().find(c.message_part), std::string::npos) << f.output.front();
    }
}
