#pragma once
// Image: a sprite (by name; empty draws a plain rectangle) tinted by `color`, of which the
// fraction `fill_amount` (0..1, left to right) is drawn. It stops the pointer unless
// raycast_target is off.
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/scene/registry.h"

namespace engine {

class Image : public Component {
public:
    Vec4 color{1.0f};  // channels 0..1; larger values draw as 1
    float fill_amount = 1.0f;
    std::string sprite;
    bool raycast_target = true;

    float clamped_fill() const { return fill_amount < 0.0f ? 0.0f : (fill_amount > 1.0f ? 1.0f : fill_amount); }

    static void describe(TypeInfo<Image>& t) {
        t.field("color", &Image::color)
            .field("fill_amount", &Image::fill_amount)
            .field("sprite", &Image::sprite)
            .field("raycast_target", &Image::raycast_target);
    }
};

}  // namespace engine
