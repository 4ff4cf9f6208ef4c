#include "engine/core/parallel_steps.h"

#include <algorithm>
#include <chrono>

#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/core/component.h"

namespace engine {

namespace {
// As the ordered frame steps do: ask for the parts a few items ahead (the component, then its
// object and its own arrays once the component has arrived), so that a crowd's cache misses
// overlap instead of stalling each part in turn.
constexpr size_t kItemsAhead = 8;
constexpr size_t kDataAhead = 4;

// `ahead` bounds the look-ahead: the end of the range the item comes from.
void run_step(Component* const* items, size_t i, size_t ahead, uint64_t frame) {
    if (i + kItemsAhead < ahead) {
        const char* c = reinterpret_cast<const char*>(items[i + kItemsAhead]);
        for (size_t at = 0; at < 256; at += 64) __builtin_prefetch(c + at);
    }
    if (i + kDataAhead < ahead) {
        const Component& c = *items[i + kDataAhead];
        __builtin_prefetch(&c.object());  // the line that holds its transform
        ComponentAccess::prefetch_step(c);
    }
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
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;  // a browser page without cross-origin isolation: no worker threads at all
#elif defined(__linux__)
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

void ParallelSteps::configure(size_t workers, size_t threshold, size_t wake_threshold) {
    stop_workers();
    workers_ = std::min(workers, kMaxWorkers);
    threshold_ = threshold;
    wake_threshold_ = wake_threshold;
}

void ParallelSteps::run(Component* const* steps, size_t count, uint64_t frame, bool may_share) {
    if (count == 0) return;
    if (!may_share || count < threshold_ || workers_ == 0) {
        run_inline(steps, count, frame);
        return;
    }
    if (threads_.empty()) start_workers();
    const uint64_t generation = generation_.load(std::memory_order_relaxed) + 1;
    Batch& batch = batches_[generation % 2];
    // A worker that woke late for the batch before last may still be looking at this one.
    if (generation > 2)
        for (size_t w = 0; w < threads_.size(); ++w)
            while (worker_state_[w].reading.load(std::memory_order_seq_cst) == generation - 2) cpu_relax();
    batch.items = steps;
    batch.count = count;
    batch.frame = frame;
    batch.ranges = threads_.size() + 1;
    for (size_t r = 0; r < batch.ranges; ++r) {
        batch.range[r].next.store(count * r / batch.ranges, std::memory_order_relaxed);
        batch.range[r].end = count * (r + 1) / batch.ranges;
    }
    batch.remaining.store(count, std::memory_order_relaxed);
    generation_.store(generation, std::memory_order_seq_cst);
    // A worker counts itself a sleeper before it looks at the generation for the last time.
    if (sleepers_.load(std::memory_order_seq_cst) != 0) {
        const auto now = std::chrono::steady_clock::now();
        const bool back_to_back = now - last_batch_end_ < std::chrono::microseconds(kSpinMicroseconds);
        if (count >= wake_threshold_ || back_to_back) {
            { std::lock_guard lock(mutex_); }
            wake_.notify_all();
        }
    }
    drain(0, batch);
    // Every item has been handed out; the workers still busy finish theirs.
    while (batch.remaining.load(std::memory_order_acquire) != 0) cpu_relax();
    last_batch_end_ = std::chrono::steady_clock::now();
    if (!failed_.load(std::memory_order_acquire)) return;
    std::exception_ptr error;
    {
        std::lock_guard lock(error_mutex_);
        error = error_;
        error_ = nullptr;
        failed_.store(false, std::memory_order_relaxed);
    }
    std::rethrow_exception(error);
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

// Called from a catch block.
void ParallelSteps::keep_error() {
    std::lock_guard lock(error_mutex_);
    if (!error_) error_ = std::current_exception();
    failed_.store(true, std::memory_order_release);
}

void ParallelSteps::drain(size_t thread, Batch& batch) {
    Component* const* items = batch.items;
    const size_t count = batch.count;
    const uint64_t frame = batch.frame;
    const size_t ranges = batch.ranges;
    for (size_t k = 0; k < ranges; ++k) {
        Range& range = batch.range[(thread + k) % ranges];
        size_t ran = 0;
        // A look before taking: a range that others have finished costs a read of its line, not
        // a write that takes the line from them.
        while (range.next.load(std::memory_order_relaxed) < range.end) {
            const size_t begin = range.next.fetch_add(kChunk, std::memory_order_relaxed);
            if (begin >= range.end) break;
            // A chunk runs the steps that lead in it and those that follow them, wherever the cut
            // between chunks or ranges fell.
            size_t first = begin;
            size_t end = std::min(range.end, begin + kChunk);
            while (first < end && ComponentAccess::follows(*items[first])) ++first;
            if (first == end) continue;
            while (end < count && ComponentAccess::follows(*items[end])) ++end;
            for (size_t i = first; i < end; ++i) {
                try {
                    run_step(items, i, range.end, frame);
                } catch (...) {
                    keep_error();
                }
            }
            ran += end - first;
        }
        // Counted down once a range, not once a chunk: every thread writes this one line.
        if (ran != 0) batch.remaining.fetch_sub(ran, std::memory_order_release);
    }
}

void ParallelSteps::worker_loop(size_t thread, uint64_t seen) {
    Worker& me = worker_state_[thread - 1];
    for (;;) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kSpinMicroseconds);
        for (uint32_t spins = 1;
             generation_.load(std::memory_order_acquire) == seen && !stopping_.load(std::memory_order_relaxed); ++spins) {
            // Reading the clock takes far longer than a look at the generation: now and then.
            if (spins % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
            cpu_relax();
        }
        if (generation_.load(std::memory_order_acquire) == seen && !stopping_.load()) {
            std::unique_lock lock(mutex_);
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            wake_.wait(lock, [&] { return stopping_.load() || generation_.load(std::memory_order_seq_cst) != seen; });
            sleepers_.fetch_sub(1, std::memory_order_relaxed);
        }
        if (stopping_.load()) return;
        const uint64_t generation = generation_.load(std::memory_order_acquire);
        Batch& batch = batches_[generation % 2];
        me.reading.store(generation, std::memory_order_seq_cst);
        // Published again meanwhile: this batch may be being filled in for the one after next.
        if (generation_.load(std::memory_order_seq_cst) != generation) {
            me.reading.store(0, std::memory_order_release);
            continue;
        }
        drain(thread, batch);
        me.reading.store(0, std::memory_order_release);
        seen = generation;
    }
}

void ParallelSteps::start_workers() {
    stopping_ = false;
    const uint64_t current = generation_.load();  // the workers wait for the next batch, not the last one
    for (Worker& w : worker_state_) w.reading.store(0, std::memory_order_relaxed);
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
