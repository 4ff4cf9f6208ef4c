/*
 * Turns the engine's UI elements into textured quads, in three steps each frame. before_frame
 * fixes the scale and the screen size that the engine lays out for, prepare collects the elements
 * and measures their opaque cover, and draw paints that same list and then the notices. Layout
 * stays in UI pixels until to_drawable applies the element's transform and scale_; only the
 * notices are placed directly in drawable pixels. image_look serves both prepare and draw, so the
 * cover is measured from the look that is painted.
 */
#include "desktop/window/ui_pass.h"

#include <algorithm>
#include <cmath>

#include "desktop/window/ui_cover.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"

namespace desktop {

namespace {

constexpr float kMinUiScale = 0.05f;
// A button's look in its states, as a multiplier of its image colour.
constexpr Rgba kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
constexpr Rgba kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
constexpr Rgba kScrollbarTrack{0.15f, 0.15f, 0.15f, 0.8f};
constexpr float kNoticeSeconds = 3.0f;
// Part of kNoticeSeconds, not added to it: a notice stands at full strength for 2.5 s and fades
// over the last 0.5 s.
constexpr float kNoticeFadeSeconds = 0.5f;
constexpr float kNoticeFontSize = 22.0f;  // UI pixels
constexpr float kNoticeWidth = 560.0f;
constexpr float kNoticePadding = 12.0f;
constexpr float kNoticeBottomGap = 40.0f;
constexpr Rgba kNoticeBackground{0.08f, 0.08f, 0.08f, 0.85f};
constexpr const char* kPressedSuffix = "_pressed";
// Labels brighter than this get a shadow, offset by a fraction of their font size.
constexpr float kShadowMinLuminance = 0.45f;
constexpr float kShadowOffset = 0.07f;
constexpr float kShadowAlpha = 0.55f;
// The lasting notice (progress not saved): smaller, at the top, until the run ends.
constexpr float kLastingFontSize = 16.0f;
constexpr float kLastingTopGap = 84.0f;  // below the screens' top bars
constexpr Rgba kLastingBackground{0.55f, 0.12f, 0.08f, 0.9f};

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Colours outside 0..1 are cut here, so the text key and the tints below work with values in
// range.
Rgba to_rgba(engine::Vec4 c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)}; }

Rgba tinted(Rgba c, Rgba tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

// A button's tint this frame; `pressed` when it is held under the pointer.
Rgba state_tint(const engine::GameObject& o, const engine::UiLayout& layout, const engine::Input& in, bool& pressed) {
    // Disabled is tested before held, so a disabled button never shows the press. No button, or an
    // inactive one, gives white, which leaves a colour unchanged when multiplied.
    pressed = false;
    auto* b = o.get_component<engine::Button>();
    if (!b || !b->is_active_and_enabled()) return {1, 1, 1, 1};
    if (!b->interactable) return kDisabledTint;
    // Tests where the pointer is now, not where the press began: a held pointer that slides onto a
    // button makes it look pressed too.
    if (in.pointer_held && layout.hit(in.pointer)) {
        pressed = true;
        return kPressedTint;
    }
    return {1, 1, 1, 1};
}

}  // namespace

// A drawable twice the default height gives 2. The lower bound matters because callers divide by
// the result: a height of 0 gives 0.05 instead of a division by zero.
float ui_scale_for(int drawable_height) {
    const float s = static_cast<float>(drawable_height) / engine::UiSystem::kDefaultScreenHeight;
    return s > kMinUiScale ? s : kMinUiScale;
}

void UiPass::before_frame(engine::Engine& engine, int drawable_width, int drawable_height) {
    scale_ = ui_scale_for(drawable_height);
    if (drawable_width > 0 && drawable_height > 0)  // a minimised window has no size: keep the last
        engine.ui().set_screen_size(engine::Vec2(static_cast<float>(drawable_width) / scale_,
                                                 static_cast<float>(drawable_height) / scale_));
    // Asked after the screen size is set and before the engine's frame, since the window hands the
    // answer to the scene pass first.
    pointer_over_ui_ = engine.ui().pointer_over_ui(engine.input().pointer);
}

// Corners run min, (max.x, min.y), max, (min.x, max.y); the uv arrays in draw_picture follow the
// same order and must change with it. Each corner is transformed by itself, so the result need not
// be an upright rectangle.
std::array<engine::Vec2, 4> UiPass::to_drawable(const engine::UiLayout& layout, const engine::UiRect& r) const {
    const engine::Vec2 c[4] = {r.min, engine::Vec2(r.max.x, r.min.y), r.max, engine::Vec2(r.min.x, r.max.y)};
    std::array<engine::Vec2, 4> out;
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = layout.to_screen.apply(c[i]) * scale_;
    return out;
}

void UiPass::draw_text(const engine::Text& text, const engine::UiLayout& layout, GlRenderer& gl) {
    if (text.text.empty()) return;
    const Rgba colour = to_rgba(text.color);
    if (colour.a <= 0.0f) return;
    // The alignment value counts row by row through a 3 by 3 grid: 5 gives column 2 and row 1, the
    // right edge at middle height.
    const int column = static_cast<int>(text.alignment) % 3;
    const int row = static_cast<int>(text.alignment) / 3;
    const engine::UiRect& r = layout.rect;
    TextKeyView key;
    key.text = text.text;
    // Glyphs are made at their final drawable size, so they are not magnified afterwards. Alpha is
    // not in the key: it is applied as a tint when drawing, and a fading label keeps using one
    // texture.
    key.pixel_size = static_cast<int>(std::lround(text.font_size * scale_));
    key.rgb = pack_rgb(colour.r, colour.g, colour.b);
    key.wrap_width = std::max(0, static_cast<int>(std::lround(r.size().x * scale_)));
    key.align = column == 0 ? TextAlign::Left : (column == 1 ? TextAlign::Center : TextAlign::Right);
    const TextTexture& tex = texts_.get(key);
    if (!tex.texture) return;

    // Overflowing text stays visible, placed by the alignment like text that fits.
    const engine::Vec2 size(static_cast<float>(tex.width) / scale_, static_cast<float>(tex.height) / scale_);
    // The texture size was divided by scale_ because to_drawable multiplies by it again. When the
    // text is larger than the rectangle, the centred and far-edge origins fall before r.min, and
    // it spills over accordingly.
    engine::Vec2 origin = r.min;
    if (column == 1) origin.x = 0.5f * (r.min.x + r.max.x - size.x);
    if (column == 2) origin.x = r.max.x - size.x;
    if (row == 1) origin.y = 0.5f * (r.min.y + r.max.y - size.y);
    if (row == 2) origin.y = r.max.y - size.y;
    // Green weighs most: pure green (0.72) passes the threshold and gets a shadow, pure red (0.21)
    // and pure blue (0.07) do not.
    const float luminance = 0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b;
    if (luminance > kShadowMinLuminance) {
        // The texture carries the colour: a black tint draws the same glyphs as their shadow.
        const engine::Vec2 d(std::max(1.0f, text.font_size * kShadowOffset));
        // The shadow goes first so that the label covers it. Its offset is at least 1 UI pixel,
        // which applies to fonts below about 14.3.
        gl.draw_quad(to_drawable(layout, {origin + d, origin + size + d}), {0.0f, 0.0f, 0.0f, colour.a * kShadowAlpha},
                     tex.texture);
    }
    gl.draw_quad(to_drawable(layout, {origin, origin + size}), {1.0f, 1.0f, 1.0f, colour.a}, tex.texture);
}

void UiPass::draw_picture(const UiImage& image, const engine::UiLayout& layout, const engine::UiRect& r, float u_max,
                          Rgba colour, GlRenderer& gl) const {
    // The caller has already narrowed `r` by the fill, so cutting u at the same fraction crops the
    // picture instead of squeezing it: at 0.5 the left half of the picture covers the left half of
    // the element. A frame ignores u_max and keeps both ends at any fill.
    if (image.border <= 0.0f || image.ui_border <= 0.0f) {
        const std::array<engine::Vec2, 4> uv = {engine::Vec2(0, 0), engine::Vec2(u_max, 0), engine::Vec2(u_max, 1),
                                                engine::Vec2(0, 1)};
        gl.draw_quad(to_drawable(layout, r), colour, image.texture, &uv);
        return;
    }
    // Nine pieces: the corners keep their size, the edges stretch one way, the middle both.
    const engine::Vec2 size = r.size();
    // Corners shrink when the rectangle is too small for two of them: a ui_border of 20 in a 30 by
    // 100 rectangle gives 15, so the left and right pieces meet and the middle column is empty.
    const float c = std::max(0.0f, std::min({image.ui_border, 0.5f * size.x, 0.5f * size.y}));
    // The border as a fraction of the texture: 16 of 64 texels gives 0.25, hence cuts at 0.25 and
    // 0.75. The cap of 0.5 stops the two cuts from crossing.
    const float bu = std::min(0.5f, image.border / static_cast<float>(image.width));
    const float bv = std::min(0.5f, image.border / static_cast<float>(image.height));
    const float xs[4] = {r.min.x, r.min.x + c, r.max.x - c, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + c, r.max.y - c, r.max.y};
    const float us[4] = {0.0f, bu, 1.0f - bu, 1.0f};
    const float vs[4] = {0.0f, bv, 1.0f - bv, 1.0f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Drops the empty columns and rows that shrunken corners leave.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            const std::array<engine::Vec2, 4> uv = {engine::Vec2(us[i], vs[j]), engine::Vec2(us[i + 1], vs[j]),
                                                    engine::Vec2(us[i + 1], vs[j + 1]), engine::Vec2(us[i], vs[j + 1])};
            gl.draw_quad(to_drawable(layout, {engine::Vec2(xs[i], ys[j]), engine::Vec2(xs[i + 1], ys[j + 1])}), colour,
                         image.texture, &uv);
        }
}

UiPass::ImageLook UiPass::image_look(const engine::UiSystem::Element& e, const engine::Image& img,
                                     const engine::Input& in) {
    ImageLook look;
    look.fill = img.clamped_fill();
    look.part = e.layout.rect;
    // Fill runs from the left edge: 0.25 of a 200 wide element keeps its first 50 UI pixels.
    look.part.max.x = look.part.min.x + look.part.size().x * look.fill;
    bool pressed = false;
    Rgba tint = state_tint(*e.object, e.layout, in, pressed);
    // An empty sprite is left out, since the suffix alone would be looked up as a name.
    if (pressed && !img.sprite.empty()) {
        pressed_name_.assign(img.sprite).append(kPressedSuffix);
        // White replaces the pressed tint, or the press would be shown twice. When there is no
        // such picture the tint stays, and the ordinary sprite is looked up below.
        if ((look.picture = images_.find(pressed_name_))) tint = {1, 1, 1, 1};  // the picture shows the press
    }
    if (!look.picture) look.picture = images_.find(img.sprite);
    look.colour = tinted(to_rgba(img.color), tint);
    return look;
}

void UiPass::prepare(engine::Engine& engine) {
    engine::UiSystem& ui = engine.ui();
    // elements_ holds object pointers that draw follows later, so the objects must live until
    // then, and draw without a new prepare would paint an old list.
    ui.collect_elements(elements_);
    cover_ = {};
    for (const auto& e : elements_) {
        auto* img = e.object->get_component<engine::Image>();
        if (!img || !ui.is_visible(*img)) continue;
        const ImageLook look = image_look(e, *img, engine.input());
        const PixelRect r =
            opaque_pixels(to_drawable(e.layout, look.part), look.colour, look.fill, look.picture, look.part.size(), scale_);
        // Keeps the largest single rectangle; neighbours are not joined, so two halves that fill
        // the window together do not count as full cover. Raw images and scrollbars are not
        // considered.
        if (r.area() > cover_.area()) cover_ = r;
    }
}

void UiPass::draw(engine::Engine& engine, GlRenderer& gl) {
    engine::UiSystem& ui = engine.ui();
    const engine::Input& in = engine.input();
    for (const auto& e : elements_) {
        engine::GameObject& o = *e.object;
        const engine::UiRect& r = e.layout.rect;
        bool pressed = false;
        // For the raw image and the scrollbar handle. The Image takes its tint from image_look,
        // which may drop it for a pressed picture.
        const Rgba tint = state_tint(o, e.layout, in, pressed);

        if (auto* img = o.get_component<engine::Image>(); img && ui.is_visible(*img)) {
            const ImageLook look = image_look(e, *img, in);
            if (look.fill > 0.0f) {
                if (look.picture)
                    draw_picture(*look.picture, e.layout, look.part, look.fill, look.colour, gl);
                else
                    gl.draw_quad(to_drawable(e.layout, look.part), look.colour);
            }
        }
        if (auto* raw = o.get_component<engine::RawImage>(); raw && ui.is_visible(*raw)) {
            if (const UiImage* picture = images_.find(raw->texture.name))
                draw_picture(*picture, e.layout, r, 1.0f, tinted(to_rgba(raw->color), tint), gl);
            else
                gl.draw_quad(to_drawable(e.layout, r), tinted(to_rgba(raw->color), tint));
        }
        if (auto* bar = o.get_component<engine::Scrollbar>(); bar && ui.is_visible(*bar)) {
            // An Image on the same object serves as the track; the plain one would paint over it.
            if (!o.get_component<engine::Image>()) gl.draw_quad(to_drawable(e.layout, r), kScrollbarTrack);
            engine::UiRect handle = r;
            handle.max.x = r.min.x + r.size().x * bar->clamped_size();
            if (bar->clamped_size() > 0.0f) gl.draw_quad(to_drawable(e.layout, handle), tinted(to_rgba(bar->handle_color), tint));
        }
        // Last, so the label lies over the object's other parts. It gets no button tint and keeps
        // its own colour when the button is held or disabled.
        if (auto* text = o.get_component<engine::Text>(); text && ui.is_visible(*text)) draw_text(*text, e.layout, gl);
    }
    // Unscaled time, so a notice runs out at the same pace when game time is slowed or stopped.
    draw_notice(engine.time().unscaled_delta, gl);
}

void UiPass::show_notice(std::string text) {
    notice_ = std::move(text);
    // An empty text takes down the notice that is up.
    notice_left_ = notice_.empty() ? 0.0f : kNoticeSeconds;
}

void UiPass::set_lasting_notice(std::string text) { lasting_ = std::move(text); }

void UiPass::draw_notice(float dt, GlRenderer& gl) {
    if (!lasting_.empty()) draw_boxed_text(lasting_, kLastingFontSize, false, 1.0f, kLastingBackground, gl);
    if (notice_left_ <= 0.0f) return;
    notice_left_ -= dt;
    // The alpha is clamped, so it stays 1 until the fade begins; with 0.25 s left it is 0.5. The
    // frame that passes zero draws with alpha 0.
    draw_boxed_text(notice_, kNoticeFontSize, true, clamp01(notice_left_ / kNoticeFadeSeconds), kNoticeBackground, gl);
}

void UiPass::draw_boxed_text(const std::string& text, float font_size, bool at_bottom, float alpha, Rgba back,
                             GlRenderer& gl) {
    TextKeyView key;
    key.text = text;
    key.pixel_size = static_cast<int>(std::lround(font_size * scale_));
    // White text with the alpha as a tint, so the fade does not need a new texture for each step.
    key.rgb = pack_rgb(1, 1, 1);
    key.wrap_width = static_cast<int>(std::lround(kNoticeWidth * scale_));
    key.align = TextAlign::Center;
    const TextTexture& tex = texts_.get(key);
    if (!tex.texture) return;
    const float w = static_cast<float>(tex.width), h = static_cast<float>(tex.height);
    const float pad = kNoticePadding * scale_;
    const float x = 0.5f * (static_cast<float>(gl.width()) - w);
    // The gap is measured to the text, and the box reaches one padding further. At scale 1 in a
    // 720 high drawable, a 30 high text without lift starts at 650 and its box spans 638 to 692.
    const float y = at_bottom ? static_cast<float>(gl.height()) - (kNoticeBottomGap + notice_lift_) * scale_ - h
                              : kLastingTopGap * scale_;
    back.a *= alpha;
    gl.draw_rect(x - pad, y - pad, w + 2 * pad, h + 2 * pad, back);
    gl.draw_rect(x, y, w, h, {1, 1, 1, alpha}, tex.texture);
}

}  // namespace desktop
