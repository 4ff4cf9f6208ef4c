#pragma once
// Advert requests made by the menu screens. Each request goes to the ad facade's static
// `instance` and is skipped when there is none, without a message.
//
// The facade (game/ads) is not part of the build yet, so no instance can exist and every
// request is skipped, exactly as on a device where the facade never came up. Connecting it
// means filling in request_advert() and nothing else.
namespace game {

enum class AdRequest {
    Banner,         // AIO_Show_Banner
    Interstitial,   // AIO_Show_INS
    RewardedVideo,  // AIO_Show_RWD
};

void request_advert(AdRequest request);

}  // namespace game
