/*
 * Keeps suspended coroutines, delayed calls and delayed destroys in plain lists and works through
 * them when the frame's steps ask. A started Routine runs to its first wait; its wait is then
 * copied into an entry, which run_routines tests against game time and frame count. Stopping or
 * finishing only marks an entry dead, and compact_routines later destroys the frame and merges
 * Routines started during a step. Delayed work holds ids, not pointers, and looks them up in the
 * ObjectStore when due.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/object_store.h"

namespace engine {

Scheduler::~Scheduler() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    for (auto& r : new_routines_)
        if (r.handle) r.handle.destroy();
}

// Clearing the lists keeps the destructor from destroying the same frames a second time.
void Scheduler::destroy_all_routines(FrameKey) {
    for (auto* list : {&routines_, &new_routines_}) {
        for (auto& r : *list)
            if (r.handle) r.handle.destroy();
        list->clear();
    }
}

// ---------------------------------------------------------------- Routines

RoutineId Scheduler::start_routine(Component& owner, Routine routine) {
    // From here the raw handle is owned by this function, so each path must either destroy it or
    // store it in a list.
    auto h = routine.release();
    if (!h) return 0;
    if (owner.is_destroyed() || !owner.object().active_in_hierarchy()) {
        // A routine cannot run on an inactive object (it would end at once anyway).
        h.destroy();
        return 0;
    }
    // Set before the first resume, because the waits read the clock through these pointers as they
    // suspend.
    auto& p = h.promise();
    p.game_time = &time_.game_time;
    p.frame_count = &time_.frame_count;
    RoutineEntry e{h, owner.id(), next_routine_id_++, false};
    const RoutineId id = e.id;
    h.resume();
    if (h.done()) {
        h.destroy();
        // A Routine that finished without waiting still gets a nonzero id; stopping it later
        // matches no entry and does nothing.
        return id;
    }
    note_wait(e);
    if (in_routine_step_)
        new_routines_.push_back(e);
    else
        routines_.push_back(e);
    routines_to_compact_ = routines_to_compact_ || in_routine_step_;
    return id;
}

// Only marks the entry: the Routine may be stopping itself, and a running coroutine's frame must
// not be destroyed.
void Scheduler::stop_routine(RoutineId id) {
    for (auto* list : {&routines_, &new_routines_})
        for (auto& e : *list)
            if (e.id == id) {
                e.dead = true;
                routines_to_compact_ = true;
            }
}

void Scheduler::stop_routines_of(const Component& owner) {
    const SlotId id = owner.id();
    for (auto* list : {&routines_, &new_routines_})
        for (auto& e : *list)
            if (e.owner == id) {
                e.dead = true;
                routines_to_compact_ = true;
            }
}

size_t Scheduler::routine_count() const {
    size_t n = 0;
    for (auto* list : {&routines_, &new_routines_})
        for (auto& e : *list)
            if (!e.dead) ++n;
    return n;
}

void Scheduler::note_wait(RoutineEntry& e) {
    const auto& p = e.handle.promise();
    e.wait = p.wait;
    e.suspend_frame = p.suspend_frame;
    e.wake_time = p.wake_time;
    expect_wake(e);
}

void Scheduler::expect_wake(const RoutineEntry& e) {
    if (e.wait == RoutineWait::Seconds)
        next_seconds_wake_ = std::min(next_seconds_wake_, e.wake_time);
    else if (e.wait == RoutineWait::NextFrame)
        next_frame_waits_ = true;
    else if (e.wait == RoutineWait::EndOfFrame)
        end_of_frame_waits_ = true;
}

void Scheduler::resume(RoutineEntry& e) {
    // Cleared so that the old wait can't be mistaken for a new one; an entry left at None matches
    // no step.
    e.handle.promise().wait = RoutineWait::None;
    e.handle.resume();
    if (e.handle.done()) {
        e.dead = true;
        routines_to_compact_ = true;
    } else {
        note_wait(e);
    }
}

void Scheduler::run_routines(FrameKey, RoutineWait kind) {
    const double now = time_.game_time;
    const uint64_t frame = time_.frame_count;
    const bool end_of_frame = kind == RoutineWait::EndOfFrame;
    // With no Seconds wait pending the wake time is infinity, so that comparison is false.
    const bool any_due = end_of_frame ? end_of_frame_waits_ : (next_frame_waits_ || now >= next_seconds_wake_);
    if (!any_due) {
        if (routines_to_compact_) compact_routines();
        return;
    }
    // The list is read whole: work out afresh what the next steps may find due.
    if (end_of_frame) {
        end_of_frame_waits_ = false;
    } else {
        next_frame_waits_ = false;
        next_seconds_wake_ = std::numeric_limits<double>::infinity();
    }
    // While this is set, start_routine appends to new_routines_, so routines_ neither grows nor
    // reallocates under the loop.
    in_routine_step_ = true;
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].dead) continue;
        const RoutineEntry& w = routines_[i];
        bool due = false;
        if (end_of_frame) {
            due = w.wait == RoutineWait::EndOfFrame;
        } else if (w.wait == RoutineWait::NextFrame) {
            due = frame > w.suspend_frame;
        } else if (w.wait == RoutineWait::Seconds) {
            // A zero-second wait begun in frame 10 has its time at once, but the frame test holds
            // it until frame 11.
            due = frame > w.suspend_frame && now >= w.wake_time;
        }
        if (!due) {
            // The summary was reset above, so a wait that stays pending must be entered again or a
            // later step would skip it.
            expect_wake(w);
            continue;
        }
        RoutineEntry e = routines_[i];  // resume may append to new_routines_, never to routines_
        resume(e);
        // The Routine may have been stopped while it ran, which marked the list's entry and not
        // the copy; keep either mark.
        routines_[i].dead = routines_[i].dead || e.dead;
        routines_[i].wait = e.wait;
        routines_[i].suspend_frame = e.suspend_frame;
        routines_[i].wake_time = e.wake_time;
    }
    in_routine_step_ = false;
    compact_routines();
}

void Scheduler::compact_routines() {
    routines_to_compact_ = false;
    for (auto& e : routines_)
        if (e.dead && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    // Entries are dropped by their emptied handle, so none leaves the list with its frame still
    // allocated.
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
    for (auto& e : new_routines_) {
        if (e.dead) {
            e.handle.destroy();
            continue;
        }
        routines_.push_back(e);
    }
    new_routines_.clear();
}

// ---------------------------------------------------------------- delayed calls and destroys

void Scheduler::call_later(Component& c, std::function<void(Component&)> call, float seconds) {
    delayed_calls_.push_back({c.id(), std::move(call), time_.game_time + seconds});
}

void Scheduler::run_delayed_calls(FrameKey, ObjectStore& store) {
    const double now = time_.game_time;
    // Index loop: a call may ask for another, which waits at least for the next pass.
    for (size_t i = 0; i < delayed_calls_.size(); ++i) {
        if (delayed_calls_[i].due > now || delayed_calls_[i].due < 0.0) continue;
        delayed_calls_[i].due = -1.0;  // consumed
        // Moved out first, since the call may add another and reallocate the vector that held it.
        auto call = std::move(delayed_calls_[i].call);
        Component* c = store.get_component(delayed_calls_[i].component);
        if (!c || c->is_destroyed()) continue;
        call(*c);
    }
    std::erase_if(delayed_calls_, [](const DelayedCall& d) { return d.due < 0.0; });
}

void Scheduler::destroy_later(GameObject& obj, float seconds) {
    delayed_destroys_.push_back({obj.id(), time_.game_time + seconds});
}

void Scheduler::run_delayed_destroys(FrameKey, ObjectStore& store) {
    for (auto& d : delayed_destroys_) {
        if (d.due <= time_.game_time)
            if (auto* o = store.get(d.object)) {
                store.destroy(*o);
                // Blanks the id so the entry is erased below even if the store still finds the
                // object, which is only marked for destruction.
                d.object = SlotId{};
            }
    }
    std::erase_if(delayed_destroys_, [&](const DelayedDestroy& d) { return d.object.generation == 0 || !store.get(d.object); });
}

}  // namespace engine
