#pragma once
// Frame steps that run side by side. A component whose step touches only what it owns (an
// animation writing its own limbs, a walker moving itself) says so (Component::parallel_writes);
// the engine then runs its step once every ordered frame step of the frame has run, and before
// any Routine resumes, on a few worker threads, the frame's thread taking its share. A large
// crowd then costs a fraction of the frame instead of most of it.
//
// Such a step writes only what its StepWrites allows, reads nothing that another such step
// writes, and changes nothing else: no object or component created, destroyed, enabled or
// disabled, no Routine, no sound, no random number. A log line may be written (lines are
// whole, their order among such steps is not kept). Under that rule the order among these
// steps does not show, and a frame gives the same result on any number of threads.
//
// For the other components: such a step's writes land after every ordered step, so an ordered
// step that reads them finds last frame's. What an ordered step calls on such a component
// (Engine::settle_step) first runs its step there when the caller's place in the order is after
// its own, so that the call finds it as if every step ran in order.
//
// Few such steps run on the frame's thread, in order: waking the workers would cost more. The
// workers start at the first frame that has enough work for them.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class Component;

class ParallelSteps {
public:
    // At most this many workers by default (the frame's own thread makes one more), and none on a
    // machine with a single core.
    static constexpr size_t kMaxWorkers = 7;
    // Below this many steps a frame runs them on its own thread: waking the workers and handing
    // them the steps' cache lines would cost more than they save.
    static constexpr size_t kDefaultThreshold = 256;

    ParallelSteps();
    ~ParallelSteps();
    ParallelSteps(const ParallelSteps&) = delete;
    ParallelSteps& operator=(const ParallelSteps&) = delete;

    // Tests and tools: how many workers to use (at most kMaxWorkers) and from how many steps on.
    // Only between frames; workers already started are stopped first.
    void configure(size_t workers, size_t threshold);
    size_t workers() const { return workers_; }

    // Runs each step once (ComponentAccess::step_beside), on the frame's thread alone unless
    // `may_share`. An exception from a step is thrown here, on the frame's thread, once every
    // other step has run.
    void run(Component* const* steps, size_t count, uint64_t frame, bool may_share = true);

private:
    // A batch is cut into one range per thread, so that a thread writes the same figures frame
    // after frame and finds their lines in its own cache; a thread done with its range helps
    // with the others', so one that the system parks does not hold up the frame.
    struct alignas(64) Range {
        std::atomic<size_t> next{0};  // the next item of the range to hand out
        size_t end = 0;
    };
    struct Batch {
        Component* const* items = nullptr;
        uint64_t frame = 0;
        size_t ranges = 0;
        Range range[kMaxWorkers + 1];
    };
    // Items handed out at a time: enough to keep the counter off the hot path, few enough that
    // a worker the system parks mid-chunk does not hold up the frame for long.
    static constexpr size_t kChunk = 32;
    // How long a worker that has finished a batch looks for the next one before it sleeps:
    // a busy crowd's frames come back to back, and a sleeping thread takes long to wake.
    static constexpr int64_t kSpinMicroseconds = 200;

    size_t workers_ = 0;
    size_t threshold_ = kDefaultThreshold;

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;   // workers wait here for a new batch (or the stop)
    std::condition_variable idle_;   // the frame's thread waits here for the workers to finish
    // Both change under mutex_ (the condition variables need that); they are atomic so that a
    // worker can look for the next batch without taking the lock.
    std::atomic<uint64_t> generation_{0};  // bumped for every batch handed to the workers
    std::atomic<bool> stopping_{false};
    size_t busy_ = 0;                // workers inside a batch
    Batch batch_;
    std::exception_ptr error_;       // the first exception of a batch, under mutex_

    void start_workers();
    void stop_workers();
    void worker_loop(size_t thread, uint64_t seen);
    void drain(size_t thread);
    void run_inline(Component* const* steps, size_t count, uint64_t frame);
};

}  // namespace engine
