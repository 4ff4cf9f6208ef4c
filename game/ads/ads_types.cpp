/*
 * Makes the advertising components known to the engine's registry in one call, which is why it
 * includes the header of each of them.
 */
#include "game/ads/ads_types.h"

#include "engine/scene/registry.h"
#include "game/ads/ad_chartboost_ads_manager.h"
#include "game/ads/ad_fbads_manager.h"
#include "game/ads/ad_function_call.h"
#include "game/ads/ad_google_ads_manager.h"
#include "game/ads/ad_ironsource_ads_manager.h"
#include "game/ads/ad_kestrel_ads_manager.h"
#include "game/ads/ads_applovin_manager.h"
#include "game/ads/aio_ads_manager.h"
#include "game/ads/call_ads_method.h"
#include "game/ads/share_app_rate_more_game.h"

namespace game {

// Each string repeats the class name and is the name the type is registered under, so renaming a
// class does not change it by itself. A new advertising component needs its own line here.
void register_ads_types(engine::Registry& r) {
    r.add<AIO_Ads_Manager>("AIO_Ads_Manager");
    r.add<Call_ADS_Method>("Call_ADS_Method");
    r.add<AD_Function_Call>("AD_Function_Call");
    r.add<AD_GoogleAds_Manager>("AD_GoogleAds_Manager");
    r.add<ADS_AppLovin_Manager>("ADS_AppLovin_Manager");
    r.add<AD_FBAds_Manager>("AD_FBAds_Manager");
    r.add<AD_IronSourceAds_Manager>("AD_IronSourceAds_Manager");
    r.add<AD_KestrelAds_Manager>("AD_KestrelAds_Manager");
    r.add<AD_ChartboostAds_Manager>("AD_ChartboostAds_Manager");
    r.add<ShareApp_Rate_MoreGame>("ShareApp_Rate_MoreGame");
}

}  // namespace game
