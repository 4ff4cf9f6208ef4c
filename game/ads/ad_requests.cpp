#include "game/ads/ad_requests.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/scene/registry.h"
#include "game/level/level_support.h"

namespace game {

namespace {

constexpr std::string_view kAdFacadeType = "AIO_Ads_Manager";

std::string_view operation_of(AdRequest request) {
    switch (request) {
        case AdRequest::Banner: return "AIO_Show_Banner";
        case AdRequest::HideBanner: return "AIO_Hide_Banner";
        case AdRequest::Interstitial: return "AIO_Show_INS";
        case AdRequest::RewardedVideo: return "AIO_Show_RWD";
    }
    return {};
}

}  // namespace

void request_advert(engine::Engine& engine, AdRequest request) {
    engine::Component* facade = find_any_component_by_type_name(engine, kAdFacadeType);
    if (!facade || !facade->type_info()) return;
    if (const auto* op = facade->type_info()->find_method(operation_of(request))) op->call(*facade, 0);
}

}  // namespace game
