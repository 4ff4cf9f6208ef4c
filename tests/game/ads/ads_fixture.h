#pragma once
// A small world for the advert components: the level fixture's engine, store and log, plus a
// platform of scripted SDK fakes (kept in the engine's services, so they outlive every adapter),
// and builders for the facade, its panels and the adapters.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/runtime/engine.h"
#include "game/ads/ad_chartboost_ads_manager.h"
#include "game/ads/ad_fbads_manager.h"
#include "game/ads/ad_google_ads_manager.h"
#include "game/ads/ad_ironsource_ads_manager.h"
#include "game/ads/ad_kestrel_ads_manager.h"
#include "game/ads/ads_applovin_manager.h"
#include "game/ads/aio_ads_manager.h"
#include "game/ads/full_screen_adverts.h"
#include "sdk/platform.h"
#include "tests/game/ads/fake_sdks.h"
#include "tests/game/level/level_fixture.h"

namespace ads_test {

struct Fakes {
    FakeAdMob admob;
    FakeAppLovin applovin;
    FakeAudience audience;
    FakeIronSource ironsource;
    FakeKestrel kestrel;
    FakeChartboost chartboost;
    FakeBridge android;
};

class AdsFixture : public level_test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        fakes = &eng.services().provide(std::make_unique<Fakes>());
        sdk::install_platform(eng, {&fakes->admob, &fakes->applovin, &fakes->audience, &fakes->ironsource,
                                    &fakes->kestrel, &fakes->chartboost, &fakes->android});
        eng.clock().set_fixed(kNow);
    }

    // The facade with `panels` promotion panels (children "Promo_0".. of its object) and a
    // banner companion; created at once.
    game::AIO_Ads_Manager& make_facade(int panels = 3) {
        auto& root = make("AIO_Ads_Manager");
        auto& f = root.add_component<game::AIO_Ads_Manager>();
        auto& banner = eng.create_object("Banner_Canvas_Obj", &root);
        banner.set_active(false);
        f.Banner_Canvas_Obj = banner.handle();
        for (int i = 0; i < panels; ++i) {
            auto& p = eng.create_object("Promo_" + std::to_string(i), &root);
            p.set_active(false);
            f.ADS_Canvas_Obj.push_back(p.handle());
        }
        f.Promotion_URL = "https://example.com/more";
        root.set_active(true);
        return f;
    }

    // An adapter on an object of its own, created at once; its first run comes with the next frame.
    template <class T>
    T& make_adapter() {
        auto& o = make(typeid(T).name());
        auto& a = o.template add_component<T>();
        if constexpr (std::is_same_v<T, game::AD_FBAds_Manager>) {
            a.Bannerid = "fb-banner";
            a.Interstitialid = "fb-interstitial";
            a.Rewardvideoid = "fb-rewarded";
        }
        o.set_active(true);
        return a;
    }

    // The facade and all six adapters, started.
    void make_all() {
        make_facade();
        make_adapter<game::AD_GoogleAds_Manager>();
        make_adapter<game::ADS_AppLovin_Manager>();
        make_adapter<game::AD_IronSourceAds_Manager>();
        make_adapter<game::AD_FBAds_Manager>();
        make_adapter<game::AD_KestrelAds_Manager>();
        make_adapter<game::AD_ChartboostAds_Manager>();
        frames();
    }

    // Past AdMob's start-up (its preload at 0.5 s and its first app-open check at 1 s), with
    // every fake's record and the log cleared.
    void settle() {
        run_seconds(1.2f);
        for (Recorder* r : std::initializer_list<Recorder*>{&fakes->admob, &fakes->applovin, &fakes->audience,
                                                          &fakes->ironsource, &fakes->kestrel, &fakes->chartboost})
            r->calls.clear();
        log->clear();
    }

    // Destroys whichever ad objects live, so that a table's next case starts a fresh world.
    void destroy_all() {
        auto gone = [&](auto* instance) {
            if (instance) eng.destroy(instance->object());
        };
        gone(game::AIO_Ads_Manager::instance(eng));
        gone(game::AD_GoogleAds_Manager::instance(eng));
        gone(game::ADS_AppLovin_Manager::instance(eng));
        gone(game::AD_IronSourceAds_Manager::instance(eng));
        gone(game::AD_FBAds_Manager::instance(eng));
        gone(game::AD_KestrelAds_Manager::instance(eng));
        gone(game::AD_ChartboostAds_Manager::instance(eng));
        frames();
    }

    int active_panels(const game::AIO_Ads_Manager& f) const {
        int n = 0;
        for (auto& p : f.ADS_Canvas_Obj) n += p->active_self();
        return n;
    }

    static constexpr int64_t kNow = 1'800'000'000;  // a fixed UTC time, seconds
    Fakes* fakes = nullptr;
};

}  // namespace ads_test
