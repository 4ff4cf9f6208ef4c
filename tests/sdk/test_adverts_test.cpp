// The test adverts as an adapter sees them: what each network reports for loads and shows
// under each setting, on a worker thread and in repeatable frames.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/app/app_services.h"
#include "engine/ui/ui_system.h"
#include "sdk/test_ads/test_chartboost.h"
#include "tests/sdk/ad_harness.h"

using namespace ads_test;
using sdk::test::Viewer;
using Events = std::vector<std::string>;

namespace {

// How a load case changes the harness before loading: Fill changes nothing, NoFill clears fill,
// Error sets the case's code and Offline takes the app off the network.
enum class Mode { Fill, NoFill, Error, Offline };

// One load and what it must produce. A trailing "ready yes" or "ready no" is not a callback: the
// test appends the readiness answer so that one comparison covers both.
struct LoadCase {
    Network network;
    AdFormat format;
    Mode mode;
    // Used only with Mode::Error. The number belongs to the network: 5 is TIMEOUT for Kestrel and
    // NetworkFailure for Chartboost.
    int code;
    Events expected;
};

// Gives text such as "admob rewarded", which is also the wording of the "[ads] ... shown" lines
// counted below, so changed names affect those checks too.
std::string name_of(Network n, AdFormat f) { return fmt::format("{} {}", sdk::network_name(n), sdk::format_name(f)); }

// Rows without a ready entry are formats for which the harness has no readiness answer. The
// IronSource rows have no callbacks, so readiness is their only evidence. The Audience banner
// loads but is not ready, in line with the banner test, where it stays off screen until it is
// shown by request.
const LoadCase kLoadCases[] = {
    {Network::AdMob, AdFormat::Banner, Mode::Fill, 0, {"admob banner_loaded 1", "ready yes"}},
    {Network::AdMob, AdFormat::Interstitial, Mode::Fill, 0, {"ready yes"}},
    {Network::AdMob, AdFormat::Rewarded, Mode::Fill, 0, {"admob rewarded_loaded 1"}},
    {Network::AdMob, AdFormat::AppOpen, Mode::Fill, 0, {"admob app_open_loaded 1"}},
    {Network::AppLovin, AdFormat::Rewarded, Mode::Fill, 0, {"applovin rw loaded", "ready yes"}},
    {Network::AppLovin, AdFormat::RewardedInterstitial, Mode::Fill, 0, {"applovin ri loaded", "ready yes"}},
    {Network::Audience, AdFormat::Banner, Mode::Fill, 0, {"audience banner_loaded 1", "ready no"}},
    {Network::Audience, AdFormat::Interstitial, Mode::Fill, 0, {"audience interstitial_loaded 1"}},
    {Network::Audience, AdFormat::Rewarded, Mode::Fill, 0, {"audience rewarded_loaded 1"}},
    {Network::IronSource, AdFormat::Banner, Mode::Fill, 0, {"ready yes"}},
    {Network::IronSource, AdFormat::Interstitial, Mode::Fill, 0, {"ready yes"}},
    {Network::IronSource, AdFormat::Rewarded, Mode::Fill, 0, {"ready yes"}},
    {Network::Kestrel, AdFormat::Interstitial, Mode::Fill, 0, {"kestrel loaded Android_Interstitial", "ready yes"}},
    {Network::Kestrel, AdFormat::Rewarded, Mode::Fill, 0, {"kestrel loaded Android_Rewarded", "ready yes"}},
    {Network::Chartboost, AdFormat::Interstitial, Mode::Fill, 0, {"chartboost cache_interstitial Default", "ready yes"}},
    {Network::Chartboost, AdFormat::Rewarded, Mode::Fill, 0, {"chartboost cache_rewarded Default", "ready yes"}},

    {Network::AdMob, AdFormat::Banner, Mode::NoFill, 0, {"admob banner_load_failed 1 No fill.", "ready no"}},
    {Network::AdMob, AdFormat::Interstitial, Mode::NoFill, 0, {"ready no"}},
    {Network::AdMob, AdFormat::Rewarded, Mode::NoFill, 0, {"admob rewarded_load_failed 1 No fill."}},
    {Network::AdMob, AdFormat::AppOpen, Mode::NoFill, 0, {"admob app_open_load_failed No fill."}},
    {Network::AppLovin, AdFormat::Rewarded, Mode::NoFill, 0, {"applovin rw load_failed NoFill", "ready no"}},
    {Network::Audience, AdFormat::Banner, Mode::NoFill, 0, {"audience banner_failed 1 No Fill", "ready no"}},
    {Network::Audience, AdFormat::Rewarded, Mode::NoFill, 0, {"audience rewarded_failed 1 No Fill"}},
    {Network::IronSource, AdFormat::Banner, Mode::NoFill, 0, {"ready no"}},
    {Network::IronSource, AdFormat::Rewarded, Mode::NoFill, 0, {"ready no"}},
    {Network::Kestrel, AdFormat::Rewarded, Mode::NoFill, 0, {"kestrel load_failed Android_Rewarded NO_FILL", "ready no"}},
    {Network::Chartboost, AdFormat::Interstitial, Mode::NoFill, 0, {"chartboost fail_interstitial Default NoAdFound", "ready no"}},

    {Network::AdMob, AdFormat::Rewarded, Mode::Error, 2, {"admob rewarded_load_failed 1 Network error."}},
    {Network::AppLovin, AdFormat::RewardedInterstitial, Mode::Error, -1001, {"applovin ri load_failed NetworkTimeout", "ready no"}},
    {Network::Audience, AdFormat::Interstitial, Mode::Error, 1002, {"audience interstitial_failed 1 Ad was re-loaded too frequently"}},
    {Network::Kestrel, AdFormat::Interstitial, Mode::Error, 5, {"kestrel load_failed Android_Interstitial TIMEOUT", "ready no"}},
    {Network::Chartboost, AdFormat::Rewarded, Mode::Error, 5, {"chartboost fail_rewarded Default NetworkFailure", "ready no"}},

    {Network::AdMob, AdFormat::Banner, Mode::Offline, 0, {"admob banner_load_failed 1 Network error.", "ready no"}},
    {Network::AppLovin, AdFormat::Rewarded, Mode::Offline, 0, {"applovin rw load_failed NoNetwork", "ready no"}},
    {Network::Chartboost, AdFormat::Rewarded, Mode::Offline, 0, {"chartboost fail_rewarded Default InternetUnavailable", "ready no"}},
};

// One loaded advert shown to its end by a given viewer. The expected list starts at the show; load
// callbacks are not part of it.
struct ShowCase {
    Network network;
    AdFormat format;
    Viewer viewer;
    Events expected;
    int finished;  // reports that count as a finished video
};

// The order within a row matters. Rewards come before the close, and Destroy on Audience gives the
// activity's end with no close. AppLovin's rewarded interstitial reports a reward yet counts 0
// finished videos, so the counter does not simply follow the reward callbacks.
const ShowCase kShowCases[] = {
    {Network::AdMob, AdFormat::Interstitial, Viewer::Complete, {"admob interstitial_closed 1"}, 0},
    {Network::AdMob, AdFormat::Rewarded, Viewer::Complete, {"admob earned_reward 1 Reward 10", "admob rewarded_closed 1"}, 1},
    {Network::AdMob, AdFormat::Rewarded, Viewer::CloseEarly, {"admob rewarded_closed 1"}, 0},
    {Network::AdMob, AdFormat::AppOpen, Viewer::Complete,
     {"admob app_open_presented 1", "admob app_open_impression 1", "admob app_open_paid 1 USD 1500", "admob app_open_dismissed 1"}, 0},
    {Network::AppLovin, AdFormat::Rewarded, Viewer::Complete,
     {"applovin rw displayed", "applovin rw received_reward", "applovin rw revenue_paid", "applovin rw hidden"}, 1},
    {Network::AppLovin, AdFormat::Rewarded, Viewer::CloseEarly, {"applovin rw displayed", "applovin rw hidden"}, 0},
    {Network::AppLovin, AdFormat::RewardedInterstitial, Viewer::Complete,
     {"applovin ri displayed", "applovin ri received_reward", "applovin ri revenue_paid", "applovin ri hidden"}, 0},
    {Network::Audience, AdFormat::Interstitial, Viewer::Complete, {"audience interstitial_impression 1", "audience interstitial_closed 1"}, 0},
    {Network::Audience, AdFormat::Rewarded, Viewer::Complete,
     {"audience rewarded_impression 1", "audience rewarded_complete 1", "audience rewarded_validated 1",
      "audience rewarded_closed 1", "audience rewarded_activity_destroyed 1"}, 1},
    {Network::Audience, AdFormat::Rewarded, Viewer::CloseEarly,
     {"audience rewarded_impression 1", "audience rewarded_closed 1", "audience rewarded_activity_destroyed 1"}, 0},
    {Network::Audience, AdFormat::Rewarded, Viewer::Destroy,
     {"audience rewarded_impression 1", "audience rewarded_activity_destroyed 1"}, 0},
    {Network::IronSource, AdFormat::Interstitial, Viewer::Complete, {"ironsource interstitial_closed"}, 0},
    {Network::IronSource, AdFormat::Rewarded, Viewer::Complete,
     {"ironsource rewarded DefaultRewardedVideo", "ironsource rewarded_closed"}, 1},
    {Network::IronSource, AdFormat::Rewarded, Viewer::CloseEarly, {"ironsource rewarded_closed"}, 0},
    {Network::Kestrel, AdFormat::Rewarded, Viewer::Complete,
     {"kestrel show_start Android_Rewarded", "kestrel show_complete Android_Rewarded COMPLETED"}, 1},
    {Network::Kestrel, AdFormat::Rewarded, Viewer::Destroy,
     {"kestrel show_start Android_Rewarded", "kestrel show_complete Android_Rewarded SKIPPED"}, 0},
    {Network::Kestrel, AdFormat::Interstitial, Viewer::Complete,
     {"kestrel show_start Android_Interstitial", "kestrel show_complete Android_Interstitial COMPLETED"}, 0},
    {Network::Chartboost, AdFormat::Interstitial, Viewer::Complete,
     {"chartboost should_display_interstitial Default", "chartboost display_interstitial Default",
      "chartboost dismiss_interstitial Default", "chartboost close_interstitial Default"}, 0},
    {Network::Chartboost, AdFormat::Rewarded, Viewer::Complete,
     {"chartboost should_display_rewarded Default", "chartboost will_display_video Default", "chartboost display_rewarded Default",
      "chartboost complete_rewarded Default 10", "chartboost dismiss_rewarded Default", "chartboost close_rewarded Default"}, 1},
    // The game pays Chartboost on the close, so a video closed early still counts.
    {Network::Chartboost, AdFormat::Rewarded, Viewer::CloseEarly,
     {"chartboost should_display_rewarded Default", "chartboost will_display_video Default", "chartboost display_rewarded Default",
      "chartboost dismiss_rewarded Default", "chartboost close_rewarded Default"}, 1},
};

// One show that must not succeed. load_first picks the cause: true loads the advert and then
// forces a display failure, false shows with nothing loaded.
struct FailCase {
    Network network;
    AdFormat format;
    bool load_first;  // false: shown without a load (not ready)
    Events expected;
};

// An empty list means the network tells the adapter nothing; the test then relies on the log and
// the shown counter. Chartboost asks its question only when an advert is cached, so the unloaded
// row goes straight to NoAdFound.
const FailCase kDisplayFailures[] = {
    {Network::AdMob, AdFormat::Interstitial, true, {}},
    {Network::AdMob, AdFormat::AppOpen, true, {"admob app_open_failed_to_present 1 Internal error."}},
    {Network::AppLovin, AdFormat::Rewarded, true, {"applovin rw display_failed AdDisplayFailed"}},
    {Network::AppLovin, AdFormat::Rewarded, false, {"applovin rw display_failed FullscreenAdNotReady"}},
    {Network::Audience, AdFormat::Rewarded, true, {}},
    {Network::IronSource, AdFormat::Rewarded, true, {"ironsource show_failed 1038 Show Fail - Internal error"}},
    {Network::Kestrel, AdFormat::Rewarded, true, {"kestrel show_failure Android_Rewarded VIDEO_PLAYER_ERROR"}},
    {Network::Kestrel, AdFormat::Interstitial, false, {"kestrel show_failure Android_Interstitial NOT_READY"}},
    {Network::Chartboost, AdFormat::Interstitial, true,
     {"chartboost should_display_interstitial Default", "chartboost fail_interstitial Default ErrorPlayingVideo"}},
    {Network::Chartboost, AdFormat::Rewarded, false, {"chartboost fail_rewarded Default NoAdFound"}},
};

// Chartboost waits for the answer to its question; an adapter gives it from the main thread.
void answer_chartboost(AdHarness& h, AdFormat f) {
    // The event must match the format that was shown; a format other than Rewarded is treated as
    // an interstitial. The final true permits the display, where false would leave the advert
    // cached.
    h.p.chartboost->answer_should_display(f == AdFormat::Rewarded ? sdk::chartboost::Event::ShouldDisplayRewardedVideo
                                                                  : sdk::chartboost::Event::ShouldDisplayInterstitial,
                                          h.kDefault, true);
}

}  // namespace

TEST(TestAdvertsTest, EachNetworkReportsItsLoadsAsSetUp) {
    for (const auto& c : kLoadCases) {
        SCOPED_TRACE(name_of(c.network, c.format) + " mode " + std::to_string(static_cast<int>(c.mode)));
        // A new harness per case starts ids at 1 again and keeps changed settings from reaching
        // the next case.
        AdHarness h;
        auto& s = h.settings(c.network, c.format);
        if (c.mode == Mode::NoFill) s.fill = false;
        if (c.mode == Mode::Error) s.error_code = c.code;
        if (c.mode == Mode::Offline) h.eng.app().set_online(false);
        h.load(c.network, c.format);
        // The answer comes from a worker and is then posted to the main thread, so it takes frames
        // to show up in the record.
        h.frames(2);
        Events got = h.events();
        if (auto r = h.ready(c.network, c.format)) got.push_back(*r);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(h.rec.callbacks_on_main(), 0);
    }
}

TEST(TestAdvertsTest, FullScreenAdvertsReportWhatTheViewerDid) {
    for (const auto& c : kShowCases) {
        SCOPED_TRACE(name_of(c.network, c.format) + " " + std::string(sdk::test::viewer_name(c.viewer)));
        AdHarness h;
        h.settings(c.network, c.format).viewer = c.viewer;
        // The expected lists contain no load callback, so this step must also use up the events of
        // the load.
        h.load_ready(c.network, c.format);
        const auto finished_before = h.ads->counters().finished_videos.load();
        h.show(c.network, c.format);
        h.frames(2);
        // Chartboost stops after its should_display question. The first two frames let the
        // question arrive, the answer releases the display, and two more let the remaining
        // callbacks through.
        if (c.network == Network::Chartboost) {
            answer_chartboost(h, c.format);
            h.frames(2);
        }
        EXPECT_EQ(h.events(), c.expected);
        EXPECT_EQ(h.shown_lines(fmt::format("[ads] {} shown", name_of(c.network, c.format))), 1);
        EXPECT_EQ(h.ads->counters().finished_videos.load() - finished_before, static_cast<uint64_t>(c.finished));
        EXPECT_TRUE(h.ads->full_screen().empty()) << "a zero duration ends at the next frame";
        EXPECT_EQ(h.rec.callbacks_on_main(), 0);
        // An advert object (or a ready slot) shows once; ironSource loads its next rewarded
        // video by itself when one closes.
        h.show(c.network, c.format);
        h.frames(2);
        // The count covers both shows: 2 means the second one also displayed, 1 that it was
        // refused.
        const bool reloads = c.network == Network::IronSource && c.format == AdFormat::Rewarded;
        EXPECT_EQ(h.shown_lines(fmt::format("[ads] {} shown", name_of(c.network, c.format))), reloads ? 2 : 1);
    }
}

TEST(TestAdvertsTest, FailedDisplaysShowNothingAndReportAsTheNetworkDoes) {
    for (const auto& c : kDisplayFailures) {
        SCOPED_TRACE(name_of(c.network, c.format) + (c.load_first ? " display failure" : " not ready"));
        AdHarness h;
        // One flag drives both causes: loaded adverts are told to fail, and unloaded ones fail on
        // their own with the setting off.
        h.settings(c.network, c.format).display_failure = c.load_first;
        if (c.load_first) h.load_ready(c.network, c.format);
        h.show(c.network, c.format);
        h.frames(2);
        if (c.network == Network::Chartboost && c.load_first) {
            answer_chartboost(h, c.format);
            h.frames(2);
        }
        EXPECT_EQ(h.events(), c.expected);
        // The log and the counter are both checked, since an empty event list alone would also fit
        // a display that went unreported.
        EXPECT_EQ(h.shown_lines(fmt::format("[ads] {} shown", name_of(c.network, c.format))), 0);
        EXPECT_EQ(h.ads->counters().shown.load(), 0u);
    }
}

TEST(TestAdvertsTest, ALoadAnswersAfterItsLatencyAndNotBefore) {
    AdHarness h;
    h.settings(Network::AdMob, AdFormat::Rewarded).latency = 0.5;
    h.load(Network::AdMob, AdFormat::Rewarded);
    h.frames(29);  // 29 of the 30 frames that make half a second
    EXPECT_TRUE(h.events().empty());
    // Frame 31 is past the 30 of the latency, with one to spare for the posted callback.
    h.frames(2);
    EXPECT_EQ(h.events(), Events{"admob rewarded_loaded 1"});
}

TEST(TestAdvertsTest, AFullScreenAdvertStaysItsDurationAndThePlayerMayCloseItEarly) {
    AdHarness h;
    // 2 seconds are 120 frames at the 60 per second used here, so frame 60 below is half-way.
    h.settings(Network::AdMob, AdFormat::Rewarded).duration = 2.0;
    h.load_ready(Network::AdMob, AdFormat::Rewarded);
    h.show(Network::AdMob, AdFormat::Rewarded);
    h.frames(60);
    ASSERT_EQ(h.ads->full_screen().size(), 1u);
    EXPECT_EQ(h.ads->full_screen()[0].network, Network::AdMob);
    EXPECT_EQ(h.ads->full_screen()[0].format, AdFormat::Rewarded);
    EXPECT_TRUE(h.events().empty());
    // Closed before its end: the reward is forfeit.
    h.ads->close_top_by_player();
    h.frames(2);
    EXPECT_TRUE(h.ads->full_screen().empty());
    EXPECT_EQ(h.events(), Events{"admob rewarded_closed 1"});

    // Watched to the end, it pays and closes by itself.
    h.load(Network::AdMob, AdFormat::Rewarded);
    h.frames(2);
    // Drops the rewarded_loaded event, so the next comparison sees only the show.
    h.events();
    h.show(Network::AdMob, AdFormat::Rewarded);
    // One frame short of the 120; the three after it pass the end and let the callbacks arrive.
    h.frames(119);
    EXPECT_EQ(h.ads->full_screen().size(), 1u);
    h.frames(3);
    EXPECT_TRUE(h.ads->full_screen().empty());
    // The id is 2 because this is the harness's second load; the interstitial below gets 3, so
    // formats share one sequence. The extra parentheses keep the comma inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(h.events(), (Events{"admob earned_reward 2 Reward 10", "admob rewarded_closed 2"}));

    // An interstitial closed by the player simply closes.
    h.settings(Network::AdMob, AdFormat::Interstitial).duration = 2.0;
    h.load_ready(Network::AdMob, AdFormat::Interstitial);
    h.show(Network::AdMob, AdFormat::Interstitial);
    h.frames(1);
    h.ads->close_top_by_player();
    h.frames(2);
    EXPECT_EQ(h.events(), Events{"admob interstitial_closed 3"});
}

// Two rules side by side: AdMob and IronSource banners go on screen as soon as they load, while
// Audience waits for show_banner. Hiding keeps the banner, so it can return without a new load.
TEST(TestAdvertsTest, BannersAreOnScreenWhileLoadedAndNotHidden) {
    AdHarness h;
    h.load_ready(Network::AdMob, AdFormat::Banner);
    // The harness keeps one current id per network and format in a flat array. Nothing is added
    // for the format, so this finds the banner only while Banner is the first format.
    const AdId banner = h.current[static_cast<int>(Network::AdMob) * sdk::kFormatCount];
    EXPECT_TRUE(h.banner_on_screen(Network::AdMob));
    h.p.admob->hide_banner(banner);
    EXPECT_FALSE(h.banner_on_screen(Network::AdMob));
    h.p.admob->show_banner(banner);
    EXPECT_TRUE(h.banner_on_screen(Network::AdMob));
    h.frames(1);
    // Two lines: one from the load and one from the show after hiding.
    EXPECT_EQ(h.shown_lines("[ads] admob banner shown"), 2);
    h.p.admob->destroy_banner(banner);
    EXPECT_FALSE(h.banner_on_screen(Network::AdMob));

    h.load_ready(Network::Audience, AdFormat::Banner);
    const AdId fb = h.current[static_cast<int>(Network::Audience) * sdk::kFormatCount];
    EXPECT_FALSE(h.banner_on_screen(Network::Audience)) << "shown only when asked";
    h.p.audience->show_banner(fb, sdk::audience::AdPosition::Bottom);
    EXPECT_TRUE(h.banner_on_screen(Network::Audience));
    h.p.audience->dispose(fb);
    EXPECT_FALSE(h.banner_on_screen(Network::Audience));

    h.load_ready(Network::IronSource, AdFormat::Banner);
    EXPECT_TRUE(h.banner_on_screen(Network::IronSource));
    h.p.ironsource->hide_banner();
    EXPECT_FALSE(h.banner_on_screen(Network::IronSource));
    h.p.ironsource->display_banner();
    EXPECT_TRUE(h.banner_on_screen(Network::IronSource));
    h.frames(1);
    EXPECT_EQ(h.shown_lines("[ads] audience banner shown"), 1);
    EXPECT_EQ(h.shown_lines("[ads] ironsource banner shown"), 2);
}

// Screens keep clear of what the adverts cover (a banner strip, a full-screen page) by the UI's
// cover, which follows the adverts from frame to frame.
TEST(TestAdvertsTest, TheUiIsToldWhatTheAdvertsCover) {
    AdHarness h;
    auto cover = [&] { return h.ads->engine().ui().cover(); };
    h.frames(1);
    EXPECT_EQ(cover().bottom, 0.0f);
    EXPECT_FALSE(cover().full_screen);

    h.load_ready(Network::AdMob, AdFormat::Banner);
    const AdId banner = h.current[static_cast<int>(Network::AdMob) * sdk::kFormatCount];
    // A banner's cover is brought up to date in the frame, so loading and hiding need one before
    // the check. Full-screen adverts change it within the call itself.
    h.frames(1);
    EXPECT_EQ(cover().bottom, sdk::test::kBannerHeight);
    h.p.admob->hide_banner(banner);
    h.frames(1);
    EXPECT_EQ(cover().bottom, 0.0f);

    h.settings(Network::AdMob, AdFormat::Interstitial).duration = 2.0;
    h.load_ready(Network::AdMob, AdFormat::Interstitial);
    h.show(Network::AdMob, AdFormat::Interstitial);
    EXPECT_TRUE(cover().full_screen) << "at once, not a frame later";
    h.frames(1);
    EXPECT_TRUE(cover().full_screen);
    h.ads->close_top_by_player();
    EXPECT_FALSE(cover().full_screen);
    h.frames(1);
    EXPECT_FALSE(cover().full_screen);
}

// Registration counts additions: the same listener added twice is called twice and has to be
// removed twice. The harness has already registered its recorder once before the test adds it
// again.
TEST(TestAdvertsTest, ChartboostCallsEachHandlerOncePerAdditionAndWaitsForItsAnswer) {
    using sdk::chartboost::Event;
    AdHarness h;
    auto* cb = h.p.chartboost;
    cb->add_handler(Event::DidCacheInterstitial, &h.chartboost);  // now twice
    h.load(Network::Chartboost, AdFormat::Interstitial);
    h.frames(2);
    EXPECT_EQ(h.events(), (Events{"chartboost cache_interstitial Default", "chartboost cache_interstitial Default"}));
    cb->remove_handler(Event::DidCacheInterstitial, &h.chartboost);
    cb->remove_handler(Event::DidCacheInterstitial, &h.chartboost);
    cb->remove_handler(Event::DidCacheInterstitial, &h.chartboost);  // one too many: nothing
    // handler_count is reached through the test class, hence the cast; it stays at 0 after the
    // surplus removal and does not go negative.
    EXPECT_EQ(static_cast<sdk::test::TestChartboost*>(cb)->handler_count(Event::DidCacheInterstitial), 0);

    // Asked and told no: nothing shows, the advert stays cached for the next show.
    h.show(Network::Chartboost, AdFormat::Interstitial);
    h.frames(5);
    EXPECT_TRUE(h.ads->full_screen().empty());
    EXPECT_EQ(h.events(), Events{"chartboost should_display_interstitial Default"});
    cb->answer_should_display(Event::ShouldDisplayInterstitial, h.kDefault, false);
    h.frames(2);
    EXPECT_TRUE(cb->has_interstitial(h.kDefault));
    EXPECT_EQ(h.ads->counters().shown.load(), 0u);
    // A late second answer changes nothing.
    cb->answer_should_display(Event::ShouldDisplayInterstitial, h.kDefault, true);
    EXPECT_TRUE(h.ads->full_screen().empty());

    // With nobody asking the question, it displays at once.
    cb->remove_handler(Event::ShouldDisplayInterstitial, &h.chartboost);
    h.show(Network::Chartboost, AdFormat::Interstitial);
    // No frame has run since the show, so the display happened inside the call. Running one would
    // end the advert, whose duration is zero.
    EXPECT_EQ(h.ads->full_screen().size(), 1u);
}

TEST(TestAdvertsTest, KestrelRefusesUnknownPlacementsAndForgetsListenersItWasToldTo) {
    AdHarness h;
    h.p.kestrel->load("android_rewarded", &h.kestrel);  // the letter case matters
    h.frames(2);
    EXPECT_EQ(h.events(), Events{"kestrel load_failed android_rewarded INVALID_ARGUMENT"});

    h.p.kestrel->load(kRewardedPlacement, &h.kestrel);
    // Called after the load has started and before its answer: the load still completes and the
    // placement becomes ready, but the recorder is not called. An owner can use it before it
    // destroys a listener that still has a load pending.
    h.p.kestrel->forget(nullptr, &h.kestrel, nullptr);
    h.frames(2);
    EXPECT_TRUE(h.events().empty());
    EXPECT_TRUE(h.p.kestrel->is_ready(kRewardedPlacement));
}

TEST(TestAdvertsTest, IronSourceLoadsRewardedVideosByItselfAndRetriesAfterANoFill) {
    AdHarness h;
    h.settings(Network::IronSource, AdFormat::Rewarded).fill = false;
    // init starts the first rewarded load by itself; the test never calls load.
    h.p.ironsource->init("key");
    h.frames(2);
    EXPECT_FALSE(h.p.ironsource->is_rewarded_video_available());
    h.settings(Network::IronSource, AdFormat::Rewarded).fill = true;
    // 240 frames are 4 seconds. The next 62 bring the wait to 302 frames, a little over 5 seconds,
    // so the retry must fall in that last stretch.
    h.frames(60 * 4);
    EXPECT_FALSE(h.p.ironsource->is_rewarded_video_available()) << "the retry waits its time";
    h.frames(62);
    EXPECT_TRUE(h.p.ironsource->is_rewarded_video_available());
    // Shown, the next one loads when it closes.
    h.p.ironsource->show_rewarded_video();
    // Showing uses up the video at once; its replacement arrives only after the close, which the
    // zero duration puts in the next frame.
    EXPECT_FALSE(h.p.ironsource->is_rewarded_video_available());
    h.frames(3);
    EXPECT_TRUE(h.p.ironsource->is_rewarded_video_available());
}

TEST(TestAdvertsTest, TheSameStepsGiveTheSameCallbacksInTheSameFrames) {
    // Plays a fixed script in a new harness and puts the frame number before each event, so a
    // callback that moves by one frame makes the two runs differ.
    auto run = [] {
        AdHarness h;
        std::vector<std::string> stamped;
        // At 60 frames per second these are 0, 3, 7.8 and 18 frames, so later loads can answer
        // before earlier ones.
        const double latencies[] = {0.0, 0.05, 0.13, 0.3};
        for (int frame = 0; frame < 90; ++frame) {
            // The cast relies on the networks being numbered from 0 without gaps.
            const Network n = static_cast<Network>(frame % sdk::kNetworkCount);
            const AdFormat f = frame % 3 ? AdFormat::Rewarded : AdFormat::Interstitial;
            if (frame % 4 == 0) {
                // A load starts every fourth frame and the latency steps through the table: frame
                // 20 gives 20 / 4 = 5 and 5 % 4 = 1, so 0.05.
                h.settings(n, f).latency = latencies[(frame / 4) % 4];
                h.load(n, f);
            }
            // Shows come every seventh frame whether or not something is loaded, so refusals are
            // part of the script too.
            if (frame % 7 == 0) h.show(n, f);
            h.frames(1);
            for (auto& e : h.events()) stamped.push_back(fmt::format("{} {}", frame, e));
        }
        return stamped;
    };
    const auto first = run();
    // Two empty runs would be equal as well; this makes sure there was something to compare.
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(run(), first);
}

TEST(TestAdvertsTest, FreeRunningWorkersDeliverWithoutTheFrameWaiting) {
    // false lets the workers run freely in real time, so a number of frames no longer says when an
    // answer arrives.
    AdHarness h(false);
    h.load(Network::AppLovin, AdFormat::Rewarded);
    Events got;
    // Polls up to 2000 times with a 1 ms pause after a frame that brought nothing, so about 2
    // seconds at least before giving up, and stops at the first match.
    for (int i = 0; i < 2000 && got.empty(); ++i) {
        h.frames(1);
        for (auto& e : h.events())
            if (e.starts_with("applovin")) got.push_back(e);
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, Events{"applovin rw loaded"});
    EXPECT_EQ(h.rec.callbacks_on_main(), 0);
}

TEST(TestAdvertsTest, AClickOnTheAdvertReportsItWhereTheNetworkHasAClickEvent) {
    struct Case {
        Network network;
        AdFormat format;
        const char* click;  // empty: the network reports no clicks
    };
    const Case cases[] = {
        {Network::AdMob, AdFormat::Rewarded, ""},
        {Network::AppLovin, AdFormat::Rewarded, "applovin rw clicked"},
        {Network::Audience, AdFormat::Interstitial, "audience interstitial_clicked 1"},
        {Network::Audience, AdFormat::Rewarded, "audience rewarded_clicked 1"},
        {Network::IronSource, AdFormat::Rewarded, "ironsource clicked"},
        {Network::IronSource, AdFormat::Interstitial, ""},
        {Network::Kestrel, AdFormat::Interstitial, "kestrel show_click Android_Interstitial"},
        {Network::Chartboost, AdFormat::Rewarded, "chartboost click_rewarded Default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(name_of(c.network, c.format));
        AdHarness h;
        // One second keeps the advert up through the frames and the click; at zero duration it
        // would have closed by the next frame.
        h.settings(c.network, c.format).duration = 1.0;
        h.load_ready(c.network, c.format);
        h.show(c.network, c.format);
        h.frames(2);
        if (c.network == Network::Chartboost) {
            answer_chartboost(h, c.format);
            h.frames(2);
        }
        // Throws away the callbacks of the display, so only those of the click are compared.
        h.events();
        ASSERT_EQ(h.ads->full_screen().size(), 1u);
        h.ads->click_top_by_player();
        h.frames(2);
        // A network with no click text must give an empty list; wrapping the text directly would
        // make a list with one blank entry.
        EXPECT_EQ(h.events(), c.click[0] ? Events{c.click} : Events{});
        EXPECT_EQ(h.ads->full_screen().size(), 1u) << "a click leaves the advert up";
    }
}
