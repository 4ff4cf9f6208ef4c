#pragma once
// HorseAnim: on each horse. Every frame it picks the gait clip from the control position
// (JoystickPosition.y) and keeps the horse from rising above the height cap; its handlers play
// the jump and kick clips, throw a bomb from FirePOS and follow the movement control's press and
// release. A horse entering the finish volume (tag "Level_1") marks the mission complete.
//
// The gait bands of y (the control's scale: about 87.5..93.5 at rest, above 120 a run):
//   y < 87.5 walk (backwards), 87.5..93.5 idle, 93.5 < y < 120 walk, y == 120 idle, y > 120 run.
// The clips live on the horse's own Animation component; a horse without one only caps its
// height.
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/scene/field_extras.h"
#include "engine/scene/registry.h"

namespace engine {
class Animation;
}

namespace game {

enum class Gait { Idle, Walk, Run };

class HorseAnim : public engine::Component {
public:
    static constexpr float kRestLow = 87.5f;   // below: walk
    static constexpr float kRestHigh = 93.5f;  // above (and below kRunFrom): walk
    static constexpr float kRunFrom = 120.0f;  // above: run; exactly 120 is idle
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kHeightCap = 1.45f;  // metres, world height
    static constexpr float kHeightReset = 1.44f;
    static constexpr float kBombPush = 2000.0f;  // newtons per second of frame time, along world +Z

    static constexpr std::string_view kIdle = "horseIdle";
    static constexpr std::string_view kWalk = "horseWalk";
    static constexpr std::string_view kRun = "horseRun";
    static constexpr std::string_view kJump = "horseJump";
    static constexpr std::string_view kKick = "horseSnipLeft";
    static constexpr std::string_view kBombTemplate = "SimpleBomb";
    static constexpr std::string_view kFinishTag = "Level_1";

    engine::Vec2 JoystickPosition{90.0f, 90.0f};
    bool IsLevelComplete = false;
    engine::ObjectRef FirePOS;

    static Gait gait_for(float y);
    static std::string_view clip_for(Gait g);

    void JumpBT();
    void KickBT();
    void TestMove();
    void NotMove();
    void BombBT();

    bool joystick_held() const { return IsjoystickMove; }

    static void describe(engine::TypeInfo<HorseAnim>& t);

protected:
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

private:
    bool IsjoystickMove = false;
    bool IsJoystickEnd = false;

    engine::Animation* animation() const;
};

}  // namespace game
