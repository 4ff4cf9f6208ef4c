#pragma once
// Where the test adverts appear in the window and what they say: the banner strip along the
// bottom, the full-screen overlay with its countdown and close button. Free of SDL and GL, so
// the hit tests and texts can be checked headless. Rectangles are drawable pixels.
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "sdk/test_ads/test_adverts.h"

namespace desktop {

struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// UI pixels (the engine's screen of UiSystem::kDefaultScreenHeight), scaled by the window.
inline constexpr float kBannerHeight = sdk::test::kBannerHeight;
inline constexpr float kCloseWidth = 300.0f;
inline constexpr float kCloseHeight = 56.0f;
inline constexpr float kCloseMargin = 24.0f;

struct AdvertLayout {
    PixelRect banner;
    PixelRect close_button;
};

inline AdvertLayout advert_layout(int width, int height, float ui_scale) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    AdvertLayout l;
    l.banner = {0.0f, h - kBannerHeight * ui_scale, w, kBannerHeight * ui_scale};
    l.close_button = {w - (kCloseWidth + kCloseMargin) * ui_scale, kCloseMargin * ui_scale, kCloseWidth * ui_scale,
                      kCloseHeight * ui_scale};
    return l;
}

inline std::string banner_label(sdk::Network n) {
    return fmt::format("TEST ADVERT  \u00b7  {} banner", sdk::network_title(n));
}

inline std::string format_title(sdk::AdFormat f) {
    switch (f) {
        case sdk::AdFormat::Banner: return "banner";
        case sdk::AdFormat::Interstitial: return "interstitial";
        case sdk::AdFormat::Rewarded: return "rewarded video";
        case sdk::AdFormat::RewardedInterstitial: return "rewarded interstitial";
        case sdk::AdFormat::AppOpen: return "app-open advert";
    }
    return {};
}

inline std::string overlay_subtitle(const sdk::test::FullScreenAdvert& a) {
    return fmt::format("{}  \u00b7  {}", sdk::network_title(a.network), format_title(a.format));
}

// Whole seconds left, rounded up, so the count reaches 0 only as the advert ends.
inline int seconds_left(const sdk::test::FullScreenAdvert& a, double now) {
    const double left = a.ends_at - now;
    // The settings bound a duration to an hour; the cap keeps the cast defined whatever set it.
    if (!(left > 0.0)) return 0;
    return left >= sdk::test::kMaxAdvertSeconds ? static_cast<int>(sdk::test::kMaxAdvertSeconds) : static_cast<int>(std::ceil(left - 1e-9));
}

inline std::string countdown_text(const sdk::test::FullScreenAdvert& a, double now) {
    const int s = seconds_left(a, now);
    return a.rewarded() ? fmt::format("Reward in {} s", s) : fmt::format("Closes in {} s", s);
}

// Closing a rewarded video before its end forfeits the reward, and the button says so.
inline std::string close_label(const sdk::test::FullScreenAdvert& a, double now) {
    return a.rewarded() && now < a.ends_at ? "Close (no reward)" : "Close";
}

}  // namespace desktop
