/*
 * Turns the model by a fixed step each update and adds a drag step while the press recorded by
 * on_pointer_down is still held.
 */
#include "game/ui/mouse_drag_rotation.h"

#include "engine/runtime/engine.h"

namespace game {

namespace {
constexpr float kSpinDegreesPerFrame = 1.0f;
constexpr float kDragDegreesPerPixel = -0.01f;  // per frame, per pixel from the press point
const engine::Vec3 kTurnAxis{0.0f, 1.0f, 0.0f};
}  // namespace

void Mouse_Drag_Rotation::on_pointer_down(float x, float y) {
    mouseReference = engine::Vec3(x, y, 0.0f);
    dragging_ = true;
}

void Mouse_Drag_Rotation::update() {
    auto& t = transform();
    t.rotate_own(kTurnAxis, kSpinDegreesPerFrame);
    const auto& input = engine().input();
    // Release is polled here, before the drag step, so the frame that sees it adds no drag turn.
    if (dragging_ && !input.pointer_held) dragging_ = false;
    if (dragging_) t.rotate_own(kTurnAxis, (input.pointer.x - mouseReference.x) * kDragDegreesPerPixel);
}

}  // namespace game
