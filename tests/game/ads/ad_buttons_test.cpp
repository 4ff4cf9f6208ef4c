// The scene-facing pieces: the screens' advert buttons, the test panel, the share, rate and
// more-games links, and the persistent rule of every ad manager across loads of the real menu.
#include <gtest/gtest.h>

#include "engine/app/app_services.h"
#include "game/ads/ad_function_call.h"
#include "game/ads/call_ads_method.h"
#include "game/ads/share_app_rate_more_game.h"
#include "game/progress/keys.h"
#include "tests/game/ads/ads_fixture.h"

using namespace game;
using ads_test::AdsFixture;

namespace {

// Drives the buttons and links that scenes use for adverts, with fake SDKs that record each call,
// and checks the ad managers across loads of the real scenes. Button tests build their objects
// inactive, activate them, press a button by calling its method and run frames before counting
// calls. The kind of a rewarded video passes through the stored preferences, which ties the button
// to the later payment. The scene tests use their own fixture, because there the managers come
// from the loaded scene.
class AdButtonsTest : public AdsFixture {};

TEST_F(AdButtonsTest, TheCoinVideoStoresItsKindEvenWithoutAFacade) {
    auto& o = make("Coins_BT");
    auto& call = o.add_component<Call_ADS_Method>();
    o.set_active(true);
    frames();  // its first run asks for a banner: nothing happens without a facade
    call.ADS_Admob_Reward_Show();
    // The kind is stored whether or not a video can be shown.
    EXPECT_EQ(get(keys::RWD_VIDEO_CALL), 2);
    // A later finished video pays it.
    make_facade().AIO_RWD_VIDEO_SUCCESS();
    // Only the stored kind links this payment to the button: kind 2 pays 500 coins, even though
    // the facade was created after the press.
    EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 500);
}

TEST_F(AdButtonsTest, EachScreenButtonReachesItsFacadeOperation) {
    make_all();
    settle();
    auto& o = make("Buttons");
    auto& call = o.add_component<Call_ADS_Method>();
    o.set_active(true);
    run_seconds(0.3f);
    EXPECT_EQ(fakes->admob.count("create_banner_view"), 1u) << "the first run asks for a banner";
    call.ADS_Admob_Int_Show();
    call.ADS_Chartboost_Int_Show();  // the whole chain, AdMob first
    run_seconds(0.3f);
    // Both buttons end in an AdMob interstitial, one each. The Chartboost button starts the chain
    // at AdMob, so Chartboost's own show is never reached.
    EXPECT_EQ(fakes->admob.count("create_interstitial"), 2u);
    EXPECT_EQ(fakes->chartboost.count("show"), 0u);
    call.ADS_BannerAD_Hide();
    EXPECT_TRUE(logged("Call_ Hide Banner"));
}

TEST_F(AdButtonsTest, TheTestPanelCountsFinishedVideosAndStoresNoKind) {
    make_all();
    settle();
    auto& panel = make("AD_Test_Panel");
    auto& label_obj = eng.create_object("RWD_TXT", &panel);
    auto& label = label_obj.add_component<engine::Text>();
    auto& test = panel.add_component<AD_Function_Call>();
    // The label is wired while the panel is still inactive, so it is there when the panel first
    // runs.
    test.RWD_TXT = label.handle<engine::Text>();
    panel.set_active(true);
    frames();
    EXPECT_EQ(label.text, "REWARD = 0");
    // 7 is just a marker: if the panel stored a kind of its own, the value would change.
    prefs().set_int(keys::RWD_VIDEO_CALL, 7);
    test.Show_RWD();
    EXPECT_EQ(get(keys::RWD_VIDEO_CALL), 7) << "the panel's video pays whatever is pending";
    // Two finished videos are reported after a single Show_RWD, so the label must count successes
    // and not requests.
    AIO_Ads_Manager::instance(eng)->AIO_RWD_VIDEO_SUCCESS();
    AIO_Ads_Manager::instance(eng)->AIO_RWD_VIDEO_SUCCESS();
    frames();
    EXPECT_EQ(label.text, "REWARD = 2");
    test.Show_INS();
    test.Show_Banner();
    run_seconds(0.3f);
    EXPECT_EQ(fakes->admob.count("create_interstitial"), 1u);
    EXPECT_EQ(fakes->admob.count("create_banner_view"), 1u);
}

TEST_F(AdButtonsTest, StoreIdsStayOneQueryValue) {
    struct Case {
        const char* id;
        const char* page;
    };
    // Reserved characters must be escaped, or the id would break up: a bare & would start another
    // parameter and a bare # would end the query. Text outside ASCII is escaped byte by byte as
    // UTF-8, so ü becomes %C3%BC, while dots stay as they are.
    const Case cases[] = {
        {"com.hauler.truckdriving", "https://store.example/store/apps/details?id=com.hauler.truckdriving"},
        {"Hauler Games", "https://store.example/store/apps/details?id=Hauler%20Games"},
        {"a&b=c#d", "https://store.example/store/apps/details?id=a%26b%3Dc%23d"},
        {"ünï", "https://store.example/store/apps/details?id=%C3%BCn%C3%AF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store_details_page("https://store.example", c.id), c.page);
        EXPECT_TRUE(engine::AppServices::is_web_address(c.page)) << c.id;
    }
    EXPECT_EQ(store_developer_page("https://store.example", "Hauler Games"),
              "https://store.example/store/apps/developer?id=Hauler%20Games");
}

// The real menu, loaded twice: every manager lives on from the first load, the second load's
// copies remove themselves, and the panels the facade refers to survive with it.
class MenuSceneAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::register_game_types();
        eng.services().provide(std::make_unique<ads_test::Fakes>());
        // Ownership has moved to the engine's services, so the fakes are fetched back from there
        // to take their addresses. The platform must be installed before a scene loads, as the
        // managers come with the scene.
        auto* f = eng.services().find<ads_test::Fakes>();
        sdk::install_platform(eng, {&f->admob, &f->applovin, &f->audience, &f->ironsource, &f->kestrel, &f->chartboost,
                                    &f->android});
    }
    ads_test::Fakes& fakes() { return *eng.services().find<ads_test::Fakes>(); }
    engine::Engine eng;
};

TEST_F(MenuSceneAdsTest, EveryManagerSurvivesSceneLoadsOnce) {
    ASSERT_TRUE(eng.load_scene_now("Splash"));
    for (int i = 0; i < 3; ++i) eng.frame(1.0f / 60.0f);
    // These pointers are kept to compare identity: after each load the same objects must still be
    // the instances, not equal replacements.
    auto* const facade = AIO_Ads_Manager::instance(eng);
    auto* const admob = AD_GoogleAds_Manager::instance(eng);
    auto* const chartboost = AD_ChartboostAds_Manager::instance(eng);
    ASSERT_TRUE(facade);
    ASSERT_TRUE(admob);
    ASSERT_TRUE(ADS_AppLovin_Manager::instance(eng) && AD_FBAds_Manager::instance(eng) && AD_IronSourceAds_Manager::instance(eng) &&
                AD_KestrelAds_Manager::instance(eng) && chartboost);
    ASSERT_EQ(facade->ADS_Canvas_Obj.size(), 3u);
    // Splash is already loaded, so the first and last rounds bring in fresh copies of the
    // managers, while PlayArea checks that they outlive the menu itself.
    for (const char* level : {"Splash", "PlayArea", "Splash"}) {
        SCOPED_TRACE(level);
        eng.load_scene(level);
        // A few frames let the load finish and the surplus copies remove themselves before
        // anything is counted.
        for (int i = 0; i < 3; ++i) eng.frame(1.0f / 60.0f);
        EXPECT_EQ(AIO_Ads_Manager::instance(eng), facade);
        EXPECT_EQ(AD_GoogleAds_Manager::instance(eng), admob);
        EXPECT_EQ(AD_ChartboostAds_Manager::instance(eng), chartboost);
        // Counting the components finds a copy that stayed in the scene even though instance()
        // still returns the first one.
        std::vector<AIO_Ads_Manager*> facades;
        eng.find_all(facades);
        EXPECT_EQ(facades.size(), 1u);
        for (const auto& panel : facade->ADS_Canvas_Obj) EXPECT_TRUE(panel) << "a promotion panel was lost";
        EXPECT_TRUE(facade->Banner_Canvas_Obj);
        EXPECT_NE(eng.find("AD_Test_Panel"), nullptr);
    }
    // Chartboost's copies subscribed and unsubscribed once each: the live one is left.
    EXPECT_EQ(eng.services().find<ads_test::Fakes>()->chartboost.handlers.size(), 19u);
    // The AdMob SDK was set up by the first adapter only.
    EXPECT_EQ(eng.services().find<ads_test::Fakes>()->admob.count("initialize"), 1u);
}

TEST_F(MenuSceneAdsTest, StorePagesAndTheSharedTextFollowTheAppsNames) {
    auto& o = eng.create_object("Links");
    auto& links = o.add_component<ShareApp_Rate_MoreGame>();
    const auto& app = eng.app();
    ASSERT_FALSE(app.store_host().empty());
    links.BT_RateUS();
    // This must stop the test on failure, because back() on an empty list is undefined.
    ASSERT_EQ(app.opened_urls().size(), 1u);
    EXPECT_EQ(app.opened_urls().back(), store_details_page(app.store_host(), app.package_id()));
    links.BT_MoreGame();
    EXPECT_EQ(app.opened_urls().back(), store_developer_page(app.store_host(), app.company_name()));

    // The second round must give the same subject, text and calls, so a share that appended to the
    // earlier body would fail.
    for (int round = 0; round < 2; ++round) {
        fakes().android.calls.clear();
        links.BT_shareText_URL();
        EXPECT_EQ(links.subject, app.product_name());
        EXPECT_EQ(links.body, store_details_page(app.store_host(), app.package_id()) + "\n Free Download Now and Enjoy..");
        const std::vector<std::string> expected = {
            "new android.content.Intent 0",
            "#1.setAction \"android.content.Intent.ACTION_SEND\"",
            "#1.setType \"text/plain\"",
            "#1.putExtra \"android.content.Intent.EXTRA_SUBJECT\" \"" + links.subject + "\"",
            "#1.putExtra \"android.content.Intent.EXTRA_TEXT\" \"" + links.body + "\"",
            "#2.startActivity #1",
        };
        // The whole list is compared, so an extra call or a changed order fails as well. The
        // intent, #1, has to be filled in before #2 starts it.
        EXPECT_EQ(fakes().android.calls, expected);
    }
}

}  // namespace
