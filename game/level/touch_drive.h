#pragma once
// Touch_Drive: the on-screen driving controls of the level, by the control type the shop stores
// under "CONTROL_NO" (read every frame, never written here):
//   1  four buttons: steer left, steer right, accelerate, brake (then reverse);
//   2  a steering wheel to drag sideways, and the two pedals;
//   3  tilt (the device's, where the platform reads one), which a desktop stands in for with a
//      held pointer's horizontal position, and the pedals.
// Any other value shows the buttons. A control is pressed while a finger, or else the mouse's
// pointer, is held over it; several fingers work the controls at once (steer and accelerate).
// Without a tilt sensor, tilt follows a held pointer or finger that is not on a pedal; a pointer
// at rest steers nothing, wherever it lies, and the hint that says so shows. The result goes to the player's truck
// as its script input, next to the keyboard and the game pad, which always work; it is written
// only when it changes, so an idle screen leaves other input alone.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"
#include "engine/ui/ui_system.h"
#include "engine/vehicle/vehicle_controller.h"

namespace game {

class Touch_Drive : public engine::Component {
public:
    engine::ObjectRef Buttons_Obj;  // type 1: holds Left_Obj and Right_Obj
    engine::ObjectRef Left_Obj;
    engine::ObjectRef Right_Obj;
    engine::ObjectRef Wheel_Obj;    // type 2: the wheel to drag
    engine::ObjectRef Tilt_Obj;     // type 3 without a tilt sensor: the hint that a held pointer steers
    engine::ObjectRef Accel_Obj;    // every type: the pedals
    engine::ObjectRef Brake_Obj;

    static void describe(engine::TypeInfo<Touch_Drive>& t);

    // What the controls ask for this frame (for tests and the HUD).
    const engine::VehicleInput& wanted() const { return wanted_; }

protected:
    void update() override;

private:
    std::vector<engine::UiSystem::Element> elements_;  // reused every frame
    engine::VehicleInput wanted_{};
    engine::VehicleInput sent_{};
    struct Point {
        int64_t id;  // the finger's, or kPointerId
        engine::Vec2 at;
        bool pressed;
    };
    static constexpr int64_t kPointerId = -1;
    std::vector<Point> points_;  // what presses this frame; reused
    bool dragging_wheel_ = false;
    int64_t drag_id_ = kPointerId;
    float drag_from_x_ = 0.0f;

    void collect_points();
    const engine::UiLayout* layout_of(const engine::ObjectRef& control) const;
    bool held_over(const engine::ObjectRef& control) const;
    bool over_pedal(engine::Vec2 at) const;
    void send(const engine::VehicleInput& in);
};

}  // namespace game
