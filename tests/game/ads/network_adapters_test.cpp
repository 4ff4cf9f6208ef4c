// AppLovin MAX, Audience Network, ironSource, Kestrel Ads and Chartboost: each adapter's own
// rules (back-off, offline and destroyed-activity cases, the poll, the placement comparison,
// the event subscriptions) and, for all six, one payment per finished rewarded view.
#include <gtest/gtest.h>

#include <functional>

#include "engine/app/app_services.h"
#include "game/progress/keys.h"
#include "tests/game/ads/ads_fixture.h"

using namespace game;
using ads_test::AdsFixture;
using sdk::applovin::Format;

namespace {

// Adds a start with the AppLovin SDK already reported as up, and short ways to the Audience
// Network adapter and to the listener of one advert. Tests call an adapter directly, fire the
// SDK's event by hand, run a frame so the event reaches the adapter, and then read the fake's
// calls, the log or the stored keys.
class NetworkTest : public AdsFixture {
protected:
    // The AppLovin event has to be fired by hand after make_all, since init_listener is
    // dereferenced unchecked and exists only once the adapter has been made. A test that needs the
    // SDK still down calls make_all alone.
    void start_all() {
        make_all();
        fakes->applovin.init_listener->on_sdk_initialized();
        settle();
    }
    AD_FBAds_Manager& fb() { return *AD_FBAds_Manager::instance(eng); }
    // The listener belongs to one advert id and is dereferenced unchecked, so pass an id the
    // adapter has already created, and look it up again once the adapter has replaced its advert.
    sdk::audience::Listener& fb_listener(sdk::AdId id) { return *fakes->audience.listener_of(id); }
};

// ---- AppLovin MAX ----

TEST_F(NetworkTest, AppLovinBacksOffTwoToSixtyFourSecondsAndASuccessStartsOver) {
    // The delay doubles with the attempt, counted from 1, and stops growing at 64 s: attempt 3
    // gives 8, attempt 6 gives 64, and attempts 7 and 8 stay at 64 instead of 128 and 256.
    const float expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(ADS_AppLovin_Manager::retry_delay(i + 1), expected[i]) << i + 1;

    start_all();
    auto& max = fakes->applovin;
    // The frame after the event lets the adapter handle the failure, so the back-off timer is
    // already running when the caller starts to count seconds.
    auto fail = [&] {
        max.of(Format::Rewarded)->on_load_failed(Format::Rewarded, "", {sdk::applovin::ErrorCode::NoFill});
        frames();
    };
    // Each failure schedules exactly one load after its delay, not before.
    for (float delay : {2.0f, 4.0f, 8.0f}) {
        SCOPED_TRACE(delay);
        max.calls.clear();
        fail();
        // Stops 0.1 s short of the delay and then goes 0.1 s past it: for the second failure that
        // is 3.9 s with no load, then 4.1 s with one. The load is seen before the next failure is
        // fired, so the attempts are counted 1, 2, 3.
        run_seconds(delay - 0.1f);
        EXPECT_EQ(max.count("load rewarded "), 0u);
        run_seconds(0.2f);
        EXPECT_EQ(max.count("load rewarded "), 1u);
    }
    EXPECT_TRUE(logged("Rewarded ad failed to load with error code: NoFill"));
    // Asking for the load again does not reset the count; a successful load does, as the next
    // event shows.
    EXPECT_EQ(ADS_AppLovin_Manager::instance(eng)->rewardedRetryAttempt, 3);
    max.of(Format::Rewarded)->on_loaded(Format::Rewarded, "", {});
    frames();
    EXPECT_TRUE(logged("Rewarded ad loaded"));
    EXPECT_EQ(ADS_AppLovin_Manager::instance(eng)->rewardedRetryAttempt, 0);
    max.calls.clear();
    fail();
    // 2.1 s tells a fresh start from a continued back-off: after the reset the wait is 2 s again,
    // while a fourth attempt in a row would wait 16 s.
    run_seconds(2.1f);
    EXPECT_EQ(max.count("load rewarded "), 1u);
    // The other format keeps its own count.
    EXPECT_EQ(ADS_AppLovin_Manager::instance(eng)->rewardedInterstitialRetryAttempt, 0);
}

TEST_F(NetworkTest, AppLovinPaysOnlyOnTheRewardedRevenueEvent) {
    start_all();
    auto& max = fakes->applovin;
    auto& facade = *AIO_Ads_Manager::instance(eng);
    // With this value one payment adds 500 to TOTAL_DRIFT_COIN, which is checked after the revenue
    // event further down.
    prefs().set_int(keys::RWD_VIDEO_CALL, 2);
    // The rewarded interstitial never changes the reward keys.
    max.ready = {1};
    ADS_AppLovin_Manager::instance(eng)->Applovin_ShowRewardedInterstitialAd();
    max.of(Format::RewardedInterstitial)->on_received_reward(Format::RewardedInterstitial, "", {}, {});
    max.of(Format::RewardedInterstitial)->on_revenue_paid(Format::RewardedInterstitial, "", {});
    frames();
    EXPECT_EQ(get(keys::REWARD_VALUE), 0);
    EXPECT_TRUE(logged("Rewarded interstitial ad received reward"));
    EXPECT_TRUE(logged("Rewarded interstitial ad revenue paid"));
    EXPECT_EQ(active_panels(facade), 1);

    // In the fake's ready set 0 is the rewarded video and 1 the rewarded interstitial, so from
    // here only the video can be shown.
    max.ready = {0};
    ADS_AppLovin_Manager::instance(eng)->Applovin_ShowRewardedAd();
    max.of(Format::Rewarded)->on_received_reward(Format::Rewarded, "", {}, {});
    frames();
    EXPECT_EQ(get(keys::REWARD_VALUE), 0) << "the received-reward event only brings up a panel";
    max.of(Format::Rewarded)->on_revenue_paid(Format::Rewarded, "", {});
    frames();
    EXPECT_EQ(get(keys::REWARD_VALUE), 1);
    EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 500);

    // A dismissed or undisplayable advert is replaced at once.
    max.calls.clear();
    max.of(Format::Rewarded)->on_hidden(Format::Rewarded, "", {});
    max.of(Format::Rewarded)->on_display_failed(Format::Rewarded, "", {sdk::applovin::ErrorCode::AdDisplayFailed}, {});
    frames();
    // One load comes from the hidden event and one from the failed display. A single frame has
    // passed, so neither went through the back-off delay, which is at least 2 s.
    EXPECT_EQ(max.count("load rewarded "), 2u);
    EXPECT_TRUE(logged("Rewarded ad dismissed"));
}

TEST_F(NetworkTest, AppLovinBeforeItsSdkIsUpLoadsAndPassesOn) {
    make_all();
    settle();  // the SDK never reported initialisation
    EXPECT_EQ(fakes->applovin.count("subscribe"), 0u);
    ADS_AppLovin_Manager::instance(eng)->Applovin_ShowRewardedAd();
    // The request still asks for a load with the SDK down, so the adapter neither drops it nor
    // waits for the initialisation event.
    EXPECT_EQ(fakes->applovin.count("load rewarded "), 1u);
    EXPECT_EQ(fakes->audience.count("show "), 0u);
    EXPECT_TRUE(logged("Show Reward Video")) << "passed on through ironSource to Audience Network";
}

// ---- Audience Network ----

TEST_F(NetworkTest, AudienceRewardedVideoOfflineDoesNothingButLog) {
    start_all();
    // The video is loaded first so that being offline is the one thing that can stop the show.
    fb_listener(fb().rewardedVideoAd).on_rewarded_loaded(fb().rewardedVideoAd);
    frames();
    eng.app().set_online(false);
    fakes->audience.calls.clear();
    // Kestrel Ads comes after Audience Network in the chain, so its empty record proves that the
    // request was dropped and not passed on.
    fakes->kestrel.calls.clear();
    fb().ShowRewardedVideo();
    EXPECT_TRUE(fakes->audience.calls.empty());
    EXPECT_TRUE(fakes->kestrel.calls.empty());
    // The loaded video is kept: the offline request does not use it up, and a later one can still
    // show it.
    EXPECT_TRUE(fb().isLoaded);
    EXPECT_TRUE(logged("Show Reward Video"));
}

TEST_F(NetworkTest, AudienceRewardedVideoEndings) {
    struct Case {
        const char* name;
        // Pointers to listener methods, called in this order for the shown video, so a case can
        // leave out, reorder or end on any event.
        std::vector<void (sdk::audience::Listener::*)(sdk::AdId)> events;
        int paid;
        bool destroyed_lines;
    };
    using L = sdk::audience::Listener;
    // The complete event pays, with or without a close after it. The two "destroyed" lines depend
    // on the close: when the activity goes away after a close nothing is logged, and without one
    // both lines appear and nothing is paid.
    const Case cases[] = {
        {"completed and closed", {&L::on_rewarded_complete, &L::on_rewarded_closed, &L::on_rewarded_activity_destroyed}, 1, false},
        {"completed, never closed", {&L::on_rewarded_complete}, 1, false},
        {"destroyed before a close", {&L::on_rewarded_activity_destroyed}, 0, true},
        {"closed early", {&L::on_rewarded_closed, &L::on_rewarded_activity_destroyed}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_all();
        // The id is copied before the show so that the later events keep naming the video that was
        // shown, whatever the adapter holds by then.
        const sdk::AdId video = fb().rewardedVideoAd;
        auto& l = fb_listener(video);
        l.on_rewarded_loaded(video);
        frames();
        fb().ShowRewardedVideo();
        EXPECT_TRUE(fakes->audience.has(fmt::format("show {}", video.value)));
        EXPECT_FALSE(fb().isLoaded);
        // The events are fired back to back with no frame between them, so they reach the adapter
        // together and it must keep their order.
        for (auto e : c.events) (l.*e)(video);
        frames();
        EXPECT_EQ(get(keys::REWARD_VALUE), c.paid);
        EXPECT_EQ(logged("Rewarded video activity destroyed without being closed first."), c.destroyed_lines);
        EXPECT_EQ(logged("Game should resume. User should not get a reward."), c.destroyed_lines);
        // The check above compares the total and not a difference, so the 1 paid in one case must
        // not carry over into the next.
        prefs().set_int(keys::REWARD_VALUE, 0);
        destroy_all();
    }
}

TEST_F(NetworkTest, AudienceInterstitialsServeOnceAndAreReplaced) {
    start_all();
    const sdk::AdId first = fb().interstitialAd;
    fb_listener(first).on_interstitial_loaded(first);
    frames();
    fb().ShowInterstitial();
    EXPECT_TRUE(fakes->audience.has(fmt::format("show {}", first.value)));
    // Read again after the show, because the adapter swaps in a new advert as soon as it hands
    // over the loaded one.
    const sdk::AdId fresh = fb().interstitialAd;
    EXPECT_NE(fresh, first) << "a fresh one loads while the shown one is up";
    fakes->kestrel.calls.clear();
    fb().ShowInterstitial();  // the fresh one is not loaded yet: on to Kestrel Ads
    // Kestrel Ads has nothing ready either, so what it does with the passed-on request is load its
    // own interstitial.
    EXPECT_EQ(fakes->kestrel.count("load Android_Interstitial"), 1u);
    // The line is logged by the request that was served and by the one that was passed on, so it
    // counts requests and not adverts shown.
    EXPECT_EQ(count_logged("Show Int"), 2u);

    // The close disposes whatever is held now and starts another.
    fb_listener(first).on_interstitial_closed(first);
    frames();
    // This id is read after the close. If the adapter disposed its advert without making another,
    // it would still hold a disposed id and the count would be 1.
    EXPECT_TRUE(fakes->audience.disposed.count(fb().interstitialAd.value) == 0);
    EXPECT_TRUE(logged("Interstitial ad did close."));
}

TEST_F(NetworkTest, AudienceBannerShowsAtTheBottomOrGoesToIronSource) {
    start_all();
    auto& facade = *AIO_Ads_Manager::instance(eng);
    // Asking for the banner only starts a load. The view is placed at the bottom and the facade's
    // canvas switched on once the loaded event has arrived.
    fb().Show_Banner_ADS();
    EXPECT_TRUE(logged("Show Banner"));
    sdk::AdId view = fb().adView;
    fb_listener(view).on_banner_loaded(view);
    frames();
    EXPECT_TRUE(fakes->audience.has(fmt::format("show_banner {} bottom", view.value)));
    EXPECT_TRUE(facade.Banner_Canvas_Obj->active_self());
    facade.AIO_Hide_Banner();
    // Hiding through the facade disposes the view instead of keeping it out of sight, so the next
    // request starts with a new view and a new load.
    EXPECT_TRUE(fakes->audience.disposed.count(view.value));
    EXPECT_TRUE(logged("Hide Banner"));

    fb().Show_Banner_ADS();
    // The earlier id belongs to a disposed view, so the failure has to be fired on the view the
    // second request made.
    view = fb().adView;
    fb_listener(view).on_banner_failed(view, "No fill");
    frames();
    EXPECT_TRUE(logged("Banner failed to load with error: No fill"));
    EXPECT_TRUE(fakes->ironsource.has("load_banner"));
    // ironSource is told to display straight after the load request, without waiting for a loaded
    // event.
    EXPECT_TRUE(fakes->ironsource.has("display_banner"));
}

TEST_F(NetworkTest, AudienceWithoutPlacementsLoadsOnTheFirstRequest) {
    make_facade();
    auto& o = make("AD_FBAds_Manager");
    // The component is added by hand instead of through make_adapter, and nothing here fills in
    // its placements. In that state the adapter creates no advert when it starts; the first
    // request creates one.
    o.add_component<AD_FBAds_Manager>();
    o.set_active(true);
    frames();
    EXPECT_TRUE(fakes->audience.calls.empty());
    AD_FBAds_Manager::instance(eng)->ShowInterstitial();
    EXPECT_EQ(fakes->audience.count("create_interstitial"), 1u);
}

// ---- ironSource ----

TEST_F(NetworkTest, IronSourcePollsEveryTenSecondsOnlineAndOnlyWhenNothingIsReady) {
    // What holds when the poll ticks, and how many interstitial loads that tick should ask for.
    // The last case repeats the first, to show that the poll goes on after ticks that asked for
    // nothing.
    struct Case {
        bool online;
        bool ready;
        size_t loads;
    };
    const Case cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}, {true, false, 1}};
    constexpr int kPollFrames = 600;  // 10 s of 1/60 s frames
    start_all();
    // Line up with the poll: the frame right after a tick.
    for (int i = 0; i < kPollFrames + 10 && fakes->ironsource.count("load_interstitial") == 0; ++i) frames();
    // The frame counts below are measured from this tick, so the test stops here if none came
    // within 610 frames.
    ASSERT_EQ(fakes->ironsource.count("load_interstitial"), 1u);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.online << c.ready);
        eng.app().set_online(c.online);
        fakes->ironsource.interstitial_ready = c.ready;
        // Also drops the load that the second tick of the case before may have asked for.
        fakes->ironsource.calls.clear();
        // A case runs 588 frames, 12 short of the tick at 600, then 18 more to frame 606, and then
        // 594 to reach 1200. That is exactly two periods, so the next case starts at the same
        // distance from a tick.
        frames(kPollFrames - 12);
        EXPECT_EQ(fakes->ironsource.count("load_interstitial"), 0u);
        frames(18);
        EXPECT_EQ(fakes->ironsource.count("load_interstitial"), c.loads);
        frames(kPollFrames - 6);  // back to just after the next tick
    }
}

TEST_F(NetworkTest, IronSourceRewardedRequestsEndOfflineAndPayThenPromote) {
    start_all();
    auto* iron = AD_IronSourceAds_Manager::instance(eng);
    eng.app().set_online(false);
    // A video is available, so being offline is the only reason for the request to end here.
    fakes->ironsource.rewarded_available = true;
    // Cleared because the rewarded request must leave no log line at all offline, unlike the one
    // to Audience Network, which logs its line first.
    log->clear();
    iron->ShowRewardedVideo();
    EXPECT_TRUE(fakes->ironsource.calls.empty());
    EXPECT_TRUE(log->lines().empty());
    // Offline the interstitial is still asked for, loaded and passed on.
    iron->ShowInterstitial();
    EXPECT_TRUE(fakes->ironsource.has("load_interstitial"));
    EXPECT_TRUE(logged("Show Int"));
    // Offline the banner is requested and displayed without the facade's companion.
    iron->Show_Banner_ADS();
    EXPECT_TRUE(fakes->ironsource.has("display_banner"));
    // The banner goes ahead offline, but the facade's canvas stays off.
    EXPECT_FALSE(AIO_Ads_Manager::instance(eng)->Banner_Canvas_Obj->active_self());

    eng.app().set_online(true);
    iron->ShowRewardedVideo();
    EXPECT_TRUE(fakes->ironsource.has("show_rewarded_video"));
    fakes->ironsource.listener->on_rewarded_video_rewarded({});
    frames();
    EXPECT_EQ(get(keys::REWARD_VALUE), 1);
    EXPECT_EQ(active_panels(*AIO_Ads_Manager::instance(eng)), 1);
    sdk::ironsource::Placement p;
    // The clicked event logs the reward's name and not the placement's, so this is the field that
    // has to be filled in.
    p.reward_name = "Coins";
    fakes->ironsource.listener->on_rewarded_video_clicked(p);
    fakes->ironsource.listener->on_rewarded_video_show_failed({sdk::ironsource::ErrorCode::ShowFailed});
    frames();
    EXPECT_TRUE(logged("kestrel-script: I got RewardedVideoAdClickedEvent, name = Coins"));
    EXPECT_TRUE(logged(fmt::format("kestrel-script: I got RewardedVideoAdShowFailedEvent, code :  1038, description : {}",
                                   sdk::ironsource::Error{sdk::ironsource::ErrorCode::ShowFailed}.description())));
    // Pausing the engine must be passed on to the SDK by the adapter.
    eng.set_paused(true);
    EXPECT_TRUE(fakes->ironsource.has("pause true"));
}

// ---- Kestrel Ads ----

TEST_F(NetworkTest, KestrelComparesThePlacementLetterForLetter) {
    struct Case {
        const char* placement;
        sdk::kestrel::ShowCompletionState state;
        bool paid;
        const char* reloaded;
    };
    using S = sdk::kestrel::ShowCompletionState;
    // Payment needs both the exact placement text and the Completed state. Whatever misses one of
    // them takes the other path, which reloads the interstitial, even after a skipped rewarded
    // video.
    const Case cases[] = {
        {"Android_Rewarded", S::Completed, true, "load Android_Rewarded"},
        {"Android_Rewarded", S::Skipped, false, "load Android_Interstitial"},
        {"android_rewarded", S::Completed, false, "load Android_Interstitial"},
        {"Android_Interstitial", S::Completed, false, "load Android_Interstitial"},
    };
    start_all();
    auto* k = AD_KestrelAds_Manager::instance(eng);
    auto& screens = full_screen_adverts(eng);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placement << static_cast<int>(c.state));
        fakes->kestrel.ready = {"Android_Rewarded", "Android_Interstitial"};
        k->KestrelADS_Show_RWD_VIDEO();
        // Both kinds are shown, so the interstitial's own completion in the last case also has a
        // view behind it.
        k->KestrelADS_ShowInterstitialAd();
        // REWARD_VALUE is not reset between the cases, so each one checks how much it changed: 1
        // for the first, 0 for the rest.
        const int32_t before = get(keys::REWARD_VALUE);
        // Put back to false so that the true expected below can only come from this completion.
        screens.just_closed = false;
        AIO_Ads_Manager::instance(eng)->BT_ADS_CLIK();  // closes every panel
        fakes->kestrel.calls.clear();
        fakes->kestrel.show_listener->on_show_complete(c.placement, c.state);
        frames();
        EXPECT_EQ(get(keys::REWARD_VALUE) - before, c.paid ? 1 : 0);
        // Compares the whole record, so a second load or a call of another sort would fail as
        // well.
        EXPECT_EQ(fakes->kestrel.calls, std::vector<std::string>{c.reloaded});
        EXPECT_EQ(active_panels(*AIO_Ads_Manager::instance(eng)), 1);
        EXPECT_TRUE(screens.just_closed) << "the next return to the app shows no app-open advert";
    }
    // One line over four cases: only the paid completion logs it.
    EXPECT_EQ(count_logged("Kestrel Ads Rewarded Ad Completed"), 1u);
}

TEST_F(NetworkTest, KestrelStartsLoadsAndLogsItsFailures) {
    start_all();
    make_adapter<AD_KestrelAds_Manager>();  // a second copy goes at once
    frames();
    EXPECT_EQ(fakes->kestrel.count("initialize"), 0u) << "a copy does not initialise again";
    auto& k = fakes->kestrel;
    k.init_listener->on_initialization_complete();
    k.init_listener->on_initialization_failed(sdk::kestrel::InitializationError::InvalidArgument, "bad id");
    k.load_listener->on_ads_failed_to_load("Android_Rewarded", sdk::kestrel::LoadError::NoFill, "none");
    frames();
    EXPECT_TRUE(logged("Kestrel Ads initialization complete."));
    EXPECT_TRUE(logged(fmt::format("Kestrel Ads Initialization Failed: {} - bad id",
                                   sdk::kestrel::error_name(sdk::kestrel::InitializationError::InvalidArgument))));
    EXPECT_TRUE(logged(fmt::format("Error loading Ad Unit: Android_Rewarded - {} - none",
                                   sdk::kestrel::error_name(sdk::kestrel::LoadError::NoFill))));
}

// ---- Chartboost ----

TEST_F(NetworkTest, ChartboostIsSubscribedExactlyWhileEnabled) {
    start_all();
    auto& cb = fakes->chartboost;
    // An assertion, because the next line indexes 19 entries.
    ASSERT_EQ(cb.handlers.size(), 19u);
    // The subscriptions follow the event numbers, one for each from 0 to 18, so a missing, doubled
    // or swapped one shows up here.
    for (int i = 0; i < 19; ++i) EXPECT_EQ(static_cast<int>(cb.handlers[static_cast<size_t>(i)].first), i);
    auto* adapter = AD_ChartboostAds_Manager::instance(eng);
    adapter->set_enabled(false);
    EXPECT_TRUE(cb.handlers.empty());
    for (int i = 0; i < 19; ++i) EXPECT_TRUE(cb.has(fmt::format("remove {}", i)));
    adapter->set_enabled(true);
    ASSERT_EQ(cb.handlers.size(), 19u);
    cb.fire(sdk::chartboost::Event::DidCacheInterstitial, [](auto& l) { l.did_cache_interstitial(sdk::chartboost::Location::default_location()); });
    frames();
    // With a handler subscribed twice after the off and on, this one event would be logged twice.
    EXPECT_EQ(count_logged("didCacheInterstitial: Default"), 1u);

    // A second copy subscribes and unsubscribes once; the live one stays subscribed.
    make_adapter<AD_ChartboostAds_Manager>();
    frames();
    // Neither 38 nor 0: the copy takes away its own handlers and leaves those of the live adapter.
    EXPECT_EQ(cb.handlers.size(), 19u);
    EXPECT_EQ(AD_ChartboostAds_Manager::instance(eng), adapter);
}

TEST_F(NetworkTest, ChartboostPaysOnCloseAndAddsItsOwnCoins) {
    struct Case {
        bool facade;
        bool completed_first;
        int32_t reward_value;
    };
    // A close pays with or without the completed event before it. Without the facade REWARD_VALUE
    // stays 0, but the adapter still adds its 100 to M_TOTAL_COINS, so the two amounts do not
    // depend on each other.
    const Case cases[] = {{true, true, 1}, {true, false, 1}, {false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facade << c.completed_first);
        start_all();
        if (!c.facade) {
            // The facade goes after the adapters have started, so the adapter has to cope with its
            // absence at the moment of the close.
            eng.destroy(AIO_Ads_Manager::instance(eng)->object());
            frames();
        }
        auto& cb = fakes->chartboost;
        auto at = sdk::chartboost::Location::default_location();
        prefs().set_int(keys::M_TOTAL_COINS, 0);
        prefs().set_int(keys::REWARD_VALUE, 0);
        cb.has_rv = true;
        AD_ChartboostAds_Manager::instance(eng)->CB_Show_RewardVideo();
        EXPECT_TRUE(cb.has("show_rewarded_video Default"));
        if (c.completed_first) {
            // The 10 reported here ends up in the log; the coins added at the close are 100
            // whatever it says.
            cb.fire(sdk::chartboost::Event::DidCompleteRewardedVideo, [&](auto& l) { l.did_complete_rewarded_video(at, 10); });
            frames();
            EXPECT_EQ(get(keys::REWARD_VALUE), 0) << "the completed event alone pays nothing";
            EXPECT_TRUE(logged("didCompleteRewardedVideo: reward 10 at location Default"));
        }
        // Cleared so that the cache call checked below is the one the close makes to replace the
        // used video.
        cb.calls.clear();
        cb.fire(sdk::chartboost::Event::DidCloseRewardedVideo, [&](auto& l) { l.did_close_rewarded_video(at); });
        frames();
        EXPECT_EQ(get(keys::REWARD_VALUE), c.reward_value);
        EXPECT_EQ(get(keys::M_TOTAL_COINS), 100);
        EXPECT_TRUE(cb.has("cache_rewarded_video Default"));
        destroy_all();
    }
}

TEST_F(NetworkTest, ChartboostAnswersItsQuestionsAndLogsEveryEvent) {
    make_all();
    EXPECT_TRUE(logged("Is Initialized: True"));
    EXPECT_TRUE(fakes->chartboost.has("auto_cache true"));
    settle();
    auto& cb = fakes->chartboost;
    using E = sdk::chartboost::Event;
    const auto at = sdk::chartboost::Location::default_location();
    // These two events are questions: the adapter answers through the SDK, and the fake records
    // the event number, the location and the answer.
    cb.fire(E::ShouldDisplayInterstitial, [&](auto& l) { l.should_display_interstitial(at); });
    cb.fire(E::ShouldDisplayRewardedVideo, [&](auto& l) { l.should_display_rewarded_video(at); });
    cb.fire(E::DidInitialize, [&](auto& l) { l.did_initialize(true); });
    cb.fire(E::DidFailToLoadInterstitial, [&](auto& l) { l.did_fail_to_load_interstitial(at, sdk::chartboost::ImpressionError::NoAdFound); });
    cb.fire(E::DidFailToRecordClick, [&](auto& l) { l.did_fail_to_record_click(at, sdk::chartboost::ClickError::UriInvalid); });
    cb.fire(E::DidCloseInterstitial, [&](auto& l) { l.did_close_interstitial(at); });
    cb.fire(E::WillDisplayVideo, [&](auto& l) { l.will_display_video(sdk::chartboost::Location{}); });
    frames();
    EXPECT_TRUE(cb.has(fmt::format("answer {} Default true", static_cast<int>(E::ShouldDisplayInterstitial))));
    EXPECT_TRUE(cb.has(fmt::format("answer {} Default true", static_cast<int>(E::ShouldDisplayRewardedVideo))));
    EXPECT_TRUE(logged("shouldDisplayInterstitial @Default : True"));
    EXPECT_TRUE(logged("shouldDisplayRewardedVideo @Default : True"));
    EXPECT_TRUE(logged("didInitialize: True"));
    EXPECT_TRUE(logged(fmt::format("didFailToLoadInterstitial: {} at location Default",
                                   sdk::chartboost::error_text(sdk::chartboost::ImpressionError::NoAdFound))));
    EXPECT_TRUE(logged(fmt::format("didFailToRecordClick: {} at location: Default",
                                   sdk::chartboost::error_text(sdk::chartboost::ClickError::UriInvalid))));
    EXPECT_TRUE(cb.has("cache_interstitial Default"));
    EXPECT_EQ(count_logged("willDisplayVideo: "), 1u) << "a missing location prints as empty text";
}

// ---- all six: one payment per finished view, and no app-open advert over one ----

// Each network's rewarded view, driven through its own adapter and its SDK's events.
enum class Net { AdMob, AppLovin, IronSource, Audience, Kestrel, Chartboost };
constexpr Net kAllNets[] = {Net::AdMob, Net::AppLovin, Net::IronSource, Net::Audience, Net::Kestrel, Net::Chartboost};
// Indexed by the enumerator's value, so the names must stay in the order of Net: Kestrel is 4 and
// gives "kestrel". A new network needs a name here, a place in kAllNets and cases in the switches
// below.
const char* name(Net n) {
    constexpr const char* kNames[] = {"admob", "applovin", "ironsource", "audience", "kestrel", "chartboost"};
    return kNames[static_cast<size_t>(n)];
}

// Splits a rewarded view into the same steps for six networks: start, show, finish, then close or
// close_unpaid. The steps that fire closing events run no frame themselves, so a test can pile up
// events before the adapters see them and must call frames() before it checks a key.
class RewardedViewTest : public NetworkTest {
protected:
    using S = sdk::kestrel::ShowCompletionState;
    using CB = sdk::chartboost::Event;

    // Starts every adapter with no video ready anywhere.
    void start() {
        start_all();
        fakes->applovin.ready.clear();
        fakes->ironsource.rewarded_available = false;
        fakes->kestrel.ready.clear();
        fakes->chartboost.has_rv = false;
        // The tests check totals, so both keys start from zero for each network.
        prefs().set_int(keys::REWARD_VALUE, 0);
        prefs().set_int(keys::TOTAL_DRIFT_COIN, 0);
    }

    void show(Net n) {
        // Set before every show, so that each paid view adds 500 to TOTAL_DRIFT_COIN.
        prefs().set_int(keys::RWD_VIDEO_CALL, 2);
        switch (n) {
            case Net::AdMob: {
                auto* a = AD_GoogleAds_Manager::instance(eng);
                // The id is read from the adapter on each call, since a second view may use a new
                // advert. The frame that follows is needed for the adapter to learn of the load
                // before it is asked to show.
                fakes->admob.listener->on_rewarded_loaded(a->rewardedAd);
                frames();
                a->ShowRewardedAd();
                break;
            }
            case Net::AppLovin:
                fakes->applovin.ready = {0};
                ADS_AppLovin_Manager::instance(eng)->Applovin_ShowRewardedAd();
                break;
            case Net::IronSource:
                fakes->ironsource.rewarded_available = true;
                AD_IronSourceAds_Manager::instance(eng)->ShowRewardedVideo();
                break;
            case Net::Audience:
                fb_listener(fb().rewardedVideoAd).on_rewarded_loaded(fb().rewardedVideoAd);
                frames();
                fb().ShowRewardedVideo();
                break;
            case Net::Kestrel:
                fakes->kestrel.ready = {"Android_Rewarded"};
                AD_KestrelAds_Manager::instance(eng)->KestrelADS_Show_RWD_VIDEO();
                break;
            case Net::Chartboost:
                fakes->chartboost.has_rv = true;
                AD_ChartboostAds_Manager::instance(eng)->CB_Show_RewardVideo();
                // Chartboost is the one network here whose display event is fired as part of the
                // show.
                fakes->chartboost.fire(CB::DidDisplayRewardedVideo, [](auto& l) { l.did_display_rewarded_video(kAt); });
                break;
        }
    }

    // The network's finished-view event (for Kestrel and Chartboost also the view's close).
    void finish(Net n) {
        switch (n) {
            case Net::AdMob:
                fakes->admob.listener->on_rewarded_earned_reward(AD_GoogleAds_Manager::instance(eng)->rewardedAd, {});
                break;
            case Net::AppLovin: fakes->applovin.of(Format::Rewarded)->on_revenue_paid(Format::Rewarded, "", {}); break;
            case Net::IronSource: fakes->ironsource.listener->on_rewarded_video_rewarded({}); break;
            case Net::Audience: fb_listener(fb().rewardedVideoAd).on_rewarded_complete(fb().rewardedVideoAd); break;
            case Net::Kestrel: fakes->kestrel.show_listener->on_show_complete("Android_Rewarded", S::Completed); break;
            case Net::Chartboost:
                fakes->chartboost.fire(CB::DidCloseRewardedVideo, [](auto& l) { l.did_close_rewarded_video(kAt); });
                break;
        }
    }

    // The view goes away after its finish, where that is an event of its own.
    void close(Net n) {
        // AppLovin and ironSource use the same event for a paid and an unpaid close, as it says
        // nothing of the outcome. Kestrel Ads and Chartboost have nothing left to fire, because
        // finish already ended the view.
        switch (n) {
            case Net::AdMob:
                fakes->admob.listener->on_rewarded_closed(AD_GoogleAds_Manager::instance(eng)->rewardedAd);
                break;
            case Net::AppLovin: close_unpaid(n); break;
            case Net::IronSource: close_unpaid(n); break;
            case Net::Audience: fb_listener(fb().rewardedVideoAd).on_rewarded_closed(fb().rewardedVideoAd); break;
            case Net::Kestrel:
            case Net::Chartboost: break;
        }
    }

    // The player leaves before the end (the networks whose events name no view).
    void close_unpaid(Net n) {
        switch (n) {
            case Net::AppLovin: fakes->applovin.of(Format::Rewarded)->on_hidden(Format::Rewarded, "", {}); break;
            case Net::IronSource: fakes->ironsource.listener->on_rewarded_video_closed(); break;
            case Net::Kestrel: fakes->kestrel.show_listener->on_show_complete("Android_Rewarded", S::Skipped); break;
            // Records a failure and goes on, so a loop that includes a network without such an
            // event cannot pass unnoticed.
            default: ADD_FAILURE() << name(n) << " has no unpaid close";
        }
    }

    void regain_focus() {
        // Focus is taken away first so that giving it back is a real change, as when the player
        // returns to the app.
        eng.set_focus(false);
        eng.set_focus(true);
        frames();
    }

    // Static, so the lambdas above can use it without capturing anything.
    static inline const sdk::chartboost::Location kAt = sdk::chartboost::Location::default_location();
};

TEST_F(RewardedViewTest, ARepeatedFinishEventNeverPaysTwiceForOneView) {
    for (Net n : kAllNets) {
        SCOPED_TRACE(name(n));
        start();
        show(n);
        finish(n);
        // The repeat comes before any frame has run, so both events are waiting when the adapter
        // handles the first one.
        finish(n);
        close(n);
        frames();
        EXPECT_EQ(get(keys::REWARD_VALUE), 1);
        EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 500);
        // The next view pays again.
        show(n);
        finish(n);
        close(n);
        frames();
        // Totals over two views: 1 + 1, and 500 + 500 below. A payment block that outlived its
        // view would leave them at 1 and 500.
        EXPECT_EQ(get(keys::REWARD_VALUE), 2);
        EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 1000);
        destroy_all();
    }
}

// The networks whose events name no view: a record belongs to one view and goes with its close.
// (Chartboost pays on the close itself, so none of its views closes unpaid.)
TEST_F(RewardedViewTest, AViewClosedWithoutARewardLeavesNothingALaterEventCouldPay) {
    for (Net n : {Net::AppLovin, Net::IronSource, Net::Kestrel}) {
        SCOPED_TRACE(name(n));
        start();
        show(n);
        // The unpaid close comes first, so the finish after it finds no open view to pay for.
        close_unpaid(n);
        finish(n);
        frames();
        EXPECT_EQ(get(keys::REWARD_VALUE), 0) << "the closed view is gone from the record";

        // Two views, the first never reporting its end: the second pays once, a repeat nothing.
        show(n);
        // Two shows open two views, the unpaid close removes one, the first finish pays the other
        // and the second finds none: 1 in all. Were the second show to overwrite the first, the
        // close would leave nothing and the total would stay 0.
        show(n);
        close_unpaid(n);
        finish(n);
        finish(n);
        close(n);
        frames();
        EXPECT_EQ(get(keys::REWARD_VALUE), 1);
        destroy_all();
    }
}

// No app-open advert comes up over a full-screen advert of any network, nor right after one
// closed; the video under it still pays once.
TEST_F(RewardedViewTest, NoAppOpenAdvertWhileAFullScreenAdvertIsUp) {
    for (Net n : kAllNets) {
        SCOPED_TRACE(name(n));
        start();
        // An app-open advert is loaded and waiting, so only the full-screen video can hold it
        // back. The number is used again below to recognise it.
        fakes->admob.listener->on_app_open_loaded(sdk::AdId{900});
        frames();
        show(n);
        frames();
        fakes->admob.calls.clear();

        regain_focus();
        EXPECT_EQ(fakes->admob.count("show_app_open"), 0u) << "the video is on screen";
        EXPECT_TRUE(logged("CAN'T SHOW: a full-screen advert is on screen"));

        finish(n);
        close(n);
        frames();
        EXPECT_EQ(get(keys::REWARD_VALUE), 1);
        EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 500);
        // The first return after the close is skipped and uses up the skip, so the second return
        // shows the waiting advert.
        regain_focus();
        EXPECT_EQ(fakes->admob.count("show_app_open"), 0u) << "coming back from the video";
        regain_focus();
        EXPECT_EQ(fakes->admob.count("show_app_open 900"), 1u);
        EXPECT_EQ(get(keys::REWARD_VALUE), 1);
        destroy_all();
        // Without this the "CAN'T SHOW" line of one network would satisfy the check for the next.
        log->clear();
    }
}

}  // namespace
