#include "engine/core/main_thread_queue.h"

#include "engine/core/log.h"

namespace engine {

MainThreadQueue::~MainThreadQueue() {
    for (; count_ > 0; --count_) {
        Slot& s = ring_[head_];
        s.destroy(s.storage);
        head_ = (head_ + 1) % kCapacity;
    }
}

void MainThreadQueue::spill(std::function<void()> fn) {
    ++spilled_total_;
    spill_.push_back(std::move(fn));
    waiting_.fetch_add(1, std::memory_order_release);
}

size_t MainThreadQueue::run() {
    if (waiting_.load(std::memory_order_acquire) == 0) return 0;
    size_t in_ring;
    {
        std::lock_guard lock(mutex_);
        in_ring = count_;
    }
    // The ring's calls were all posted before any spilled one, so the ring goes first. A slot
    // stays taken while its call runs; producers write only behind head_ + count_.
    for (size_t i = 0; i < in_ring; ++i) {
        Slot& s = ring_[head_];
        s.invoke(s.storage);
        std::lock_guard lock(mutex_);
        s.destroy(s.storage);
        head_ = (head_ + 1) % kCapacity;
        --count_;
        waiting_.fetch_sub(1, std::memory_order_relaxed);
    }
    bool first_spill;
    {
        std::lock_guard lock(mutex_);
        // Calls that entered the ring while it ran were posted before anything spilled (posts
        // go to the spill list only once it is non-empty): the spill waits until they have run.
        if (count_ == 0) spill_running_.swap(spill_);
        first_spill = !spill_reported_ && !spill_running_.empty();
        spill_reported_ = spill_reported_ || first_spill;
    }
    // The log belongs to the main thread, so the posting side only counts.
    if (first_spill) log_line("engine: the main-thread queue was full; further posted calls waited in a spill list");
    const size_t spilled = spill_running_.size();
    for (auto& fn : spill_running_) fn();
    spill_running_.clear();
    waiting_.fetch_sub(spilled, std::memory_order_relaxed);
    return in_ring + spilled;
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return count_ + spill_.size();
}

size_t MainThreadQueue::spilled_total() const {
    std::lock_guard lock(mutex_);
    return spilled_total_;
}

}  // namespace engine
