#include "game/level/touch_drive.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "game/level/level_support.h"
#include "game/progress/keys.h"

namespace game {

namespace {

constexpr int32_t kButtons = 1;
constexpr int32_t kWheel = 2;
constexpr int32_t kTilt = 3;
constexpr float kWheelFullLockPixels = 120.0f;  // sideways drag that turns the wheel fully
constexpr float kTiltDeadZone = 0.1f;           // of the half screen width, around the middle

}  // namespace

void Touch_Drive::describe(engine::TypeInfo<Touch_Drive>& t) {
    t.field("Buttons_Obj", &Touch_Drive::Buttons_Obj)
        .field("Left_Obj", &Touch_Drive::Left_Obj)
        .field("Right_Obj", &Touch_Drive::Right_Obj)
        .field("Wheel_Obj", &Touch_Drive::Wheel_Obj)
        .field("Tilt_Obj", &Touch_Drive::Tilt_Obj)
        .field("Accel_Obj", &Touch_Drive::Accel_Obj)
        .field("Brake_Obj", &Touch_Drive::Brake_Obj);
}

bool Touch_Drive::held_over(const engine::ObjectRef& control) const {
    const auto& in = engine().input();
    auto* target = control.get();
    if (!in.pointer_held || !target) return false;
    for (const auto& e : elements_)
        if (e.object == target) return e.layout.hit(in.pointer);
    return false;  // not drawn: hidden
}

void Touch_Drive::update() {
    int32_t type = keys::get(engine().prefs(), keys::CONTROL_NO);
    if (type != kWheel && type != kTilt) type = kButtons;
    set_shown(Buttons_Obj, type == kButtons);
    set_shown(Wheel_Obj, type == kWheel);
    set_shown(Tilt_Obj, type == kTilt);

    engine().ui().collect_elements(elements_);
    const auto& in = engine().input();
    engine::VehicleInput want{};
    if (held_over(Accel_Obj)) want.throttle += 1.0f;
    if (held_over(Brake_Obj)) want.throttle -= 1.0f;
    if (type == kButtons) {
        if (held_over(Left_Obj)) want.steer -= 1.0f;
        if (held_over(Right_Obj)) want.steer += 1.0f;
    } else if (type == kWheel) {
        if (in.pointer_pressed && held_over(Wheel_Obj)) {
            dragging_wheel_ = true;
            drag_from_x_ = in.pointer.x;
        }
        if (!in.pointer_held) dragging_wheel_ = false;
        if (dragging_wheel_) want.steer = std::clamp((in.pointer.x - drag_from_x_) / kWheelFullLockPixels, -1.0f, 1.0f);
    } else {
        const float half = engine().ui().screen_size().x * 0.5f;
        const float x = half > 0.0f ? std::clamp((in.pointer.x - half) / half, -1.0f, 1.0f) : 0.0f;
        want.steer = std::abs(x) < kTiltDeadZone ? 0.0f : x;
    }
    wanted_ = want;
    send(want);
}

void Touch_Drive::send(const engine::VehicleInput& in) {
    if (in.throttle == sent_.throttle && in.steer == sent_.steer && in.brake == sent_.brake) return;
    sent_ = in;
    std::vector<engine::Vehicle_Controller*> trucks;
    engine().find_all(trucks);
    for (auto* vc : trucks)
        if (vc->player_controlled) vc->set_input(in.throttle, in.steer, in.brake);
}

}  // namespace game
