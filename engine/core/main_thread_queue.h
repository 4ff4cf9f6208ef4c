#pragma once
// Calls posted from any thread, run on the main thread at step 3 of Engine::frame().
//
// A posted call is a small callable stored inside a fixed ring, so posting allocates nothing:
// it must fit in kCallSize bytes (capture handles, ids and short texts, not strings or
// vectors). Calls run in the order they were posted; a call posted while the queue runs waits
// for the next frame. When the ring is full, further calls wait in a spill list (which
// allocates; one log line the first time it is run) rather than being dropped: an advert's reward
// must never be lost.
#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static constexpr size_t kCallSize = 96;
    static constexpr size_t kCapacity = 512;

    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;
    ~MainThreadQueue();

    // Any thread.
    template <class F>
    void post(F&& fn) {
        using Fn = std::decay_t<F>;
        static_assert(sizeof(Fn) <= kCallSize, "a posted call must be small: capture handles and ids, not containers");
        static_assert(alignof(Fn) <= alignof(std::max_align_t), "over-aligned posted call");
        static_assert(std::is_nothrow_move_constructible_v<Fn>, "a posted call must be nothrow-movable");
        std::lock_guard lock(mutex_);
        if (count_ == kCapacity || !spill_.empty()) {
            spill(std::function<void()>(std::forward<F>(fn)));
            return;
        }
        Slot& s = ring_[(head_ + count_) % kCapacity];
        ::new (static_cast<void*>(s.storage)) Fn(std::forward<F>(fn));
        s.invoke = [](void* p) { (*static_cast<Fn*>(p))(); };
        s.destroy = [](void* p) { static_cast<Fn*>(p)->~Fn(); };
        ++count_;
        waiting_.fetch_add(1, std::memory_order_release);
    }

    // Main thread: runs the calls posted so far; returns how many ran.
    size_t run();
    // Any thread: calls waiting.
    size_t pending() const;
    // Calls that had to wait in the spill list since the start (a ring too small shows here).
    size_t spilled_total() const;

private:
    struct Slot {
        alignas(std::max_align_t) unsigned char storage[kCallSize];
        void (*invoke)(void*) = nullptr;
        void (*destroy)(void*) = nullptr;
    };

    mutable std::mutex mutex_;
    std::array<Slot, kCapacity> ring_;
    size_t head_ = 0;   // the oldest call; advanced only by run()
    size_t count_ = 0;  // calls in the ring from head_ on
    std::vector<std::function<void()>> spill_;
    std::vector<std::function<void()>> spill_running_;
    size_t spilled_total_ = 0;
    bool spill_reported_ = false;

    // Calls posted and not yet run, readable without the mutex: an empty queue costs run() no
    // lock, so a main thread that runs it often does not fight the posting threads for it.
    std::atomic<size_t> waiting_{0};

    void spill(std::function<void()> fn);  // mutex held
};

// A call for interfaces that hand one over (the SDK's run-on-main-thread): fixed size, no
// allocation, like the queue's slots.
class MainThreadCall {
public:
    static constexpr size_t kSize = MainThreadQueue::kCallSize - 16;
    MainThreadCall() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, MainThreadCall>>>
    MainThreadCall(F&& fn) {  // NOLINT: converts like std::function
        using Fn = std::decay_t<F>;
        static_assert(sizeof(Fn) <= kSize, "a main-thread call must be small");
        static_assert(std::is_trivially_copyable_v<Fn>, "a main-thread call captures plain values only");
        ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(fn));
        invoke_ = [](const void* p) { (*static_cast<const Fn*>(p))(); };
    }
    explicit operator bool() const { return invoke_ != nullptr; }
    void operator()() const {
        if (invoke_) invoke_(storage_);
    }

private:
    alignas(std::max_align_t) unsigned char storage_[kSize] = {};
    void (*invoke_)(const void*) = nullptr;
};

}  // namespace engine
