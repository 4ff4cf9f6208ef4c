#pragma once
// The window's view of the test adverts: the banner strip, the full-screen overlay (network,
// format, countdown, close button) and the keys and clicks that belong to them. While a
// full-screen advert is up the game gets no input: the window asks takes_input() first.
#include "desktop/window/gl_renderer.h"
#include "desktop/window/text_cache.h"

namespace engine {
class Engine;
}
namespace sdk::test {
class TestAdverts;
}

namespace desktop {

class AdvertPass {
public:
    AdvertPass(TextCache& texts, sdk::test::TestAdverts& ads) : texts_(texts), ads_(ads) {}

    // True while a full-screen advert covers the game.
    bool takes_input() const;
    // A press at drawable pixels while the overlay is up: the close button closes it, anywhere
    // else is a click on the advert.
    void press(float x, float y, int width, int height, float ui_scale);
    // The back key while the overlay is up: the same as the close button.
    void back();

    void draw(GlRenderer& gl, float ui_scale);
    // UI pixels the banner strip takes at the bottom (0 without a banner).
    float banner_height() const;

private:
    TextCache& texts_;
    sdk::test::TestAdverts& ads_;

    void draw_text(GlRenderer& gl, const std::string& text, float size, float cx, float cy, Rgba colour, bool bold);
};

}  // namespace desktop
