#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the engine's frame loop.
//
//   Routine Level::Delay() {
//       co_await wait_seconds(1.0f);   // scaled game time
//       co_await next_frame();
//       co_await end_of_frame();
//   }
//
// A Routine is move-only; it does nothing until a component starts it (Component::start_routine),
// which runs it at once up to its first wait. Time is handed in by the engine, never read from
// a global clock.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/compat/coroutine.h"

namespace engine {

namespace detail {
// Coroutine frames come from per-size free lists, so that a chain of Routines (each step starting
// the next) reuses the frame of the step before it: a steady frame allocates nothing.
void* routine_frame_alloc(std::size_t size);
void routine_frame_free(void* p, std::size_t size) noexcept;
}  // namespace detail

enum class RoutineWait : uint8_t { None, Seconds, NextFrame, EndOfFrame };

class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        double wake_time = 0.0;        // game time at which a Seconds wait is over
        uint64_t suspend_frame = 0;    // frame in which the wait began
        const double* game_time = nullptr;      // set by the engine when started
        const uint64_t* frame_count = nullptr;

        static void* operator new(std::size_t size) { return detail::routine_frame_alloc(size); }
        static void operator delete(void* p, std::size_t size) noexcept { detail::routine_frame_free(p, size); }

        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    Handle h_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = RoutineWait::Seconds;
        p.wake_time = *p.game_time + static_cast<double>(seconds);
        p.suspend_frame = *p.frame_count;
    }
    void await_resume() const noexcept {}
};

struct WaitFrame {
    RoutineWait kind;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = kind;
        p.suspend_frame = *p.frame_count;
    }
    void await_resume() const noexcept {}
};

// Seconds of scaled game time; never over within the frame in which the wait began.
inline WaitSeconds wait_seconds(float seconds) { return WaitSeconds{seconds}; }
inline WaitFrame next_frame() { return WaitFrame{RoutineWait::NextFrame}; }
inline WaitFrame end_of_frame() { return WaitFrame{RoutineWait::EndOfFrame}; }

}  // namespace engine
