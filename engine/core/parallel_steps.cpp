#include "engine/core/parallel_steps.h"

#include <algorithm>
#include <chrono>

#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/core/component.h"

namespace engine {

namespace {
// As the frame steps do: ask for the parts a few items ahead, so that a crowd's cache misses
// overlap instead of stalling each part in turn.
constexpr size_t kItemsAhead = 8;
constexpr size_t kDataAhead = 4;

void run_step(Component* const* items, size_t i, size_t end, uint64_t frame) {
    if (i + kItemsAhead < end) {
        const char* c = reinterpret_cast<const char*>(items[i + kItemsAhead]);
        for (size_t at = 0; at < 256; at += 64) __builtin_prefetch(c + at);
    }
    if (i + kDataAhead < end) ComponentAccess::prefetch_step(*items[i + kDataAhead]);
    ComponentAccess::step_beside(*items[i], frame);
}

// Tells the core that this is a wait loop (a hyperthread sibling gets the core meanwhile).
inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// The cores this process may run on: a pinned or containerised run has fewer than the machine,
// and a worker more than that only takes turns with the frame's thread.
size_t usable_cores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<size_t>(CPU_COUNT(&set));
#endif
    return std::thread::hardware_concurrency();
}

size_t default_workers() {
    const size_t cores = usable_cores();
    return cores > 1 ? std::min<size_t>(cores - 1, ParallelSteps::kMaxWorkers) : 0;
}
}  // namespace

ParallelSteps::ParallelSteps() : workers_(default_workers()) {}

ParallelSteps::~ParallelSteps() { stop_workers(); }

void ParallelSteps::configure(size_t workers, size_t threshold) {
    stop_workers();
    workers_ = std::min(workers, kMaxWorkers);
    threshold_ = threshold;
}

void ParallelSteps::run(Component* const* steps, size_t count, uint64_t frame, bool may_share) {
    if (count == 0) return;
    if (!may_share || count < threshold_ || workers_ == 0) {
        run_inline(steps, count, frame);
        return;
    }
    if (threads_.empty()) start_workers();
    {
        std::unique_lock lock(mutex_);
        // A worker woken late for the last batch may still be looking at it.
        idle_.wait(lock, [&] { return busy_ == 0; });
        batch_.items = steps;
        batch_.frame = frame;
        batch_.ranges = threads_.size() + 1;
        const size_t n = count;
        for (size_t r = 0; r < batch_.ranges; ++r) {
            batch_.range[r].next.store(n * r / batch_.ranges, std::memory_order_relaxed);
            batch_.range[r].end = n * (r + 1) / batch_.ranges;
        }
        error_ = nullptr;
        ++generation_;
    }
    wake_.notify_all();
    drain(0);
    std::exception_ptr error;
    {
        std::unique_lock lock(mutex_);
        // Every item has been handed out; the workers still busy finish theirs.
        idle_.wait(lock, [&] { return busy_ == 0; });
        error = error_;
        error_ = nullptr;
    }
    if (error) std::rethrow_exception(error);
}

void ParallelSteps::run_inline(Component* const* steps, size_t count, uint64_t frame) {
    std::exception_ptr error;
    for (size_t i = 0; i < count; ++i) {
        try {
            run_step(steps, i, count, frame);
        } catch (...) {
            if (!error) error = std::current_exception();
        }
    }
    if (error) std::rethrow_exception(error);
}

void ParallelSteps::drain(size_t thread) {
    Component* const* items = batch_.items;
    const uint64_t frame = batch_.frame;
    const size_t ranges = batch_.ranges;
    for (size_t k = 0; k < ranges; ++k) {
        Range& range = batch_.range[(thread + k) % ranges];
        for (;;) {
            const size_t begin = range.next.fetch_add(kChunk, std::memory_order_relaxed);
            if (begin >= range.end) break;
            const size_t end = std::min(range.end, begin + kChunk);
            for (size_t i = begin; i < end; ++i) {
                try {
                    run_step(items, i, end, frame);
                } catch (...) {
                    std::lock_guard lock(mutex_);
                    if (!error_) error_ = std::current_exception();
                }
            }
        }
    }
}

void ParallelSteps::worker_loop(size_t thread, uint64_t seen) {
    for (;;) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kSpinMicroseconds);
        while (generation_.load(std::memory_order_relaxed) == seen && !stopping_.load(std::memory_order_relaxed) &&
               std::chrono::steady_clock::now() < until)
            cpu_relax();
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_.load() || generation_.load() != seen; });
        if (stopping_.load()) return;
        seen = generation_.load();
        ++busy_;
        lock.unlock();
        drain(thread);
        lock.lock();
        if (--busy_ == 0) idle_.notify_all();
    }
}

void ParallelSteps::start_workers() {
    uint64_t current;
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
        current = generation_.load();  // the workers wait for the next batch, not the last one
    }
    threads_.reserve(workers_);
    for (size_t i = 0; i < workers_; ++i) threads_.emplace_back([this, i, current] { worker_loop(i + 1, current); });
}

void ParallelSteps::stop_workers() {
    if (threads_.empty()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
    threads_.clear();
}

}  // namespace engine
