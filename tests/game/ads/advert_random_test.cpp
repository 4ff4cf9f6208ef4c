// Adverts draw their random numbers from a stream of their own: with one seed, the fortune
// wheel lands on the same prizes whether rewarded videos filled (and brought up promotion
// panels) between the spins or no advert came at all.
#include <gtest/gtest.h>

#include <vector>

#include "game/menu/fortune_wheel_manager.h"
#include "game/progress/keys.h"
#include "tests/game/ads/ads_fixture.h"

using namespace game;
using ads_test::AdsFixture;

namespace {

constexpr int kSpins = 4;

class AdvertRandomTest : public AdsFixture {
protected:
    // Spins `wheel` once to the end and returns where it stopped.
    static float spin(engine::Engine& e, FortuneWheelManager& wheel) {
        keys::set(e.prefs(), keys::TOTAL_SPIN, 1);
        wheel.TurnWheel();
        const float stop = wheel.final_angle();
        for (int i = 0; i < 400 && wheel.spinning(); ++i) e.frame(level_test::kFrameSeconds);
        return stop;
    }
};

TEST_F(AdvertRandomTest, ASeededWheelLandsAlikeWithAdvertsOnAndOff) {
    make_all();
    settle();
    auto& wheel = make("Wheel").add_component<FortuneWheelManager>();
    wheel.object().set_active(true);
    frames();
    auto& admob = *AD_GoogleAds_Manager::instance(eng);
    auto& facade = *AIO_Ads_Manager::instance(eng);

    std::vector<float> with_adverts;
    for (int i = 0; i < kSpins; ++i) {
        // A free-spin video fills, pays and closes: each brings up a promotion panel.
        fakes->admob.listener->on_rewarded_loaded(admob.rewardedAd);
        frames();
        wheel.WatchVideo_FreeSpin();
        const sdk::AdId shown = admob.rewardedAd;
        fakes->admob.listener->on_rewarded_earned_reward(shown, {});
        fakes->admob.listener->on_rewarded_closed(shown);
        frames();
        EXPECT_EQ(active_panels(facade), 1);
        with_adverts.push_back(spin(eng, wheel));
    }
    EXPECT_EQ(get(keys::REWARD_VALUE), kSpins);

    engine::Engine quiet;  // the same seed, and no advert at all
    auto& o = quiet.create_object("Wheel");
    auto& quiet_wheel = o.add_component<FortuneWheelManager>();
    quiet.frame(level_test::kFrameSeconds);
    std::vector<float> without_adverts;
    for (int i = 0; i < kSpins; ++i) without_adverts.push_back(spin(quiet, quiet_wheel));

    EXPECT_EQ(with_adverts, without_adverts);
}

}  // namespace
