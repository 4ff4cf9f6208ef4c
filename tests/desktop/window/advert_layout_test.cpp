// What the window's advert screens say and where their close button answers.
#include <gtest/gtest.h>

#include "desktop/window/advert_layout.h"

using namespace desktop;
using sdk::AdFormat;
using sdk::Network;

TEST(AdvertLayoutTest, CountdownAndCloseLabelFollowTheAdvertsEnd) {
    sdk::test::FullScreenAdvert rewarded{1, Network::AppLovin, AdFormat::Rewarded, 10.0, 15.0};
    sdk::test::FullScreenAdvert inter{2, Network::Kestrel, AdFormat::Interstitial, 10.0, 15.0};
    struct Case {
        const sdk::test::FullScreenAdvert* advert;
        double now;
        const char* countdown;
        const char* close;
    };
    // Both adverts end at 15.0, so the rows follow from 15.0 minus now, rounded up and held at
    // zero: 14.01 leaves 0.99 s and reads 1, 10.5 leaves 4.5 s and reads 5, and 16.0 is past the
    // end yet reads 0. The rewarded label drops its warning at exactly 15.0, while the
    // interstitial's never changes.
    const Case cases[] = {
        {&rewarded, 10.0, "Reward in 5 s", "Close (no reward)"},
        {&rewarded, 14.01, "Reward in 1 s", "Close (no reward)"},
        {&rewarded, 15.0, "Reward in 0 s", "Close"},
        {&inter, 10.5, "Closes in 5 s", "Close"},
        {&inter, 16.0, "Closes in 0 s", "Close"},
    };
    for (const auto& c : cases) {
        // The time is enough to name the failing row, because no two rows share one.
        SCOPED_TRACE(c.now);
        EXPECT_EQ(countdown_text(*c.advert, c.now), c.countdown);
        EXPECT_EQ(close_label(*c.advert, c.now), c.close);
    }
    // However it came to end far away, the countdown stays a defined number.
    sdk::test::FullScreenAdvert far{3, Network::Kestrel, AdFormat::Interstitial, 0.0, 1e10};
    // The 1e10 seconds left would not fit a 32-bit int, so the text stops at 3600.
    EXPECT_EQ(countdown_text(far, 0.0), "Closes in 3600 s");
    EXPECT_EQ(overlay_subtitle(rewarded), "AppLovin MAX  \u00b7  rewarded video");
    EXPECT_EQ(banner_label(Network::IronSource), "TEST ADVERT  \u00b7  ironSource banner");
}

TEST(AdvertLayoutTest, TheCloseButtonAndBannerScaleWithTheWindow) {
    for (float scale : {1.0f, 2.0f}) {
        const int w = static_cast<int>(1000 * scale), h = static_cast<int>(600 * scale);
        const AdvertLayout l = advert_layout(w, h, scale);
        EXPECT_FLOAT_EQ(l.banner.y + l.banner.h, static_cast<float>(h));
        EXPECT_FLOAT_EQ(l.banner.h, kBannerHeight * scale);
        // The probe point moves with the scale: (970, 30) in the 1000 by 600 window, (1940, 60) in
        // the doubled one.
        EXPECT_TRUE(l.close_button.contains(static_cast<float>(w) - 30 * scale, 30 * scale));
        EXPECT_FALSE(l.close_button.contains(static_cast<float>(w) / 2, static_cast<float>(h) / 2));
        EXPECT_LE(l.close_button.x + l.close_button.w, static_cast<float>(w));
    }
}
