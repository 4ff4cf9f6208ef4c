#pragma once
// Advert requests of the game's screens. Each goes to the ad facade's one live instance
// (AIO_Ads_Manager::instance of the engine) and is skipped, without a message, when there is none, exactly as
// on a device where the facade never came up.
namespace engine {
class Engine;
}

namespace game {

enum class AdRequest {
    Banner,         // AIO_Show_Banner
    HideBanner,     // AIO_Hide_Banner
    Interstitial,   // AIO_Show_INS
    RewardedVideo,  // AIO_Show_RWD
};

void request_advert(engine::Engine& engine, AdRequest request);

}  // namespace game
