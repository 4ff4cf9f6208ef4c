#pragma once
// The level HUD's on-screen driving controls (Touch_Drive): two steering buttons, a wheel to drag
// and a tilt hint, one group shown by the stored control type, and the two pedals for every type.
// Laid out in the HUD's screen pixels, clear of the steering display at the bottom left.
#include <string>

#include "scene_json.h"

namespace level_touch {

inline const scene_json::Rgba kControl{0.1, 0.1, 0.12, 0.55};
inline const scene_json::Rgba kPedal{0.1, 0.45, 0.15, 0.6};
inline const scene_json::Rgba kBrake{0.55, 0.12, 0.1, 0.6};
inline const scene_json::Rgba kCaption{1, 1, 1, 0.9};

inline scene_json::Obj pad(const std::string& name, const scene_json::Rect& r, scene_json::Rgba colour,
                           const std::string& caption, double font_size = 22) {
    scene_json::Obj o = scene_json::image(name, r, colour, scene_json::kButtonSprite);
    o.child(scene_json::text("Label", scene_json::Rect::fill(4), caption, font_size, kCaption));
    return o;
}

// `hud` is the HUD's path; the group is its child "Touch_Controls".
inline scene_json::Obj touch_controls(const std::string& hud) {
    using scene_json::Rect;
    const std::string p = scene_json::path({hud, "Touch_Controls"});
    scene_json::Obj o("Touch_Controls");
    o.add(scene_json::rect_transform(Rect::fill()))
        .add(scene_json::Comp("Touch_Drive")
                 .set("Buttons_Obj", scene_json::path({p, "Buttons"}))
                 .set("Left_Obj", scene_json::path({p, "Buttons", "Left"}))
                 .set("Right_Obj", scene_json::path({p, "Buttons", "Right"}))
                 .set("Wheel_Obj", scene_json::path({p, "Wheel"}))
                 .set("Tilt_Obj", scene_json::path({p, "Tilt_Hint"}))
                 .set("Accel_Obj", scene_json::path({p, "Accelerate"}))
                 .set("Brake_Obj", scene_json::path({p, "Brake"})));
    scene_json::Obj buttons("Buttons");
    buttons.add(scene_json::rect_transform(Rect::fill()));
    buttons.child(pad("Left", Rect::bottom_left(170, 24, 100, 100), kControl, "<"));
    buttons.child(pad("Right", Rect::bottom_left(290, 24, 100, 100), kControl, ">"));
    o.child(buttons);
    scene_json::Obj wheel = pad("Wheel", Rect::bottom_left(170, 24, 220, 100), kControl, "< DRAG >", 26);
    wheel.active(false);
    o.child(wheel);
    scene_json::Obj tilt = scene_json::text("Tilt_Hint", Rect::at(0.5, 1, 560, 30, 0, -24),
                                            "HOLD THE MOUSE BUTTON LEFT OR RIGHT TO STEER", 18, kCaption);
    tilt.active(false);
    o.child(tilt);
    o.child(pad("Accelerate", Rect::bottom_right(24, 24, 110, 150), kPedal, "GO"));
    o.child(pad("Brake", Rect::bottom_right(150, 24, 110, 110), kBrake, "BRAKE"));
    return o;
}

}  // namespace level_touch
