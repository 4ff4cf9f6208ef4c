#include "engine/core/parallel_steps.h"

#include <algorithm>

#include "engine/core/component.h"

namespace engine {

namespace {
size_t default_workers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? std::min<size_t>(cores - 1, ParallelSteps::kMaxWorkers) : 0;
}
}  // namespace

ParallelSteps::ParallelSteps() : workers_(default_workers()) {}

ParallelSteps::~ParallelSteps() { stop_workers(); }

void ParallelSteps::configure(size_t workers, size_t threshold) {
    stop_workers();
    workers_ = workers;
    threshold_ = threshold;
}

void ParallelSteps::run() {
    if (queued_.empty()) return;
    if (queued_.size() < threshold_ || workers_ == 0) {
        run_inline();
        return;
    }
    if (threads_.empty()) start_workers();
    {
        std::unique_lock lock(mutex_);
        // A worker woken late for the last batch may still be looking at it.
        idle_.wait(lock, [&] { return busy_ == 0; });
        batch_.items = queued_.data();
        batch_.count = queued_.size();
        batch_.next.store(0, std::memory_order_relaxed);
        error_ = nullptr;
        ++generation_;
    }
    wake_.notify_all();
    drain();
    std::exception_ptr error;
    {
        std::unique_lock lock(mutex_);
        // Every item has been handed out; the workers still busy finish theirs.
        idle_.wait(lock, [&] { return busy_ == 0; });
        error = error_;
        error_ = nullptr;
    }
    queued_.clear();
    if (error) std::rethrow_exception(error);
}

void ParallelSteps::run_inline() {
    std::exception_ptr error;
    for (Component* c : queued_) {
        try {
            ComponentAccess::parallel_step(*c);
        } catch (...) {
            if (!error) error = std::current_exception();
        }
    }
    queued_.clear();
    if (error) std::rethrow_exception(error);
}

void ParallelSteps::drain() {
    const size_t count = batch_.count;
    Component* const* items = batch_.items;
    for (;;) {
        const size_t begin = batch_.next.fetch_add(kChunk, std::memory_order_relaxed);
        if (begin >= count) return;
        const size_t end = std::min(count, begin + kChunk);
        for (size_t i = begin; i < end; ++i) {
            try {
                ComponentAccess::parallel_step(*items[i]);
            } catch (...) {
                std::lock_guard lock(mutex_);
                if (!error_) error_ = std::current_exception();
            }
        }
    }
}

void ParallelSteps::worker_loop(uint64_t seen) {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        ++busy_;
        lock.unlock();
        drain();
        lock.lock();
        if (--busy_ == 0) idle_.notify_all();
    }
}

void ParallelSteps::start_workers() {
    uint64_t current;
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
        current = generation_;  // the workers wait for the next batch, not the last one
    }
    threads_.reserve(workers_);
    for (size_t i = 0; i < workers_; ++i) threads_.emplace_back([this, current] { worker_loop(current); });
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
