#pragma once
// HorseMove: carries the horse over the ground, on the horse next to its HorseAnim and its
// (dynamic) RigidBody. Each frame it turns the horse about the world up axis by the control's x
// and sets the body's ground speed by the gait that HorseAnim shows for the control's y (walk,
// run, or backing up below the rest band), keeping the body upright and its fall under gravity.
// Moving the body (not the transform) is what lets its collisions reach HorseCollider: a
// collision needs a dynamic body in the pair. Speeds in m/s, turns in degrees per second of
// scaled game time.
//
// Two horses take turns (HorseChange): a horse that comes on takes the pose of `partner`, the
// other horse, once that one has been ridden, so the swap happens where the player is.
#include "engine/core/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"

namespace game {

class HorseMove : public engine::Component {
public:
    float walk_speed = 4.5f;
    float run_speed = 12.0f;
    float back_speed = 2.5f;
    float turn_rate = 110.0f;   // at full sideways push
    float jump_speed = 5.0f;    // upward, when the jump button is pressed on the ground
    engine::ObjectRef partner;

    // The ground speed the control asks for now (negative: backing up).
    float target_speed() const;
    void Jump();

    static void describe(engine::TypeInfo<HorseMove>& t) {
        t.field("walk_speed", &HorseMove::walk_speed)
            .field("run_speed", &HorseMove::run_speed)
            .field("back_speed", &HorseMove::back_speed)
            .field("turn_rate", &HorseMove::turn_rate)
            .field("jump_speed", &HorseMove::jump_speed)
            .field("partner", &HorseMove::partner)
            .handler("Jump", &HorseMove::Jump);
    }

protected:
    void on_enable() override;
    void update() override;

private:
    float yaw_ = 0.0f;  // degrees
    bool ridden_ = false;
};

}  // namespace game
