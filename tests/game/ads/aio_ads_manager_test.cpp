// The ad facade: the reward kinds and their pickup, the promotion panels and their link, the
// banner companion, the 0.2 s request Routines and the rule that only AdMob is asked directly.
#include <gtest/gtest.h>

#include "engine/app/app_services.h"
#include "game/ads/ad_requests.h"
#include "game/progress/keys.h"
#include "tests/game/ads/ads_fixture.h"

using namespace game;
using ads_test::AdsFixture;

namespace {

class FacadeTest : public AdsFixture {};

// Each pass builds its own sound manager and facade over the same prefs. The reward step and the
// pickup talk only through those keys, so the checks stop between the two: once straight after the
// report, once after the following frame.
TEST_F(FacadeTest, EachRewardKindPaysWhereItShould) {
    struct Case {
        int32_t kind;
        int32_t coins_added;   // by the reward step itself
        int32_t kind_after;    // right after the reward step
        int32_t completed;     // "VIDEO_COMPLETED_CHK" right after the reward step
        int32_t spins_added;   // after the sound manager's next frame
        int32_t enable_time;   // after that frame
    };
    // Kind 2 is settled inside the reward step, which is why its kind drops to 0 and no completion
    // is left for the pickup. For kind 1 the spins go from 2 to 3 only after the frame. Kinds 0, 3
    // and 7 raise the completion too, and the pickup clears it without paying.
    const Case cases[] = {
        {2, 500, 0, 0, 0, 0},  // coins: paid at once, nothing handed over
        {1, 0, 1, 1, 1, 150},  // free spin: handed to the pickup, which pays it next frame
        {0, 0, 0, 1, 0, 0},    // nothing pending: counted only
        {3, 0, 3, 1, 0, 0},
        {7, 0, 7, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Prefs outlive the destroyed objects. Without this the REWARD_VALUE check would see 2 in
        // the second pass, and the 150 left by the free spin would fail the cases after it.
        for (auto key : {keys::REWARD_VALUE, keys::VIDEO_COMPLETED_CHK, keys::ENABLE_TIME}) prefs().set_int(key, 0);
        auto& sound = make_sound();
        sound.object().set_active(true);
        auto& facade = make_facade();
        // Both objects get their first frame before the keys are set, so the next frame is the one
        // that picks up the reward.
        frames();
        prefs().set_int(keys::RWD_VIDEO_CALL, c.kind);
        prefs().set_int(keys::TOTAL_DRIFT_COIN, 1000);
        prefs().set_int(keys::TOTAL_SPIN, 2);

        facade.AIO_RWD_VIDEO_SUCCESS();
        // The count rises for every kind in the table, even 0.
        EXPECT_EQ(get(keys::REWARD_VALUE), 1);
        EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 1000 + c.coins_added);
        EXPECT_EQ(get(keys::RWD_VIDEO_CALL), c.kind_after);
        EXPECT_EQ(get(keys::VIDEO_COMPLETED_CHK), c.completed);
        EXPECT_EQ(get(keys::TOTAL_SPIN), 2) << "the reward step never pays a spin itself";

        frames();
        EXPECT_EQ(get(keys::TOTAL_SPIN), 2 + c.spins_added);
        EXPECT_EQ(get(keys::VIDEO_COMPLETED_CHK), 0);
        EXPECT_EQ(get(keys::ENABLE_TIME), c.enable_time);
        // The pickup must not pay the coins a second time: 1500 stays 1500 for kind 2.
        EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 1000 + c.coins_added);
        eng.destroy(facade.object());
        eng.destroy(sound.object());
        frames();
    }
}

// The first report pays 500 and resets the kind to 0, so the second finds nothing pending. It
// still counts, giving 2, and it is the one that raises the completion, since a coin reward alone
// leaves that at 0.
TEST_F(FacadeTest, ASecondReportBeforeANewRequestPaysNothing) {
    auto& facade = make_facade();
    prefs().set_int(keys::RWD_VIDEO_CALL, 2);
    facade.AIO_RWD_VIDEO_SUCCESS();
    facade.AIO_RWD_VIDEO_SUCCESS();
    EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 500);
    EXPECT_EQ(get(keys::REWARD_VALUE), 2);
    EXPECT_EQ(get(keys::VIDEO_COMPLETED_CHK), 1);
}

// No adapter exists here, so the flag is raised by the reward step itself, in state reached
// through the engine.
TEST_F(FacadeTest, TheRewardSuppressesTheNextAppOpenAdvert) {
    auto& facade = make_facade();
    auto& screens = full_screen_adverts(eng);
    EXPECT_FALSE(screens.just_closed);
    facade.AIO_RWD_VIDEO_SUCCESS();
    EXPECT_TRUE(screens.just_closed);
}

TEST_F(FacadeTest, PromotionShowsExactlyOneOfItsPanels) {
    for (int n : {0, 1, 3}) {
        SCOPED_TRACE(n);
        auto& facade = make_facade(n);
        // Repeated draws show that each call closes the panel of the one before; otherwise the
        // count would reach 2 as soon as a different panel came up.
        for (int round = 0; round < 20; ++round) {
            facade.BT_Show_App_Promotion();
            EXPECT_EQ(active_panels(facade), n == 0 ? 0 : 1);
        }
        if (n == 1) {
            EXPECT_TRUE(facade.ADS_Canvas_Obj[0]->active_self());
        }
        eng.destroy(facade.object());
        frames();
    }
}

TEST_F(FacadeTest, PromotionDrawsEveryPanelInTime) {
    auto& facade = make_facade(3);
    bool seen[3] = {};
    // With an even draw, the chance that a given panel is missed 200 times is (2/3)^200, about
    // 6e-36, so a failure here means a panel is out of reach.
    for (int round = 0; round < 200; ++round) {
        facade.BT_Show_App_Promotion();
        for (int i = 0; i < 3; ++i) seen[i] = seen[i] || facade.ADS_Canvas_Obj[static_cast<size_t>(i)]->active_self();
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(FacadeTest, APanelTapOpensOnlyWebAddressesAndClosesEveryPanel) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/more", true},
        {"http://example.com/?a=b", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"", false},
    };
    auto& facade = make_facade(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The list of opened addresses grows over the whole table, so each case compares against
        // its own starting size.
        const size_t before = eng.app().opened_urls().size();
        facade.Promotion_URL = c.url;
        facade.BT_Show_App_Promotion();
        facade.ADS_Canvas_Obj[2]->set_active(true);  // a second one open as well
        facade.BT_ADS_CLIK();
        EXPECT_EQ(eng.app().opened_urls().size(), before + (c.opened ? 1 : 0));
        if (c.opened) {
            EXPECT_EQ(eng.app().opened_urls().back(), c.url);
        }
        // Panels close for a refused address as well, so a bad link cannot leave one stuck on
        // screen.
        EXPECT_EQ(active_panels(facade), 0);
    }
}

// The companion starts inactive and no adapter exists, so both changes come from the facade alone.
TEST_F(FacadeTest, BannerCompanionFollowsShowAndHide) {
    auto& facade = make_facade();
    facade.Show_Baanner_Canvas_Object();
    EXPECT_TRUE(facade.Banner_Canvas_Obj->active_self());
    facade.AIO_Hide_Banner();
    EXPECT_FALSE(facade.Banner_Canvas_Obj->active_self());
    EXPECT_TRUE(logged("Call_ Hide Banner"));
}

TEST_F(FacadeTest, RequestsWaitAFifthOfASecondAndAHideDoesNotStopThem) {
    make_all();
    settle();
    auto& admob = fakes->admob;
    game::request_advert(eng, game::AdRequest::Banner);
    game::request_advert(eng, game::AdRequest::HideBanner);
    EXPECT_EQ(admob.count("create_banner_view"), 0u);
    run_seconds(0.15f);
    EXPECT_EQ(admob.count("create_banner_view"), 0u);
    // 0.15 s plus 0.1 s passes the 0.2 s wait, and the banner is created although a hide was
    // requested in between.
    run_seconds(0.1f);
    EXPECT_EQ(admob.count("create_banner_view"), 1u);
    // The hide came first; the banner step ran after it.
    const auto& l = log->lines();
    auto hide = std::find(l.begin(), l.end(), "Call_ Hide Banner");
    auto show = std::find(l.begin(), l.end(), "Call_ Show Banner");
    // Both lines must be found before they are compared: a missing show line would be end(), and
    // any hide position would count as earlier.
    ASSERT_NE(hide, l.end());
    ASSERT_NE(show, l.end());
    EXPECT_LT(hide, show);

    // Two interstitial requests within the wait reach AdMob twice; the rewarded one at once.
    game::request_advert(eng, game::AdRequest::Interstitial);
    game::request_advert(eng, game::AdRequest::Interstitial);
    game::request_advert(eng, game::AdRequest::RewardedVideo);
    EXPECT_EQ(admob.count("create_rewarded"), 1u);
    EXPECT_EQ(admob.count("create_interstitial"), 0u);
    run_seconds(0.2f);
    // The second request neither replaces nor joins the first; each wait ends in a create call of
    // its own.
    EXPECT_EQ(admob.count("create_interstitial"), 2u);
}

TEST_F(FacadeTest, WithoutAdMobNothingIsShownWhateverElseExists) {
    make_facade();
    make_adapter<ADS_AppLovin_Manager>();
    make_adapter<AD_IronSourceAds_Manager>();
    make_adapter<AD_FBAds_Manager>();
    make_adapter<AD_KestrelAds_Manager>();
    make_adapter<AD_ChartboostAds_Manager>();
    frames();
    // The other networks report adverts ready, so the zero counts below mean that they were not
    // asked, not that they had nothing to show.
    fakes->applovin.ready = {0, 1};
    fakes->ironsource.interstitial_ready = fakes->ironsource.rewarded_available = true;
    fakes->chartboost.has_int = fakes->chartboost.has_rv = true;
    auto& f = *AIO_Ads_Manager::instance(eng);
    f.AIO_Show_Banner();
    f.AIO_Show_INS();
    f.AIO_Show_RWD();
    // Well past the 0.2 s wait, so the delayed steps have run and found no AdMob adapter.
    run_seconds(0.5f);
    EXPECT_EQ(fakes->applovin.count("show"), 0u);
    EXPECT_EQ(fakes->ironsource.count("show"), 0u);
    EXPECT_EQ(fakes->ironsource.count("load_banner"), 0u);
    EXPECT_EQ(fakes->chartboost.count("show"), 0u);
}

}  // namespace
