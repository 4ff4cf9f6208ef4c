#pragma once
// What one engine runs later: Routines (resumed in the frame's Routine steps), delayed calls of
// named operations, and destroys that wait some seconds. All times are scaled game time read
// from the frame's FrameTime; nothing here reads a clock.
//
// A Routine belongs to its component: it ends when the component is destroyed or its object
// leaves the active hierarchy (ObjectStore tells). A delayed call or destroy whose component or
// object is gone by then is dropped without a word.
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

class Engine;
class ObjectStore;

class Scheduler {
public:
    class FrameKey {
        friend class Engine;
        FrameKey() = default;
    };

    explicit Scheduler(const FrameTime& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the Routine at once up to its first wait; 0 when it never got to run (an inactive or
    // destroyed owner).
    RoutineId start_routine(Component& owner, Routine routine);
    void stop_routine(RoutineId id);
    void stop_routines_of(const Component& owner);
    size_t routine_count() const;

    // `call` runs on the component once `seconds` of game time have passed, unless it is gone.
    void call_later(Component& c, std::function<void(Component&)> call, float seconds);
    // The object is destroyed once `seconds` of game time have passed.
    void destroy_later(GameObject& obj, float seconds);

    // ---- the frame's steps ----
    void run_routines(FrameKey, RoutineWait kind);
    void run_delayed_calls(FrameKey, ObjectStore& store);
    // Destroys (marks for the frame's destroy step) the objects whose wait is over.
    void run_delayed_destroys(FrameKey, ObjectStore& store);
    void destroy_all_routines(FrameKey);  // the engine's teardown

private:
    // The wait is copied out of the coroutine frame after each resume, so that finding the due
    // Routines reads this packed list and not every frame's promise.
    struct RoutineEntry {
        Routine::Handle handle;
        SlotId owner;
        RoutineId id;
        bool dead = false;
        RoutineWait wait = RoutineWait::None;
        uint64_t suspend_frame = 0;
        double wake_time = 0.0;
    };
    struct DelayedCall {
        SlotId component;
        std::function<void(Component&)> call;
        double due;
    };
    struct DelayedDestroy {
        SlotId object;
        double due;
    };

    const FrameTime& time_;
    std::vector<RoutineEntry> routines_;
    std::vector<RoutineEntry> new_routines_;  // started during the Routine step; merged after it
    bool in_routine_step_ = false;
    RoutineId next_routine_id_ = 1;
    // What the Routine steps may find due, kept on the safe side: a step whose kind nobody waits
    // for, with nothing to tidy, skips the list.
    double next_seconds_wake_ = std::numeric_limits<double>::infinity();
    bool next_frame_waits_ = false;
    bool end_of_frame_waits_ = false;
    bool routines_to_compact_ = false;
    std::vector<DelayedCall> delayed_calls_;
    std::vector<DelayedDestroy> delayed_destroys_;

    void resume(RoutineEntry& e);
    void note_wait(RoutineEntry& e);          // copies the wait out of the frame after a resume
    void expect_wake(const RoutineEntry& e);  // lets the next steps know it may come due
    void compact_routines();
};

}  // namespace engine
