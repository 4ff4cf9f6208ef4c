#pragma once
// What the six test SDKs share: the worker thread that delivers their callbacks, the locks
// around their state and listeners, and the decision of how a load ends.
//
// Two locks: `state_` guards the adverts' states (short holds, main thread and worker), and
// `callbacks_` is held while a listener runs and while a listener is replaced, so replacing
// one waits for a running call. A task takes them one after the other, never nested.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "sdk/sdk_types.h"
#include "sdk/test_ads/test_adverts.h"
#include "sdk/test_ads/worker.h"

namespace sdk::test {

// How a load request ends, decided when it is made.
struct LoadPlan {
    double due = 0.0;
    bool filled = true;
    std::optional<int> error_code;  // the configured code (filled is then false)
    bool offline = false;           // filled is then false
};

class NetworkSim {
public:
    NetworkSim(TestAdverts& hub, Network network)
        : hub_(hub), network_(network), worker_(std::make_unique<Worker>(hub.lock_step())) {}
    virtual ~NetworkSim() = default;

    Network network() const { return network_; }
    // Main thread: tasks due by `now` run (see Worker::sync).
    void sync(double now) {
        if (worker_) worker_->sync(now);
    }
    // Main thread, at step 3 before sync: work the SDK starts by itself (automatic reloads).
    virtual void tick() {}
    // Joins the worker; nothing is delivered afterwards. Called before any sim is destroyed.
    void stop() { worker_.reset(); }

protected:
    TestAdverts& hub_;
    const Network network_;
    mutable std::mutex state_;
    std::mutex callbacks_;

    LoadPlan plan_load(AdFormat f) const {
        const FormatSettings& s = hub_.settings().at(network_, f);
        LoadPlan p;
        p.due = hub_.now() + s.latency;
        p.offline = !hub_.online();
        p.error_code = s.error_code;
        p.filled = s.fill && !s.error_code && !p.offline;
        hub_.counters().loads.fetch_add(1, std::memory_order_relaxed);
        return p;
    }
    const FormatSettings& settings(AdFormat f) const { return hub_.settings().at(network_, f); }
    double now() const { return hub_.now(); }

    // Runs `fn` on the worker at `due` with the callback lock held.
    template <class Fn>
    void deliver(double due, Fn fn) {
        if (!worker_) return;
        worker_->schedule(due, [this, fn = std::move(fn)]() mutable {
            std::lock_guard lock(callbacks_);
            hub_.counters().callbacks.fetch_add(1, std::memory_order_relaxed);
            fn();
        });
    }
    // Runs `fn` on the worker at `due` without the callback lock (a state change that comes
    // before a delivery).
    template <class Fn>
    void at(double due, Fn fn) {
        if (worker_) worker_->schedule(due, std::move(fn));
    }
    void count_finished_video() { hub_.counters().finished_videos.fetch_add(1, std::memory_order_relaxed); }

private:
    std::unique_ptr<Worker> worker_;
};

// A map of adverts by id for the sims that have advert objects; ids are never reused.
template <class State>
class AdTable {
public:
    AdId add(State s) {
        AdId id{next_++};
        rows_.push_back({id, std::move(s)});
        return id;
    }
    State* find(AdId id) {
        for (auto& r : rows_)
            if (r.first == id) return &r.second;
        return nullptr;
    }
    const State* find(AdId id) const { return const_cast<AdTable*>(this)->find(id); }
    void erase(AdId id) {
        for (auto it = rows_.begin(); it != rows_.end(); ++it)
            if (it->first == id) {
                rows_.erase(it);
                return;
            }
    }

private:
    uint64_t next_ = 1;
    std::vector<std::pair<AdId, State>> rows_;
};

}  // namespace sdk::test
