/*
 * Draws the test adverts over the window and turns presses into actions on them. It keeps no
 * advert state of its own: input and drawing both ask ads_ afresh for the current banners and
 * full-screen adverts. press() and draw() derive their rectangles from the same advert_layout(),
 * so the button reacts where it is painted, provided both get the same size and ui_scale.
 */
#include "desktop/window/advert_pass.h"

#include <cmath>
#include <string>

#include "desktop/window/advert_layout.h"
#include "engine/runtime/engine.h"
#include "engine/core/object.h"
#include "sdk/test_ads/test_adverts.h"

namespace desktop {

namespace {

constexpr Rgba kBannerBack{0.98f, 0.84f, 0.22f, 1.0f};
constexpr Rgba kBannerText{0.10f, 0.10f, 0.10f, 1.0f};
constexpr Rgba kOverlayBack{0.06f, 0.07f, 0.10f, 1.0f};
constexpr Rgba kOverlayText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kOverlayDim{0.75f, 0.78f, 0.85f, 1.0f};
constexpr Rgba kCloseBack{0.85f, 0.20f, 0.20f, 1.0f};
constexpr Rgba kCloseBackDone{0.20f, 0.62f, 0.30f, 1.0f};
constexpr float kBannerFontSize = 20.0f;  // UI pixels
constexpr float kTitleFontSize = 46.0f;
constexpr float kSubtitleFontSize = 28.0f;
constexpr float kCountdownFontSize = 36.0f;
constexpr float kCloseFontSize = 22.0f;
constexpr const char* kOverlayTitle = "TEST ADVERT";

uint32_t rgb_of(Rgba c) { return pack_rgb(c.r, c.g, c.b); }

}  // namespace

// Only a full-screen advert claims input; a banner alone leaves presses and the back action to
// others.
bool AdvertPass::takes_input() const { return !ads_.full_screen().empty(); }

// Expects drawable pixels, like the layout. While an advert is up, a press anywhere outside the
// close button counts as a click on the advert.
void AdvertPass::press(float x, float y, int width, int height, float ui_scale) {
    if (!takes_input()) return;
    if (advert_layout(width, height, ui_scale).close_button.contains(x, y))
        ads_.close_top_by_player();
    else
        ads_.click_top_by_player();
}

void AdvertPass::back() {
    if (takes_input()) ads_.close_top_by_player();
}

// In UI pixels, not yet multiplied by ui_scale as draw() does for the strip.
float AdvertPass::banner_height() const { return ads_.banners().empty() ? 0.0f : kBannerHeight; }

void AdvertPass::draw_text(GlRenderer& gl, const std::string& text, float size, float cx, float cy, Rgba colour,
                           bool bold) {
    TextKeyView key;
    key.text = text;
    // The key takes a whole pixel size: 22 at scale 1.2 is 26.4 and becomes 26.
    key.pixel_size = static_cast<int>(std::lround(size));
    key.rgb = rgb_of(colour);
    key.align = TextAlign::Center;
    key.bold = bold;
    const TextTexture& tex = texts_.get(key);
    if (!tex.texture) return;
    const float w = static_cast<float>(tex.width), h = static_cast<float>(tex.height);
    // The corner is rounded to whole pixels so that the glyphs aren't blurred by sampling between
    // texels. The colour is already in the key, so the tint is white and carries only the alpha.
    gl.draw_rect(std::round(cx - 0.5f * w), std::round(cy - 0.5f * h), w, h, {1, 1, 1, colour.a}, tex.texture);
}

void AdvertPass::draw(GlRenderer& gl, float ui_scale) {
    const AdvertLayout l = advert_layout(gl.width(), gl.height(), ui_scale);
    const auto banners = ads_.banners();
    if (!banners.empty()) {
        // Several networks may hold a banner at once; the newest is the one in front.
        gl.draw_rect(l.banner.x, l.banner.y, l.banner.w, l.banner.h, kBannerBack);
        draw_text(gl, banner_label(banners.back().network), kBannerFontSize * ui_scale, l.banner.x + 0.5f * l.banner.w,
                  l.banner.y + 0.5f * l.banner.h, kBannerText, true);
    }
    // The banner is drawn first, so the opaque overlay below covers it.
    if (ads_.full_screen().empty()) return;
    const sdk::test::FullScreenAdvert& a = ads_.full_screen().back();
    const float w = static_cast<float>(gl.width()), h = static_cast<float>(gl.height());
    gl.draw_rect(0, 0, w, h, kOverlayBack);
    draw_text(gl, kOverlayTitle, kTitleFontSize * ui_scale, 0.5f * w, 0.34f * h, kOverlayText, true);
    draw_text(gl, overlay_subtitle(a), kSubtitleFontSize * ui_scale, 0.5f * w, 0.46f * h, kOverlayDim, false);
    draw_text(gl, countdown_text(a, ads_.now()), kCountdownFontSize * ui_scale, 0.5f * w, 0.60f * h, kOverlayText, true);
    const PixelRect& c = l.close_button;
    // The same test as in close_label(), so red goes with "Close (no reward)" and green with
    // "Close".
    const bool early = a.rewarded() && ads_.now() < a.ends_at;
    gl.draw_rect(c.x, c.y, c.w, c.h, early ? kCloseBack : kCloseBackDone);
    draw_text(gl, close_label(a, ads_.now()), kCloseFontSize * ui_scale, c.x + 0.5f * c.w, c.y + 0.5f * c.h, kOverlayText,
              true);
}

}  // namespace desktop
