/*
 * Turns a request value into one call on the facade, looked up afresh each time; the switch has no
 * default, so a value without a case does nothing.
 */
#include "game/ads/ad_requests.h"

#include "engine/runtime/engine.h"
#include "game/ads/aio_ads_manager.h"

namespace game {

void request_advert(engine::Engine& engine, AdRequest request) {
    auto* facade = AIO_Ads_Manager::instance(engine);
    if (!facade) return;
    switch (request) {
        case AdRequest::Banner: facade->AIO_Show_Banner(); break;
        case AdRequest::HideBanner: facade->AIO_Hide_Banner(); break;
        case AdRequest::Interstitial: facade->AIO_Show_INS(); break;
        case AdRequest::RewardedVideo: facade->AIO_Show_RWD(); break;
    }
}

}  // namespace game
