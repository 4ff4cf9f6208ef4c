#pragma once
// The wandering walker and the four farm animals: one algorithm, five rows of a table.
//
// Each keeps a heading (yaw degrees within [0, 360], never wrapping), draws a new one at most
// `maxHeadingChange` to either side every `directionChangeInterval` seconds of scaled game time
// (the Routine NewHeading), turns toward it by the share Δt × `directionChangeInterval` of the
// remaining angle each frame and walks `speed` metres per rendered frame along its walking axis:
// per frame, not per second, so the pace follows the frame rate. The animals rest now and then
// (the Routine changeAnimation: 5 to 9 whole seconds of wandering, then their rest clip for their
// rest length, then their walk clip again, both cross-faded over 0.3 s); while resting they neither
// turn, walk nor pick a heading. The walker never rests and plays no clip.
//
// They carry no game rule and do not react to contacts; fences and bodies from the level data
// keep them where they belong.
#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/scene/registry.h"

namespace game {

enum class WalkAxis { Forward, Backward };

// What differs between the five.
struct WanderProfile {
    float speed;                      // metres per frame
    float direction_change_interval;  // seconds, and the rate factor of the turn
    float max_heading_change;         // degrees
    WalkAxis axis;                    // the pig, rabbit and sheep models face backwards
    const char* rest_clip;            // null: never rests
    float rest_seconds;
    const char* walk_clip;
};

namespace wander_profiles {
inline constexpr WanderProfile kWalker{5.0f, 1.0f, 30.0f, WalkAxis::Forward, nullptr, 0.0f, nullptr};
inline constexpr WanderProfile kChicken{5.0f, 0.5f, 30.0f, WalkAxis::Forward, "ChickenEat", 4.0f, "ChickenWalk"};
inline constexpr WanderProfile kPig{5.0f, 0.5f, 30.0f, WalkAxis::Backward, "pigIdle", 8.0f, "pigWalk"};
inline constexpr WanderProfile kRabbit{5.0f, 0.5f, 30.0f, WalkAxis::Backward, "rabbitIdle", 4.0f, "rabbitWalk"};
inline constexpr WanderProfile kSheep{5.0f, 0.5f, 30.0f, WalkAxis::Backward, "sheepIdle", 8.0f, "sheepWalk"};
}  // namespace wander_profiles

class Wanderer : public engine::Component {
public:
    float speed;
    float directionChangeInterval;
    float maxHeadingChange;

    const WanderProfile& profile() const { return profile_; }
    // Transient views for tests and tools.
    float heading_degrees() const { return heading; }
    engine::Vec3 target_rotation() const { return targetRotation; }
    bool resting() const { return eatBool; }

protected:
    explicit Wanderer(const WanderProfile& p)
        : speed(p.speed), directionChangeInterval(p.direction_change_interval), maxHeadingChange(p.max_heading_change),
          profile_(p) {}

    template <class T>
    static void describe_wanderer(engine::TypeInfo<T>& t) {
        t.template field<float>("speed", &T::speed)
            .template field<float>("directionChangeInterval", &T::directionChangeInterval)
            .template field<float>("maxHeadingChange", &T::maxHeadingChange);
    }

    void on_create() override;
    void start() override;
    // The walk moves only the animal itself: it runs beside the other walkers' once the ordered
    // frame steps are done. The rests and headings come from its Routines, after that.
    void update() override;
    engine::StepWrites parallel_writes() const override { return engine::StepWrites::OwnObject; }

private:
    friend struct WandererProbe;  // tests set the heading to probe the draw around it
    const WanderProfile& profile_;
    float heading = 0.0f;
    engine::Vec3 targetRotation{0.0f};
    bool eatBool = false;

    void NewHeadingRoutine();
    engine::Routine NewHeading();
    engine::Routine changeAnimation();
};

class WaderMovement : public Wanderer {
public:
    WaderMovement() : Wanderer(wander_profiles::kWalker) {}
    static void describe(engine::TypeInfo<WaderMovement>& t) { describe_wanderer(t); }
};

class ChickenHandale : public Wanderer {
public:
    ChickenHandale() : Wanderer(wander_profiles::kChicken) {}
    static void describe(engine::TypeInfo<ChickenHandale>& t) { describe_wanderer(t); }
};

class pigHandle : public Wanderer {
public:
    pigHandle() : Wanderer(wander_profiles::kPig) {}
    static void describe(engine::TypeInfo<pigHandle>& t) { describe_wanderer(t); }
};

class RabbitHandle : public Wanderer {
public:
    RabbitHandle() : Wanderer(wander_profiles::kRabbit) {}
    static void describe(engine::TypeInfo<RabbitHandle>& t) { describe_wanderer(t); }
};

class sheepHandle : public Wanderer {
public:
    sheepHandle() : Wanderer(wander_profiles::kSheep) {}
    static void describe(engine::TypeInfo<sheepHandle>& t) { describe_wanderer(t); }
};

}  // namespace game
