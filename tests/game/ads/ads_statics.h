#pragma once
// Each advert manager keeps its live instance in a static. A test that builds a new engine clears
// them first, so that no instance left by an earlier engine answers the new one's calls.
#include "game/ads/ad_chartboost_ads_manager.h"
#include "game/ads/ad_fbads_manager.h"
#include "game/ads/ad_google_ads_manager.h"
#include "game/ads/ad_ironsource_ads_manager.h"
#include "game/ads/ad_kestrel_ads_manager.h"
#include "game/ads/ads_applovin_manager.h"
#include "game/ads/aio_ads_manager.h"

namespace ads_test {

inline void reset_ads_managers() {
    game::AIO_Ads_Manager::instance.reset();
    game::AD_GoogleAds_Manager::instance.reset();
    game::ADS_AppLovin_Manager::instance.reset();
    game::AD_FBAds_Manager::instance.reset();
    game::AD_IronSourceAds_Manager::instance.reset();
    game::AD_KestrelAds_Manager::instance.reset();
    game::AD_ChartboostAds_Manager::instance.reset();
}

}  // namespace ads_test
