// Advert requests of the screens reach the live facade's operations, and are skipped without a
// message when no facade lives.
#include <gtest/gtest.h>

#include "game/ads/ad_requests.h"
#include "tests/game/ads/ads_fixture.h"

using namespace game;
using ads_test::AdsFixture;

namespace {

class AdRequests : public AdsFixture {};

TEST_F(AdRequests, SkippedWithoutAFacade) {
    make_adapter<AD_GoogleAds_Manager>();
    settle();
    for (auto r : {AdRequest::Banner, AdRequest::HideBanner, AdRequest::Interstitial, AdRequest::RewardedVideo})
        game::request_advert(eng, r);
    run_seconds(0.5f);
    EXPECT_TRUE(fakes->admob.calls.empty());
}

TEST_F(AdRequests, RequestAdvertReachesTheLiveFacadeOnly) {
    make_all();
    settle();
    game::request_advert(eng, game::AdRequest::RewardedVideo);
    EXPECT_EQ(fakes->admob.count("create_rewarded"), 1u);

    // Gone: every request is skipped without a message.
    eng.destroy(AIO_Ads_Manager::instance(eng)->object());
    frames();
    EXPECT_EQ(AIO_Ads_Manager::instance(eng), nullptr);
    settle();
    for (auto r : {AdRequest::Banner, AdRequest::HideBanner, AdRequest::Interstitial, AdRequest::RewardedVideo})
        game::request_advert(eng, r);
    run_seconds(0.5f);
    EXPECT_TRUE(fakes->admob.calls.empty());
    EXPECT_TRUE(log->lines().empty());
}

}  // namespace
