// The 3D view is left out under interface that hides it: only pixels that are surely opaque may
// count, or the scene would show through as garbage.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "desktop/window/ui_cover.h"

namespace {

using desktop::PixelRect;
using desktop::Rgba;
using desktop::UiImage;
using engine::Vec2;

std::array<Vec2, 4> upright(float x0, float y0, float x1, float y1) {
    return {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)};
}

TEST(UiCover, OpaquePixelsOfAPicture) {
    std::vector<uint8_t> rgba(8 * 8 * 4, 255);
    EXPECT_TRUE(desktop::all_opaque(rgba.data(), 8, 8, 0, 0, 8, 8));
    rgba[(0 * 8 + 7) * 4 + 3] = 254;  // one corner texel barely see-through
    EXPECT_FALSE(desktop::all_opaque(rgba.data(), 8, 8, 0, 0, 8, 8));
    EXPECT_TRUE(desktop::all_opaque(rgba.data(), 8, 8, 1, 1, 7, 7));
    EXPECT_TRUE(desktop::all_opaque(rgba.data(), 8, 8, -5, 1, 7, 20));  // clamped to the picture
    EXPECT_FALSE(desktop::all_opaque(rgba.data(), 8, 8, 4, 4, 4, 6));   // nothing to look at
}

TEST(UiCover, OnlySurelyOpaqueUprightImagesCover) {
    const Rgba opaque{0.1f, 0.2f, 0.3f, 1.0f};
    const auto rect = upright(10.2f, 20.0f, 110.7f, 70.0f);
    // A plain rectangle covers the whole pixels inside it.
    EXPECT_EQ(desktop::opaque_pixels(rect, opaque, 1.0f, nullptr, Vec2(100, 50), 1.0f), (PixelRect{11, 20, 110, 70}));

    struct Case {
        const char* what;
        std::array<Vec2, 4> corners;
        Rgba colour;
        float fill;
    };
    const Case none[] = {
        {"see-through colour", rect, {0.1f, 0.2f, 0.3f, 0.99f}, 1.0f},
        {"part filled", rect, opaque, 0.5f},
        {"turned", {Vec2(10, 20), Vec2(110, 25), Vec2(105, 75), Vec2(5, 70)}, opaque, 1.0f},
    };
    for (const Case& c : none)
        EXPECT_TRUE(desktop::opaque_pixels(c.corners, c.colour, c.fill, nullptr, Vec2(100, 50), 1.0f).empty()) << c.what;

    UiImage glass;
    glass.opaque_middle = false;
    EXPECT_TRUE(desktop::opaque_pixels(rect, opaque, 1.0f, &glass, Vec2(100, 50), 1.0f).empty());
    UiImage photo;
    photo.opaque_middle = true;
    EXPECT_EQ(desktop::opaque_pixels(rect, opaque, 1.0f, &photo, Vec2(100, 50), 1.0f), (PixelRect{11, 20, 110, 70}));
}

TEST(UiCover, AFrameCoversWithItsMiddleWhereThatIsNotShrunk) {
    UiImage frame;
    frame.width = frame.height = 96;
    frame.border = 36;
    frame.ui_border = 14;
    frame.opaque_middle = true;
    const Rgba opaque{1, 1, 1, 1};
    // 620 x 650 UI pixels at 1.2 window pixels each: the corners (14 UI pixels) are left out.
    const PixelRect big =
        desktop::opaque_pixels(upright(0, 84, 744, 864), opaque, 1.0f, &frame, Vec2(620, 650), 1.2f);
    EXPECT_EQ(big, (PixelRect{17, 101, 727, 847}));
    // A middle drawn smaller than its 24 texels is mip-mapped together with the corners.
    EXPECT_TRUE(desktop::opaque_pixels(upright(0, 0, 40, 40), opaque, 1.0f, &frame, Vec2(33, 33), 1.2f).empty());
}

TEST(UiCover, CoveringTheWindowMeansEveryPixel) {
    EXPECT_TRUE((PixelRect{0, 0, 1280, 720}).covers(1280, 720));
    EXPECT_TRUE((PixelRect{-3, -1, 1300, 800}).covers(1280, 720));
    EXPECT_FALSE((PixelRect{0, 0, 1280, 719}).covers(1280, 720));
    EXPECT_FALSE((PixelRect{1, 0, 1280, 720}).covers(1280, 720));
    EXPECT_EQ((PixelRect{5, 5, 4, 9}).area(), 0);
}

}  // namespace
