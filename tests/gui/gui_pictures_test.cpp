// Coarse facts read from the window's screenshots (taken by pictures.script through run_gui):
// what a player would notice at a glance if the drawing broke. Regions are fractions of the
// picture, so any window size works. HAULER_GUI_DIR names the folder of the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <stb_image.h>

namespace {

struct Rgb {
    float r, g, b;
    float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

class Picture {
public:
    explicit Picture(const std::string& name) {
        const char* dir = std::getenv("HAULER_GUI_DIR");
        const std::string path = std::string(dir ? dir : ".") + "/" + name;
        pixels_.reset(stbi_load(path.c_str(), &w_, &h_, nullptr, 3));
        if (!pixels_) ADD_FAILURE() << "cannot read " << path;
    }
    bool ok() const { return pixels_ != nullptr; }
    Rgb at(float fx, float fy) const {
        const int x = std::clamp(static_cast<int>(fx * static_cast<float>(w_)), 0, w_ - 1);
        const int y = std::clamp(static_cast<int>(fy * static_cast<float>(h_)), 0, h_ - 1);
        const unsigned char* p = pixels_.get() + (static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 3;
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    // The share of pixels in the region (fractions x0..x1, y0..y1) for which `test` holds.
    float share(float x0, float y0, float x1, float y1, const std::function<bool(Rgb)>& test) const {
        int hits = 0, all = 0;
        for (int y = static_cast<int>(y0 * static_cast<float>(h_)); y < static_cast<int>(y1 * static_cast<float>(h_)); ++y)
            for (int x = static_cast<int>(x0 * static_cast<float>(w_)); x < static_cast<int>(x1 * static_cast<float>(w_)); ++x) {
                ++all;
                if (test(at((static_cast<float>(x) + 0.5f) / static_cast<float>(w_), (static_cast<float>(y) + 0.5f) / static_cast<float>(h_))))
                    ++hits;
            }
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
    }
    float mean_luminance(float x0, float y0, float x1, float y1) const {
        float sum = 0.0f;
        int n = 0;
        for (float y = y0; y < y1; y += 0.01f)
            for (float x = x0; x < x1; x += 0.01f, ++n) sum += at(x, y).luminance();
        return n ? sum / static_cast<float>(n) : 0.0f;
    }

private:
    std::unique_ptr<unsigned char, decltype(&stbi_image_free)> pixels_{nullptr, stbi_image_free};
    int w_ = 0, h_ = 0;
};

// Paint 1 (the menu's truck 1, red) and paint 2 (blue), as lit surfaces show them.
bool red_paint(Rgb c) { return c.r > 0.4f && c.g < 0.3f && c.b < 0.3f; }
bool blue_paint(Rgb c) { return c.b > 0.45f && c.r < 0.25f && c.g < 0.5f && c.b > 1.6f * c.g; }
// Label inks: white and the gold of titles and coin counts.
bool white_ink(Rgb c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }
bool gold_ink(Rgb c) { return c.r > 0.85f && c.g > 0.6f && c.b < 0.4f; }

TEST(GuiPictures, MenuShowsTheTruckInItsPaintAndItsLabels) {
    Picture p("menu.png");
    ASSERT_TRUE(p.ok());
    EXPECT_GT(p.share(0.45f, 0.3f, 0.95f, 0.8f, red_paint), 0.03f) << "truck 1's red paint in the showroom";
    EXPECT_GT(p.share(0.05f, 0.0f, 0.3f, 0.11f, gold_ink), 0.02f) << "the title";
    EXPECT_GT(p.share(0.85f, 0.0f, 0.98f, 0.11f, white_ink), 0.01f) << "the coin count";
    EXPECT_GT(p.share(0.2f, 0.65f, 0.5f, 0.82f, white_ink), 0.01f) << "the PLAY caption";
}

TEST(GuiPictures, GarageShowsTheBoughtPaintOnTheTruck) {
    Picture p("garage.png");
    ASSERT_TRUE(p.ok());
    EXPECT_GT(p.share(0.6f, 0.25f, 1.0f, 0.75f, blue_paint), 0.02f) << "the showcase truck in paint 2";
    EXPECT_GT(p.share(0.0f, 0.14f, 0.3f, 0.5f, white_ink), 0.01f) << "the upgrade names";
}

TEST(GuiPictures, WheelShowsItsSectorsAndTheOneUnderThePointer) {
    Picture p("wheel.png");
    ASSERT_TRUE(p.ok());
    // The wheel stands at 0: the top sector (1000 coins, red) is under the pointer.
    const float cx = 0.36f, cy = 0.56f, r = 0.33f;  // centre and radius as fractions of the height
    const float aspect = 720.0f / 1280.0f;
    const Rgb top = p.at(cx, cy - r * 0.55f);
    EXPECT_TRUE(top.r > 0.6f && top.g < 0.35f && top.b < 0.35f) << "red sector under the pointer: " << top.r << " "
                                                                << top.g << " " << top.b;
    // Twelve coloured sectors round the disc: many different hues at mid radius.
    std::set<int> hues;
    for (int k = 0; k < 12; ++k) {
        const float a = 3.14159265f * 2.0f * static_cast<float>(k) / 12.0f;  // the middle of sector k
        const Rgb c = p.at(cx + 0.45f * r * std::sin(a) * aspect, cy - 0.45f * r * std::cos(a));
        hues.insert(static_cast<int>(c.r * 3.99f) * 16 + static_cast<int>(c.g * 3.99f) * 4 + static_cast<int>(c.b * 3.99f));
    }
    EXPECT_GE(hues.size(), 8u) << "the sectors have their own colours";
    EXPECT_GT(p.share(0.7f, 0.4f, 0.92f, 0.5f, white_ink), 0.01f) << "the spin count";
}

TEST(GuiPictures, LevelShowsSkyOverGroundTheTruckAndTheHud) {
    Picture p("level.png");
    ASSERT_TRUE(p.ok());
    const float sky = p.mean_luminance(0.25f, 0.12f, 0.75f, 0.2f);
    const float ground = p.mean_luminance(0.25f, 0.85f, 0.75f, 0.97f);
    EXPECT_GT(sky, ground + 0.1f) << "sky above the horizon, ground below";
    EXPECT_GT(p.share(0.3f, 0.35f, 0.7f, 0.8f, blue_paint), 0.005f) << "the truck in paint 2 where the camera keeps it";
    EXPECT_GT(p.share(0.38f, 0.0f, 0.62f, 0.1f, white_ink), 0.01f) << "the clock";
    EXPECT_GT(p.share(0.0f, 0.0f, 0.2f, 0.1f, gold_ink), 0.01f) << "the coin count";
    EXPECT_GT(p.share(0.01f, 0.5f, 0.16f, 0.75f, white_ink), 0.02f) << "the speedometer";
}

// The truck's shadow: the road seen under its rear, between the wheels, is darker than the lit
// road on both sides of the truck on the same rows (without shadows they read alike).
TEST(GuiPictures, LevelShowsTheTrucksShadowOnTheRoad) {
    Picture p("level.png");
    ASSERT_TRUE(p.ok());
    const float y0 = 0.668f, y1 = 0.684f;
    const float under = p.mean_luminance(0.485f, y0, 0.545f, y1);
    const float beside = std::min(p.mean_luminance(0.3f, y0, 0.4f, y1), p.mean_luminance(0.6f, y0, 0.7f, y1));
    EXPECT_LT(under, beside * 0.8f) << "a shadow under the truck";
}

}  // namespace

namespace {

// The debug view's wire colour for solid colliders, as drawn over the scene.
bool collider_wire(Rgb c) { return c.g > 0.9f && c.r < 0.4f && c.b < 0.5f; }
// The advert test panel's navy box.
bool panel_navy(Rgb c) { return c.r < 0.2f && c.g < 0.22f && c.b < 0.3f && c.b > c.r; }

// F3 and F9 as a script presses them (the player's keys): the debug view and the test panel.
TEST(GuiPictures, F3DrawsTheCollidersAndF9ShowsTheAdvertTestPanel) {
    Picture level("level.png"), debug("debug.png"), menu("menu.png"), panel("ad_panel.png");
    ASSERT_TRUE(level.ok() && debug.ok() && menu.ok() && panel.ok());
    EXPECT_GT(debug.share(0.0f, 0.0f, 1.0f, 1.0f, collider_wire), level.share(0.0f, 0.0f, 1.0f, 1.0f, collider_wire) + 0.002f)
        << "green collider wires over the level";
    EXPECT_GT(panel.share(0.02f, 0.2f, 0.22f, 0.7f, panel_navy), 0.25f) << "the panel's box on the menu's left";
    EXPECT_LT(menu.share(0.02f, 0.2f, 0.22f, 0.7f, panel_navy), 0.1f) << "no panel before F9";
    EXPECT_GT(panel.share(0.03f, 0.13f, 0.22f, 0.21f, gold_ink), 0.02f) << "the panel's title";
}

}  // namespace
