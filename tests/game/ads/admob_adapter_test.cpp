// The AdMob adapter: start-up, the alternating banner, the rewarded flag, the app-open age rule
// and its suppression flags, and events that arrive on another thread.
#include <gtest/gtest.h>

#include <thread>

#include "game/progress/keys.h"
#include "tests/game/ads/ads_fixture.h"

using namespace game;
using ads_test::AdsFixture;

namespace {

// Plays the SDK's side against the AdMob adapter: a test fires the fake's listener callbacks with
// an advert id, runs frames, then reads the adapter's flags, the fake's recorded calls and the
// log. The adapter queues what a callback reports, so its effect shows only after a frame. Tests
// usually start with make_all() and settle(), which carry them past the start-up requests and
// empty the records. The table tests build all managers anew for each case and destroy them at its
// end, because the flags and the held advert live in the adapter. Ages are in seconds, like the
// engine's fixed clock.
constexpr int64_t kHour = 3600;

class AdMobTest : public AdsFixture {
protected:
    AD_GoogleAds_Manager& admob() { return *AD_GoogleAds_Manager::instance(eng); }
    // Holds an app-open advert loaded at the fixture's time.
    void hold_app_open(uint64_t id = 900) {
        fakes->admob.listener->on_app_open_loaded(sdk::AdId{id});
        frames();
    }
    void regain_focus() {
        eng.set_focus(false);
        eng.set_focus(true);
    }
};

TEST_F(AdMobTest, StartUpConfiguresInitialisesAndAsksForTwoAppOpenAdverts) {
    make_facade();
    auto& a = make_adapter<AD_GoogleAds_Manager>();
    // Can still be set here because make_adapter only creates the component; the configuration is
    // sent in its first run, with the next frame.
    a.testDeviceId = "0123456789ABCDEF0123456789ABCDEF";
    frames();
    const auto& calls = fakes->admob.calls;
    // Stops the test before the indexing below could run past the end.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "pause_on_background true");
    EXPECT_EQ(calls[1], "request_configuration -1 SIMULATOR 0123456789ABCDEF0123456789ABCDEF");
    // Initialisation has to come after the two settings above and before the first load.
    EXPECT_EQ(calls[2], "initialize");
    EXPECT_EQ(calls[3], "load_app_open ca-app-pub-3940256099942544/3419835294 0 0");
    EXPECT_EQ(fakes->admob.count("create_banner_view"), 0u) << "no banner until one is asked for";

    // The completion handler hops to the main thread with nothing to do.
    fakes->admob.listener->on_initialization_complete();
    EXPECT_EQ(fakes->admob.main_thread_calls.size(), 1u);

    run_seconds(0.5f);
    // One request was made in the first frame, as calls[3] shows, and the other followed within
    // this half second.
    EXPECT_EQ(count_logged("REQUEST OPEN ADS"), 2u);
    // The number at the end of a create call is the new advert's id, and the load that follows
    // must name the same one: 1 for the interstitial, 2 for the rewarded video.
    EXPECT_TRUE(fakes->admob.has("create_interstitial ca-app-pub-3940256099942544/1033173712 1"));
    EXPECT_TRUE(fakes->admob.has("load_interstitial 1"));
    EXPECT_TRUE(fakes->admob.has("create_rewarded ca-app-pub-3940256099942544/5224354917 2"));
    EXPECT_TRUE(fakes->admob.has("load_rewarded 2"));
    // Nothing loaded by the first second: the delayed app-open check finds no advert.
    run_seconds(0.6f);
    EXPECT_TRUE(logged("CAN'T SHOW:False  False"));
    EXPECT_EQ(fakes->admob.count("show_app_open"), 0u);
}

TEST_F(AdMobTest, BannerRequestsAlternateBetweenReShowAndANewView) {
    make_all();
    settle();
    auto& f = *fakes;
    auto& facade = *AIO_Ads_Manager::instance(eng);

    admob().Show_Banner_ADS();
    const sdk::AdId first = f.admob.last_id();
    EXPECT_TRUE(f.admob.has(fmt::format("load_banner {} kestrel-admob-sample", first.value)));
    f.admob.listener->on_banner_loaded(first);
    EXPECT_FALSE(admob().IS_Banner_Loaded) << "handled only once the queue runs";
    frames();
    EXPECT_TRUE(admob().IS_Banner_Loaded);
    EXPECT_TRUE(facade.Banner_Canvas_Obj->active_self());

    facade.AIO_Hide_Banner();
    EXPECT_TRUE(f.admob.has(fmt::format("hide_banner {}", first.value)));
    admob().Show_Banner_ADS();  // re-shows the kept view
    EXPECT_TRUE(f.admob.has(fmt::format("show_banner {}", first.value)));
    EXPECT_FALSE(admob().IS_Banner_Loaded);
    EXPECT_TRUE(facade.Banner_Canvas_Obj->active_self());

    admob().Show_Banner_ADS();  // builds a fresh one
    EXPECT_TRUE(f.admob.has(fmt::format("destroy_banner {}", first.value)));
    EXPECT_EQ(f.admob.count("create_banner_view"), 2u);
}

TEST_F(AdMobTest, ABannerThatFailsGoesToAudienceNetworkOnce) {
    make_all();
    settle();
    admob().Show_Banner_ADS();
    // The failure names the view just created, as the real callback would.
    fakes->admob.listener->on_banner_load_failed(fakes->admob.last_id(), {sdk::admob::ErrorCode::NoFill});
    frames();
    // "fb-banner" is the id the fixture gives the Audience Network adapter, so this shows that the
    // request was passed on with that network's own id.
    EXPECT_EQ(fakes->audience.count("create_banner_view fb-banner"), 1u);
    EXPECT_EQ(fakes->admob.count("create_banner_view"), 1u) << "AdMob does not retry by itself";
    EXPECT_FALSE(admob().IS_Banner_Loaded);
}

TEST_F(AdMobTest, ARewardedShowClearsTheFlagAtOnce) {
    make_all();
    fakes->applovin.init_listener->on_sdk_initialized();
    settle();
    fakes->admob.listener->on_rewarded_loaded(admob().rewardedAd);
    frames();
    ASSERT_TRUE(admob().IS_Video_Loaded);
    const sdk::AdId shown = admob().rewardedAd;
    fakes->applovin.calls.clear();
    admob().ShowRewardedAd();
    EXPECT_TRUE(fakes->admob.has(fmt::format("show_rewarded {}", shown.value)));
    EXPECT_FALSE(admob().IS_Video_Loaded);
    admob().ShowRewardedAd();  // at once: a new request, and the chain goes on
    EXPECT_NE(admob().rewardedAd, shown);
    EXPECT_EQ(fakes->applovin.count("load rewarded "), 1u);

    // The shown one still pays when it finishes; a late load of it does not mark the new one.
    fakes->admob.listener->on_rewarded_loaded(shown);
    frames();
    EXPECT_FALSE(admob().IS_Video_Loaded);
    prefs().set_int(keys::RWD_VIDEO_CALL, 2);
    fakes->admob.listener->on_rewarded_earned_reward(shown, {});
    frames();
    EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 500);
    // Its close brings up a promotion and raises both suppression flags.
    admob().interClose = admob().rewardClose = false;
    fakes->admob.listener->on_rewarded_closed(shown);
    frames();
    EXPECT_TRUE(admob().interClose);
    EXPECT_TRUE(admob().rewardClose);
    EXPECT_EQ(active_panels(*AIO_Ads_Manager::instance(eng)), 1);
}

TEST_F(AdMobTest, AppOpenAdvertsOlderThanFourHoursAreNotShown) {
    struct Case {
        int64_t age_seconds;
        bool shown;
    };
    // The limit itself counts as too old: 4 h is 14400 s, so an age of 14399 s is still shown and
    // 14400 s is not.
    const Case cases[] = {{0, true}, {static_cast<int64_t>(3.9 * kHour), true}, {4 * kHour - 1, true},
                          {4 * kHour, false}, {5 * kHour, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age_seconds);
        make_all();
        settle();
        hold_app_open();
        EXPECT_TRUE(logged("LOAD OPEN ADS SUCCESS: True"));
        // The clock moves only after the load was handled, so the advert keeps kNow as its load
        // time and its age is exactly c.age_seconds.
        eng.clock().set_fixed(kNow + c.age_seconds);
        fakes->admob.calls.clear();
        log->clear();
        regain_focus();
        EXPECT_EQ(fakes->admob.count("show_app_open 900"), c.shown ? 1u : 0u);
        EXPECT_EQ(logged("CAN'T SHOW:False  False"), !c.shown);
        if (c.shown) {
            EXPECT_TRUE(logged("FOCUS: Can show open ads"));
            EXPECT_TRUE(logged("ADS_OPEN"));
        }
        destroy_all();
        // The next advert must again be loaded at kNow. If the clock stayed at kNow + 14399 after
        // the third case, the fourth case's advert would be only 1 s old and would be shown.
        eng.clock().set_fixed(kNow);
    }
}

TEST_F(AdMobTest, FocusRegainedAfterAFullScreenAdvertLowersTheFlagsInsteadOfShowing) {
    struct Case {
        bool held;  // an app-open advert is available
        bool inter_close;
        bool reward_close;
        bool shown;
        bool flags_after;
    };
    // Either flag alone is enough to hold back an available advert, and that regain lowers both.
    // In the last row no advert is held, so the flags aren't used up.
    const Case cases[] = {
        {true, false, false, true, false},
        {true, true, false, false, false},
        {true, false, true, false, false},
        {true, true, true, false, false},
        {false, true, true, false, true},  // nothing to show: the flags stay up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << c.inter_close << c.reward_close);
        make_all();
        settle();
        if (c.held) hold_app_open();
        admob().interClose = c.inter_close;
        admob().rewardClose = c.reward_close;
        fakes->admob.calls.clear();
        regain_focus();
        EXPECT_EQ(fakes->admob.count("show_app_open"), c.shown ? 1u : 0u);
        // The flag should still be up only if the case raised it and expects it kept: true && true
        // in the last row, false in the others.
        EXPECT_EQ(admob().interClose, c.flags_after && c.inter_close);
        EXPECT_EQ(admob().rewardClose, c.flags_after && c.reward_close);
        if (c.held && !c.shown) {
            // The next regain shows it.
            regain_focus();
            // The suppressed regain recorded no show, so a count of one belongs to the second
            // regain.
            EXPECT_EQ(fakes->admob.count("show_app_open"), 1u);
        }
        destroy_all();
    }
}

TEST_F(AdMobTest, AShownAppOpenAdvertLogsItsEventsAndIsReplacedWhenDismissed) {
    make_all();
    settle();
    hold_app_open(900);
    regain_focus();
    auto* l = fakes->admob.listener;
    l->on_app_open_presented(sdk::AdId{900});
    l->on_app_open_impression(sdk::AdId{900});
    sdk::admob::AdValue value;
    value.currency_code = "USD";
    value.value = 1250;
    l->on_app_open_paid(sdk::AdId{900}, value);
    frames();
    EXPECT_TRUE(admob().isShowingAd);
    EXPECT_TRUE(logged("Displayed app open ad"));
    EXPECT_TRUE(logged("Recorded ad impression"));
    EXPECT_TRUE(logged("Received paid event. (currency: USD, value: 1250"));
    // While it is up another regain finds it showing.
    log->clear();
    // The advert is still up, so this regain must not show another over it.
    regain_focus();
    EXPECT_TRUE(logged("CAN'T SHOW:True  True"));
    fakes->admob.calls.clear();
    l->on_app_open_dismissed(sdk::AdId{900});
    frames();
    EXPECT_TRUE(logged("Closed app open ad"));
    // Dismissal drops the used advert and asks for its replacement at once; the record was cleared
    // just before, so the one load is that replacement.
    EXPECT_FALSE(admob().ad);
    EXPECT_FALSE(admob().isShowingAd);
    EXPECT_EQ(fakes->admob.count("load_app_open"), 1u);

    // A failed load changes nothing and is logged with the SDK's reason.
    l->on_app_open_load_failed({sdk::admob::ErrorCode::NoFill});
    frames();
    EXPECT_TRUE(logged(fmt::format("Failed to load the ad. (reason: {})", sdk::admob::AdError{sdk::admob::ErrorCode::NoFill}.message())));
}

TEST_F(AdMobTest, AnEventFromAnotherThreadIsHandledOnTheMainThreadInTheNextFrame) {
    make_all();
    settle();
    admob().Show_Banner_ADS();
    const sdk::AdId banner = fakes->admob.last_id();
    std::thread worker([&] { fakes->admob.listener->on_banner_loaded(banner); });
    // Joining first proves that the callback has finished, so the flag is still false because the
    // work is queued, not because the thread was slow.
    worker.join();
    EXPECT_FALSE(admob().IS_Banner_Loaded);
    frames();
    EXPECT_TRUE(admob().IS_Banner_Loaded);
}

TEST_F(AdMobTest, ARewardPaidOffTheMainThreadStopsTheProgram) {
    make_facade();
    EXPECT_DEATH(
        {
            std::thread worker([this] { AIO_Ads_Manager::instance(eng)->AIO_RWD_VIDEO_SUCCESS(); });
            worker.join();
        },
        "main thread");
}

TEST_F(AdMobTest, TheCloseOfAnInterstitialReplacedOnScreenStillRaisesTheFlags) {
    make_all();
    settle();
    hold_app_open();
    auto& facade = *AIO_Ads_Manager::instance(eng);
    const sdk::AdId first = admob().interstitialAd;
    fakes->admob.loaded_interstitials.insert(first.value);
    // Two requests within one wait: the second finds the first on screen and replaces it.
    facade.AIO_Show_INS();
    facade.AIO_Show_INS();
    run_seconds(0.3f);
    EXPECT_EQ(fakes->admob.count(fmt::format("show_interstitial {}", first.value)), 1u);
    ASSERT_NE(admob().interstitialAd, first);
    admob().interClose = admob().rewardClose = false;
    fakes->admob.listener->on_interstitial_closed(first);
    frames();
    EXPECT_TRUE(admob().interClose);
    EXPECT_TRUE(admob().rewardClose);
    fakes->admob.calls.clear();
    regain_focus();
    EXPECT_EQ(fakes->admob.count("show_app_open"), 0u);
    // A second close of the same advert is not a new one.
    fakes->admob.listener->on_interstitial_closed(first);
    frames();
    EXPECT_FALSE(admob().interClose);
    regain_focus();
    EXPECT_EQ(fakes->admob.count("show_app_open"), 1u);
}

// The SDK reports no failed display: an interstitial that never came up must not keep app-open
// adverts away once the next one has come and gone.
TEST_F(AdMobTest, AnInterstitialThatNeverCameUpIsReplacedByTheNextOne) {
    make_all();
    settle();
    hold_app_open();
    auto& facade = *AIO_Ads_Manager::instance(eng);
    fakes->admob.loaded_interstitials.insert(admob().interstitialAd.value);
    facade.AIO_Show_INS();
    run_seconds(0.3f);  // shown, and never closed
    admob().RequestAndLoadInterstitialAd();
    const sdk::AdId second = admob().interstitialAd;
    fakes->admob.loaded_interstitials.insert(second.value);
    facade.AIO_Show_INS();
    run_seconds(0.3f);
    ASSERT_EQ(fakes->admob.count(fmt::format("show_interstitial {}", second.value)), 1u);
    fakes->admob.listener->on_interstitial_closed(second);
    frames();
    fakes->admob.calls.clear();
    regain_focus();  // just after the close: none
    regain_focus();
    EXPECT_EQ(fakes->admob.count("show_app_open"), 1u);
}

}  // namespace
