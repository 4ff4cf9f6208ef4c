#include "game/level/touch_drive.h"

#include <algorithm>

#include "engine/runtime/engine.h"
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

void Touch_Drive::collect_points() {
    const auto& in = engine().input();
    points_.clear();
    // The window moves the pointer with the first finger too: with fingers down, only they count.
    if (in.any_touch()) {
        for (const auto& t : in.touches)
            if (t.down) points_.push_back({t.id, t.position, t.pressed});
    } else if (in.pointer_held) {
        // The pointer's fixed id lets a mouse drag run through the same wheel code as a finger.
        points_.push_back({kPointerId, in.pointer, in.pointer_pressed});
    }
}

const engine::UiLayout* Touch_Drive::layout_of(const engine::ObjectRef& control) const {
    auto* target = control.get();
    if (!target) return nullptr;
    for (const auto& e : elements_)
        if (e.object == target) return &e.layout;
    return nullptr;  // not drawn: hidden
}

bool Touch_Drive::held_over(const engine::ObjectRef& control) const {
    const auto* layout = layout_of(control);
    if (!layout) return false;
    for (const auto& p : points_)
        if (layout->hit(p.at)) return true;
    return false;
}

bool Touch_Drive::over_pedal(engine::Vec2 at) const {
    for (const auto* pedal : {&Accel_Obj, &Brake_Obj})
        if (const auto* layout = layout_of(*pedal); layout && layout->hit(at)) return true;
    return false;
}

void Touch_Drive::update() {
    int32_t type = keys::get(engine().prefs(), keys::CONTROL_NO);
    if (type != kWheel && type != kTilt) type = kButtons;
    set_shown(Buttons_Obj, type == kButtons);
    set_shown(Wheel_Obj, type == kWheel);
    set_shown(Tilt_Obj, type == kTilt && !engine().input().tilt);

    engine().ui().collect_elements(elements_);
    collect_points();
    engine::VehicleInput want{};
    if (held_over(Accel_Obj)) want.throttle += 1.0f;
    if (held_over(Brake_Obj)) want.throttle -= 1.0f;
    if (type == kButtons) {
        if (held_over(Left_Obj)) want.steer -= 1.0f;
        if (held_over(Right_Obj)) want.steer += 1.0f;
    } else if (type == kWheel) {
        const Point* grip = nullptr;
        for (const auto& p : points_)
            if (dragging_wheel_ && p.id == drag_id_) grip = &p;
        if (!grip) {
            dragging_wheel_ = false;
            const auto* wheel = layout_of(Wheel_Obj);
            for (const auto& p : points_)
                if (p.pressed && wheel && wheel->hit(p.at)) {
                    dragging_wheel_ = true;
                    drag_id_ = p.id;
                    drag_from_x_ = p.at.x;
                    grip = &p;
                    break;
                }
        }
        if (grip) want.steer = std::clamp((grip->at.x - drag_from_x_) / kWheelFullLockPixels, -1.0f, 1.0f);
    } else {
        // The device's tilt where the platform reads it. Elsewhere the desktop's stand-in: a held
        // pointer (or finger) left or right of the middle, as on a drag. A pointer at rest steers
        // nothing, so the keyboard drives straight, and a press on a pedal is the pedal's alone.
        const auto& in = engine().input();
        const float half = engine().ui().screen_size().x * 0.5f;
        float x = 0.0f;
        if (in.tilt) {
            x = std::clamp(*in.tilt, -1.0f, 1.0f);
        } else if (half > 0.0f) {
            for (const auto& p : points_)
                if (!over_pedal(p.at)) {
                    x = std::clamp((p.at.x - half) / half, -1.0f, 1.0f);
                    break;
                }
        }
        want.steer = std::abs(x) < kTiltDeadZone ? 0.0f : x;
    }
    wanted_ = want;
    send(want);
}

void Touch_Drive::send(const engine::VehicleInput& in) {
    // Both records start out equal, so nothing is sent before the first press; letting go then
    // sends the neutral input once.
    if (in.throttle == sent_.throttle && in.steer == sent_.steer && in.brake == sent_.brake) return;
    sent_ = in;
    std::vector<engine::Vehicle_Controller*> trucks;
    engine().find_all(trucks);
    for (auto* vc : trucks)
        if (vc->player_controlled) vc->set_input(in.throttle, in.steer, in.brake);
}

}  // namespace game
