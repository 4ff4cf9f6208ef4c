#pragma once
// Frame steps that run side by side. A component whose step touches only what it owns (an
// animation writing its own limbs, a walker moving itself) says so (Component::parallel_writes);
// the engine then runs its step once every ordered frame step of the frame has run, and before
// any Routine resumes, on a few worker threads, the frame's thread taking its share. A large
// crowd then costs a fraction of the frame instead of most of it.
//
// Such a step writes only what its StepWrites allows, reads nothing that another such step
// writes (but for the steps of its own object: they run one after the other on one thread, in
// their order), and changes nothing else: no object or component created, destroyed, enabled or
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
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class Component;

class ParallelSteps {
public:
    // By default a worker for every core but the frame's own, up to this many, and none on a
    // machine with a single core. A small crowd gains from every core it gets: each thread's
    // share of the frame shrinks faster than the hand-over grows.
    static constexpr size_t kMaxWorkers = 15;
    // Below this many steps a frame runs them on its own thread. A crowd of walkers and their
    // figures breaks even at about 32 steps, but below this the workers would save a few
    // microseconds a frame and spin for far longer: no level holds as many.
    static constexpr size_t kDefaultThreshold = 128;
    // A worker that found no batch for a while sleeps. A sleeping thread takes tens of
    // microseconds to arrive, by when the frame's thread has done a small batch by itself, so
    // only a batch of this many steps wakes the sleepers, or any batch when the last one ended
    // so recently that frames come back to back (the workers then stay awake between them).
    static constexpr size_t kDefaultWakeThreshold = 1024;

    ParallelSteps();
    ~ParallelSteps();
    ParallelSteps(const ParallelSteps&) = delete;
    ParallelSteps& operator=(const ParallelSteps&) = delete;

    // Tests and tools: how many workers to use (at most kMaxWorkers), from how many steps on,
    // and from how many steps on sleeping workers are woken (the same unless given). Only
    // between frames; workers already started are stopped first.
    void configure(size_t workers, size_t threshold) { configure(workers, threshold, threshold); }
    void configure(size_t workers, size_t threshold, size_t wake_threshold);
    size_t workers() const { return workers_; }

    // Runs each step once (ComponentAccess::step_beside), on the frame's thread alone unless
    // `may_share`. A step that follows (ComponentAccess::follows) runs right after the one before
    // it, on the same thread. An exception from a step is thrown here, on the frame's thread,
    // once every other step has run.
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
        size_t count = 0;
        uint64_t frame = 0;
        size_t ranges = 0;
        Range range[kMaxWorkers + 1];
        alignas(64) std::atomic<size_t> remaining{0};  // items not finished yet
    };
    // What one worker says about itself, on a line of its own so that the workers never contend
    // for one: the generation whose batch it may be reading (0 for none).
    struct alignas(64) Worker {
        std::atomic<uint64_t> reading{0};
    };
    // Items handed out at a time. A step that another thread takes from a range runs on lines
    // that the range's own thread holds, at several times its cost there; so a small crowd's
    // range goes in one piece, and only a range not yet begun changes hands.
    static constexpr size_t kChunk = 32;
    // How long a worker that has finished a batch looks for the next one before it sleeps:
    // a busy crowd's frames come back to back, and a sleeping thread takes long to wake.
    static constexpr int64_t kSpinMicroseconds = 200;

    size_t workers_ = 0;
    size_t threshold_ = kDefaultThreshold;
    size_t wake_threshold_ = kDefaultWakeThreshold;

    std::vector<std::thread> threads_;
    std::chrono::steady_clock::time_point last_batch_end_{};
    // The hand-over takes no lock: a batch is published by its generation, and the frame's
    // thread counts the finished items down. Batch g lives in batches_[g % 2], so that a worker
    // still looking at the last batch never sees the next one being filled in; a batch is
    // refilled only once no worker may be reading it.
    Batch batches_[2];
    Worker worker_state_[kMaxWorkers];
    std::atomic<uint64_t> generation_{0};  // the last batch published; written by the frame's thread
    std::atomic<bool> stopping_{false};
    // Only for sleeping: a worker that found no batch for a while waits on wake_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<uint32_t> sleepers_{0};
    std::atomic<bool> failed_{false};  // error_ holds an exception: read without the lock
    std::mutex error_mutex_;
    std::exception_ptr error_;  // the first exception of a batch

    void start_workers();
    void stop_workers();
    void worker_loop(size_t thread, uint64_t seen);
    // Runs what is left of the batch, the thread's own range first.
    void drain(size_t thread, Batch& batch);
    void run_inline(Component* const* steps, size_t count, uint64_t frame);
    void keep_error();
};

}  // namespace engine
