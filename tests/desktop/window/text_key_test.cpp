// The text cache's key and the pixel conversion of rendered texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unordered_map>

#include "desktop/window/text_key.h"

namespace {

// SDL_ttf hands out 0xAARRGGBB words; GL wants R, G, B, A bytes. Rows carry padding to skip.
TEST(TextPixels, Argb8888WordsBecomeRgbaBytesAndRowPaddingIsDropped) {
    constexpr int kWidth = 2, kHeight = 2, kPitch = 12;  // one padding word per row
    const uint32_t words[kHeight][3] = {{0x80FF4020u, 0x00000000u, 0xDEADBEEFu},
                                        {0xFF0000FFu, 0x7F00FF00u, 0xDEADBEEFu}};
    unsigned char src[kHeight * kPitch];
    std::memcpy(src, words, sizeof src);
    uint8_t out[kWidth * kHeight * 4];
    desktop::argb8888_to_rgba(src, kWidth, kHeight, kPitch, out);
    const uint8_t expected[] = {0xFF, 0x40, 0x20, 0x80, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0x7F};
    for (size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(out[i], expected[i]) << "byte " << i;
}

TEST(TextKey, ViewFindsOwnedEntryAndEveryRenderedPropertyTellsKeysApart) {
    using desktop::TextAlign;
    using desktop::TextKeyView;
    std::unordered_map<desktop::TextKey, int, desktop::TextKeyHash, desktop::TextKeyEqual> cache;
    const TextKeyView base{"Coins: 120", 24, desktop::pack_rgb(1, 1, 1), 0, TextAlign::Left, false};
    cache.emplace(desktop::own(base), 1);

    // Looked up through a view into a longer buffer, as a label's text is.
    const std::string buffer = "Coins: 1200";
    EXPECT_EQ(cache.count(TextKeyView{std::string_view(buffer).substr(0, 10), 24, base.rgb, 0, TextAlign::Left,
                                      false}),
              1u);

    const TextKeyView variants[] = {
        {"Coins: 121", 24, base.rgb, 0, TextAlign::Left, false},
        {"Coins: 120", 25, base.rgb, 0, TextAlign::Left, false},
        {"Coins: 120", 24, desktop::pack_rgb(1, 1, 0.99f), 0, TextAlign::Left, false},
        {"Coins: 120", 24, base.rgb, 200, TextAlign::Left, false},
        {"Coins: 120", 24, base.rgb, 0, TextAlign::Center, false},
        {"Coins: 120", 24, base.rgb, 0, TextAlign::Left, true},
    };
    for (const auto& v : variants) EXPECT_EQ(cache.count(v), 0u) << v.text << " size " << v.pixel_size;
}

TEST(TextKey, PackRgbRoundsAndClamps) {
    EXPECT_EQ(desktop::pack_rgb(1.0f, 0.5f, 0.0f), 0xFF8000u);
    EXPECT_EQ(desktop::pack_rgb(2.0f, -1.0f, 0.2f), 0xFF0033u);
}

}  // namespace
