#include "sdk/test_ads/worker.h"

#include <algorithm>

namespace sdk::test {

namespace {

// Float frame times add up with rounding; a task due "now" must not slip a frame.
constexpr double kDueSlack = 1e-9;

// A browser page without cross-origin isolation has no threads: the tasks then run on the main
// thread inside sync(), which is what lock-step promises anyway.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHasThreads = false;
#else
constexpr bool kHasThreads = true;
#endif

// The standard heap keeps its largest element in front, so ordering by lateness puts the earliest
// there. Of two tasks due at 2.0 with seq 5 and 7, the one with 5 runs first.
bool later(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }

}  // namespace

Worker::Worker(bool lock_step) : lock_step_(lock_step), open_(!lock_step) {
    if (kHasThreads) thread_ = std::thread([this] { run(); });
}

Worker::~Worker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    idle_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Worker::schedule(double due, Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back({due, next_seq_++, std::move(task)});
        std::push_heap(tasks_.begin(), tasks_.end(), [](auto& a, auto& b) { return later(a, b); });
    }
    wake_.notify_one();
}

bool Worker::has_due() const { return !tasks_.empty() && tasks_.front().due <= horizon_ + kDueSlack; }

void Worker::sync(double now) {
    std::unique_lock lock(mutex_);
    horizon_ = std::max(horizon_, now);
    if (!kHasThreads) {
        run_due(lock);
        return;
    }
    if (!lock_step_) {
        lock.unlock();
        wake_.notify_one();
        return;
    }
    if (!has_due()) return;  // nothing to run: no hand-over with the worker this frame
    open_ = true;
    wake_.notify_one();
    idle_.wait(lock, [this] { return !open_ || stop_; });
}

void Worker::run_due(std::unique_lock<std::mutex>& lock) {
    while (has_due() && !stop_) {
        std::pop_heap(tasks_.begin(), tasks_.end(), [](auto& a, auto& b) { return later(a, b); });
        Task task = std::move(tasks_.back().task);
        tasks_.pop_back();
        lock.unlock();
        task();
        lock.lock();
    }
}

size_t Worker::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

void Worker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || (open_ && has_due()) || (lock_step_ && open_); });
        if (stop_) return;
        if (open_) run_due(lock);
        if (lock_step_ && open_) {
            open_ = false;
            idle_.notify_all();
        }
    }
}

}  // namespace sdk::test
