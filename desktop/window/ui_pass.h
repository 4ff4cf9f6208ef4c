#pragma once
// The 2D pass: draws the engine's UI model (images, raw images, scrollbars, labels; a button
// looks like the image on its object) over the 3D view, in the UiSystem's draw order. Sprites and
// raw-image textures are pictures of UiImages; a held button whose sprite has a "_pressed"
// variant shows that one. Light labels get a soft dark shadow so that they read on any ground.
//
// Scale: scenes lay their UI out in the engine's screen pixels for a screen about
// UiSystem::kDefaultScreenHeight tall. The window tells the UiSystem a screen of that height
// (and the window's aspect), and draws it magnified to the real drawable, so the UI keeps its
// proportions in any window and on high-DPI displays. The pointer is handed to the engine in
// the same UI pixels.
#include <string>
#include <vector>

#include "desktop/window/gl_renderer.h"
#include "desktop/window/pixel_rect.h"
#include "desktop/window/text_cache.h"
#include "desktop/window/ui_images.h"
#include "engine/math/math.h"
#include "engine/ui/ui_system.h"

namespace engine {
class Engine;
class Image;
class Text;
struct Input;
}  // namespace engine

namespace desktop {

// Drawable pixels per UI pixel for a drawable of this height (never below a small positive).
float ui_scale_for(int drawable_height);

class UiPass {
public:
    UiPass(TextCache& texts, UiImages& images) : texts_(texts), images_(images) {}

    // Before the frame: tells the UiSystem the screen size and finds whether the pointer is over
    // an element that takes it (then a press does not reach the 3D scene).
    void before_frame(engine::Engine& engine, int drawable_width, int drawable_height);
    bool pointer_over_ui() const { return pointer_over_ui_; }

    // After the frame, before anything is drawn: finds the elements to draw and the largest
    // rectangle of the window that they cover with opaque pixels, which the 3D view need not shade.
    void prepare(engine::Engine& engine);
    const PixelRect& opaque_cover() const { return cover_; }
    // Then: draws the elements found, then the notice if one is up.
    void draw(engine::Engine& engine, GlRenderer& gl);

    // A short message over everything at the bottom of the screen, for a few seconds of real time
    // (the app's notices: "copied to the clipboard" and the like). A new one replaces the old.
    void show_notice(std::string text);
    // UI pixels the notice keeps clear at the bottom beyond its usual gap (a banner strip).
    void set_notice_lift(float ui_pixels) { notice_lift_ = ui_pixels; }
    // A line that stays up for the whole run (empty: none), above the screens and the notice.
    void set_lasting_notice(std::string text);

private:
    TextCache& texts_;
    UiImages& images_;
    std::string pressed_name_;  // reused
    std::vector<engine::UiSystem::Element> elements_;  // reused every frame
    PixelRect cover_;
    float scale_ = 1.0f;
    bool pointer_over_ui_ = false;
    std::string notice_;
    float notice_left_ = 0.0f;  // seconds
    float notice_lift_ = 0.0f;

    std::string lasting_;

    void draw_notice(float dt, GlRenderer& gl);
    void draw_boxed_text(const std::string& text, float font_size, bool at_bottom, float alpha, Rgba back,
                         GlRenderer& gl);

    std::array<engine::Vec2, 4> to_drawable(const engine::UiLayout& layout, const engine::UiRect& r) const;
    // How an element's Image shows this frame: its picture (null: a plain rectangle), colour and
    // the part of its rectangle that it fills.
    struct ImageLook {
        const UiImage* picture = nullptr;
        Rgba colour;
        engine::UiRect part;
        float fill = 0.0f;
    };
    ImageLook image_look(const engine::UiSystem::Element& e, const engine::Image& img, const engine::Input& in);
    void draw_text(const engine::Text& text, const engine::UiLayout& layout, GlRenderer& gl);
    // A picture over `r` (its corners kept when it is a frame), `u_max` of its width shown.
    void draw_picture(const UiImage& image, const engine::UiLayout& layout, const engine::UiRect& r, float u_max,
                      Rgba colour, GlRenderer& gl) const;
};

}  // namespace desktop
