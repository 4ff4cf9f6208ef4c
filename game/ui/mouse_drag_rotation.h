#pragma once
// Mouse_Drag_Rotation: a turntable showcase model. It turns 1 degree per rendered frame about its
// own Y axis; while a press that began on its collider is held, it turns a further
// (pointer x - x at the press) * -0.01 degrees per frame. The reference stays where the press
// began, so the extra rate grows with the horizontal distance from it: 100 pixels to the right
// cancel the constant spin.
#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/scene/registry.h"

namespace game {

class Mouse_Drag_Rotation : public engine::Component {
public:
    static void describe(engine::TypeInfo<Mouse_Drag_Rotation>&) {}

    bool dragging() const { return dragging_; }

protected:
    void update() override;
    void on_pointer_down(float x, float y) override;

private:
    engine::Vec3 mouseReference{0.0f};  // screen pixels where the press began
    bool dragging_ = false;
};

}  // namespace game
