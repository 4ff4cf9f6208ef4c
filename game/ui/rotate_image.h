#pragma once
// Rotate_Image: an image that spins about its own Z axis (the screen's normal) by 2 degrees per
// rendered frame: positive with Left, else negative with Right, else not at all.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class Rotate_Image : public engine::Component {
public:
    bool Left = false;
    bool Right = true;

    static void describe(engine::TypeInfo<Rotate_Image>& t) {
        t.field("Left", &Rotate_Image::Left).field("Right", &Rotate_Image::Right);
    }

protected:
    void update() override;
};

}  // namespace game
