#pragma once
// HorseStick: the on-screen movement stick of a horse canvas (on the pad's UI object; its knob is
// a child). The pointer (a mouse, or a finger: touches arrive as pointer presses) drags it from
// a press on the pad; the arrow keys or WASD push it half way, with Shift all the way (a game pad's
// stick and D-pad arrive as the arrow keys). While it is held it feeds the horse's
// JoystickPosition on that component's scale: 90 at rest on each axis, 90 +/- 45 at full travel
// (y up: above 120 is a run), and it runs on_press when it is first held and on_release when it is
// let go (bound to HorseAnim.TestMove and NotMove). While its canvas is hidden it lets go.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/scene/binding.h"
#include "engine/scene/field_extras.h"
#include "engine/scene/registry.h"
#include "engine/ui/rect_transform.h"
#include "game/horse/horse_anim.h"

namespace game {

class HorseStick : public engine::Component {
public:
    static constexpr float kCentre = 90.0f;  // JoystickPosition at rest, both axes
    static constexpr float kReach = 45.0f;   // JoystickPosition travel at full push
    static constexpr float kKeyWalk = 0.5f;  // push of an arrow key alone (a walk)
    static constexpr float kKeyRun = 1.0f;   // with Shift (a run)

    engine::ComponentRef<HorseAnim> horse;
    engine::ComponentRef<engine::RectTransform> Knob;
    std::vector<engine::Binding> on_press;
    std::vector<engine::Binding> on_release;

    // The stick's push, x right and y up, each -1..1 (within the unit circle when dragged).
    engine::Vec2 push() const { return push_; }
    bool held() const { return held_; }

    static void describe(engine::TypeInfo<HorseStick>& t) {
        t.field("horse", &HorseStick::horse)
            .field("Knob", &HorseStick::Knob)
            .field("on_press", &HorseStick::on_press)
            .field("on_release", &HorseStick::on_release);
    }

protected:
    void update() override;
    void on_disable() override;

private:
    engine::Vec2 push_{0.0f};
    bool held_ = false;
    bool dragging_ = false;

    engine::Vec2 key_push() const;
    void apply(engine::Vec2 push, bool held);
    static void run(const std::vector<engine::Binding>& list);
};

}  // namespace game
