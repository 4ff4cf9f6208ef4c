// Advert requests reach the facade's named operations once a facade type exists, and are skipped
// without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scene/registry.h"
#include "game/ads/ad_requests.h"

namespace {

// Stands in for the facade of the advertising subsystem, under its registered name.
class RecordingFacade : public engine::Component {
public:
    std::vector<std::string> calls;
    void AIO_Show_Banner() { calls.push_back("banner"); }
    void AIO_Hide_Banner() { calls.push_back("hide"); }
    void AIO_Show_INS() { calls.push_back("interstitial"); }
    void AIO_Show_RWD() { calls.push_back("rewarded"); }
    static void describe(engine::TypeInfo<RecordingFacade>& t) {
        t.operation("AIO_Show_Banner", &RecordingFacade::AIO_Show_Banner)
            .operation("AIO_Hide_Banner", &RecordingFacade::AIO_Hide_Banner)
            .operation("AIO_Show_INS", &RecordingFacade::AIO_Show_INS)
            .operation("AIO_Show_RWD", &RecordingFacade::AIO_Show_RWD);
    }
};

TEST(AdRequests, SkippedWithoutAFacadeAndRoutedByNameWithOne) {
    engine::Engine eng;
    game::request_advert(eng, game::AdRequest::Interstitial);  // no facade type: nothing happens

    engine::Registry::global().add<RecordingFacade>("AIO_Ads_Manager");
    game::request_advert(eng, game::AdRequest::Banner);  // the type exists but no instance lives
    auto& facade = eng.create_object("ADS").add_component<RecordingFacade>();
    game::request_advert(eng, game::AdRequest::Banner);
    game::request_advert(eng, game::AdRequest::HideBanner);
    game::request_advert(eng, game::AdRequest::Interstitial);
    game::request_advert(eng, game::AdRequest::RewardedVideo);
    EXPECT_EQ(facade.calls, (std::vector<std::string>{"banner", "hide", "interstitial", "rewarded"}));
}

}  // namespace
