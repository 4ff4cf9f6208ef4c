/*
 * Declares a test version of chartboost::Chartboost with one slot per format and location and a
 * handler list per event. It starts by itself: the constructor queues initialisation, and the
 * first tick after that caches the default location if auto caching is on. Slots and handlers have
 * separate locks, while tick belongs to the main thread.
 */
#pragma once
#include <array>
#include <string>
#include <vector>

#include "sdk/chartboost.h"
#include "sdk/test_ads/network_sim.h"

namespace sdk::test {

class TestChartboost final : public chartboost::Chartboost, public NetworkSim {
public:
    // The SDK initialises itself from its own configuration when the app starts.
    explicit TestChartboost(TestAdverts& hub);

    void set_auto_cache_ads(bool auto_cache) override;
    bool is_initialized() const override;
    bool has_interstitial(const chartboost::Location& location) const override;
    void show_interstitial(const chartboost::Location& location) override;
    void cache_interstitial(const chartboost::Location& location) override;
    bool has_rewarded_video(const chartboost::Location& location) const override;
    void show_rewarded_video(const chartboost::Location& location) override;
    void cache_rewarded_video(const chartboost::Location& location) override;
    void add_handler(chartboost::Event event, chartboost::Listener* listener) override;
    void remove_handler(chartboost::Event event, chartboost::Listener* listener) override;
    void answer_should_display(chartboost::Event question, const chartboost::Location& location, bool display) override;

    void tick() override;

    // Handlers added to an event and not removed (tests).
    int handler_count(chartboost::Event event);

private:
    // The usual round is None, Caching, Cached, AwaitingAnswer, Shown and back to None. A failed
    // load returns to None, and a refused display to Cached.
    enum class Status { None, Caching, Cached, AwaitingAnswer, Shown };
    struct Slot {
        AdFormat format;
        std::string location;
        Status status = Status::None;
    };

    std::vector<Slot> slots_;   // state_
    bool initialised_ = false;  // state_
    bool auto_cache_ = true;    // state_
    // Read and written in tick alone, so it needs no lock.
    bool initial_cache_done_ = false;  // main thread
    // Indexed by the event's value. These are raw pointers, so a listener has to be removed from
    // each list it is in before it is destroyed.
    std::array<std::vector<chartboost::Listener*>, chartboost::kEventCount> handlers_;  // callbacks_

    Slot& slot(AdFormat format, std::string_view location);  // state_ held
    const Slot* find(AdFormat format, std::string_view location) const;  // state_ held
    void cache(AdFormat format, const chartboost::Location& location);
    void show(AdFormat format, const chartboost::Location& location);
    void display(AdFormat format, const chartboost::Location& location);
    // Calls every handler of `event` (once per addition).
    template <class Fn>
    void emit(double due, chartboost::Event event, Fn fn) {
        deliver(due, [this, event, fn = std::move(fn)] {
            // Reads the list when the event is due, so a handler added after the emit but before
            // that time is called too. The list is walked in place and must not change meanwhile.
            for (auto* l : handlers_[static_cast<size_t>(event)]) fn(*l);
        });
    }
};

}  // namespace sdk::test
