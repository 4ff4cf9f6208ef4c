// The advert chains: an interstitial or rewarded request goes down the networks in their fixed
// order until one has an advert ready; one that is not ready loads its own and passes on, a
// missing adapter ends the chain, and the last network only caches. A banner moves on only when
// its load fails.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/game/ads/ads_fixture.h"

using namespace game;
using ads_test::AdsFixture;

namespace {

enum class Kind { Interstitial, Rewarded };
// Chain order: AdMob, AppLovin MAX, ironSource, Audience Network, Kestrel Ads, Chartboost.
constexpr int kNetworks = 6;
constexpr int kNone = -1;
const std::array<const char*, kNetworks> kNames = {"admob", "applovin", "ironsource", "audience", "kestrel", "chartboost"};

struct ChainCase {
    Kind kind;
    int ready;    // the one network with an advert ready, or kNone
    int missing;  // the one adapter left out of the scene, or kNone
};

std::string case_name(const testing::TestParamInfo<ChainCase>& info) {
    const auto& c = info.param;
    std::string n = c.kind == Kind::Interstitial ? "Interstitial" : "Rewarded";
    n += c.ready == kNone ? "_NoneReady" : std::string("_Ready_") + kNames[static_cast<size_t>(c.ready)];
    if (c.missing != kNone) n += std::string("_Without_") + kNames[static_cast<size_t>(c.missing)];
    return n;
}

class ChainTest : public AdsFixture, public testing::WithParamInterface<ChainCase> {
protected:
    void build(int missing) {
        make_facade();
        if (missing != 0) make_adapter<AD_GoogleAds_Manager>();
        if (missing != 1) make_adapter<ADS_AppLovin_Manager>();
        if (missing != 2) make_adapter<AD_IronSourceAds_Manager>();
        if (missing != 3) make_adapter<AD_FBAds_Manager>();
        if (missing != 4) make_adapter<AD_KestrelAds_Manager>();
        if (missing != 5) make_adapter<AD_ChartboostAds_Manager>();
        frames();
        // AppLovin sets its formats up once the SDK says it is initialised.
        if (auto* l = fakes->applovin.init_listener) l->on_sdk_initialized();
        settle();
    }

    void make_ready(Kind kind, int network) {
        const bool inter = kind == Kind::Interstitial;
        auto& f = *fakes;
        switch (network) {
            case 0:
                if (inter) {
                    f.admob.loaded_interstitials.insert(AD_GoogleAds_Manager::instance(eng)->interstitialAd.value);
                } else {
                    f.admob.listener->on_rewarded_loaded(AD_GoogleAds_Manager::instance(eng)->rewardedAd);
                }
                break;
            case 1: f.applovin.ready.insert(inter ? 1 : 0); break;
            case 2: (inter ? f.ironsource.interstitial_ready : f.ironsource.rewarded_available) = true; break;
            case 3: {
                auto& fb = *AD_FBAds_Manager::instance(eng);
                const sdk::AdId id = inter ? fb.interstitialAd : fb.rewardedVideoAd;
                auto* l = f.audience.listener_of(id);
                ASSERT_NE(l, nullptr);
                if (inter)
                    l->on_interstitial_loaded(id);
                else
                    l->on_rewarded_loaded(id);
                break;
            }
            case 4: f.kestrel.ready.insert(inter ? "Android_Interstitial" : "Android_Rewarded"); break;
            case 5: (inter ? f.chartboost.has_int : f.chartboost.has_rv) = true; break;
        }
        frames();  // the load events reach the adapters
    }

    // How many adverts of the kind each network was asked to show.
    std::array<size_t, kNetworks> shows(Kind kind) const {
        const bool inter = kind == Kind::Interstitial;
        const auto& f = *fakes;
        return {f.admob.count(inter ? "show_interstitial" : "show_rewarded"),
                f.applovin.count(inter ? "show rewarded_interstitial" : "show rewarded "),
                f.ironsource.count(inter ? "show_interstitial" : "show_rewarded_video"),
                f.audience.count("show "),
                f.kestrel.count(inter ? "show Android_Interstitial" : "show Android_Rewarded"),
                f.chartboost.count(inter ? "show_interstitial" : "show_rewarded_video")};
    }
};

TEST_P(ChainTest, TheFirstReadyNetworkShowsAndTheOnesBeforeItReload) {
    const ChainCase c = GetParam();
    build(c.missing);
    if (c.ready != kNone) make_ready(c.kind, c.ready);
    for (auto* r : std::initializer_list<ads_test::Recorder*>{&fakes->admob, &fakes->applovin, &fakes->audience,
                                                            &fakes->ironsource, &fakes->kestrel, &fakes->chartboost})
        r->calls.clear();

    auto& facade = *AIO_Ads_Manager::instance(eng);
    if (c.kind == Kind::Interstitial)
        facade.AIO_Show_INS();
    else
        facade.AIO_Show_RWD();
    run_seconds(0.3f);

    // The chain reaches network i when every adapter up to i exists and none before i was ready.
    const int end = c.missing == kNone ? kNetworks : c.missing;
    const int served = (c.ready != kNone && c.ready < end) ? c.ready : kNone;
    const auto shown = shows(c.kind);
    for (int i = 0; i < kNetworks; ++i) EXPECT_EQ(shown[static_cast<size_t>(i)], i == served ? 1u : 0u) << kNames[static_cast<size_t>(i)];

    const bool inter = c.kind == Kind::Interstitial;
    // Networks asked before the one that served (or all reached) loaded their own advert again.
    const int asked_until = served == kNone ? end : served;
    if (asked_until > 0 && c.missing != 0) {
        EXPECT_EQ(fakes->admob.count(inter ? "create_interstitial" : "create_rewarded"), 1u);
    }
    if (asked_until > 1 && c.missing != 1) {
        EXPECT_EQ(fakes->applovin.count(inter ? "load rewarded_interstitial" : "load rewarded "), 1u);
    }
    if (asked_until > 2 && c.missing != 2) {
        // Rewarded videos load by themselves inside ironSource: only interstitials are asked for.
        EXPECT_EQ(fakes->ironsource.count("load_interstitial"), inter ? 1u : 0u);
    }
    if (asked_until > 4 && c.missing != 4) {
        EXPECT_EQ(fakes->kestrel.count(inter ? "load Android_Interstitial" : "load Android_Rewarded"), 1u);
    }
    // The last network only caches; reached with nothing ready, the request ends there.
    const size_t cached = fakes->chartboost.count(inter ? "cache_interstitial Default" : "cache_rewarded_video Default");
    EXPECT_EQ(cached, (served == kNone && end == kNetworks) ? 1u : 0u);
}

std::vector<ChainCase> chain_cases() {
    std::vector<ChainCase> out;
    for (Kind k : {Kind::Interstitial, Kind::Rewarded}) {
        for (int ready = kNone; ready < kNetworks; ++ready) out.push_back({k, ready, kNone});
        // A gap in the chain ends it, even with a later network ready.
        for (int missing = 0; missing < kNetworks; ++missing) out.push_back({k, kNone, missing});
        out.push_back({k, 4, 2});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Chains, ChainTest, testing::ValuesIn(chain_cases()), case_name);

// AdMob, then Audience Network, then ironSource, each asked only once the one before failed.
TEST_F(AdsFixture, ABannerGoesDownItsChainOneFailedLoadAtATime) {
    for (bool without_audience : {false, true}) {
        SCOPED_TRACE(without_audience ? "without Audience Network" : "all three");
        make_facade();
        make_adapter<AD_GoogleAds_Manager>();
        if (!without_audience) make_adapter<AD_FBAds_Manager>();
        make_adapter<AD_IronSourceAds_Manager>();
        frames();
        settle();
        auto& f = *fakes;
        f.ironsource.calls.clear();

        AIO_Ads_Manager::instance(eng)->AIO_Show_Banner();
        run_seconds(0.3f);
        ASSERT_EQ(f.admob.count("create_banner_view"), 1u);
        EXPECT_EQ(f.audience.count("create_banner_view"), 0u) << "AdMob's load is still under way";
        f.admob.listener->on_banner_load_failed(f.admob.last_id(), {sdk::admob::ErrorCode::NoFill});
        frames();
        if (without_audience) {
            EXPECT_EQ(f.ironsource.count("load_banner"), 0u) << "a gap ends the chain";
        } else {
            ASSERT_EQ(f.audience.count("create_banner_view fb-banner"), 1u);
            EXPECT_EQ(f.ironsource.count("load_banner"), 0u);
            const sdk::AdId view = AD_FBAds_Manager::instance(eng)->adView;
            f.audience.listener_of(view)->on_banner_failed(view, "No fill");
            frames();
            EXPECT_EQ(f.ironsource.count("load_banner"), 1u);
            EXPECT_EQ(f.ironsource.count("display_banner"), 1u);
        }
        destroy_all();
        for (ads_test::Recorder* r : std::initializer_list<ads_test::Recorder*>{&f.admob, &f.audience, &f.ironsource})
            r->calls.clear();
    }
}

}  // namespace
