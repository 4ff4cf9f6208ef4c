#pragma once
// RawImage: a texture drawn over the element's rectangle, tinted by `color` (the desktop draws
// interface art from assets/ui/NAME.png). It stops the
// pointer unless raycast_target is off.
#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/texture.h"
#include "engine/scene/registry.h"

namespace engine {

class RawImage : public Component {
public:
    TextureRef texture;
    Vec4 color{1.0f};  // channels 0..1; larger values draw as 1
    bool raycast_target = true;

    static void describe(TypeInfo<RawImage>& t) {
        t.field("texture", &RawImage::texture).field("color", &RawImage::color).field("raycast_target", &RawImage::raycast_target);
    }
};

}  // namespace engine
