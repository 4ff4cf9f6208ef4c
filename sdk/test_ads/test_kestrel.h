/*
 * Declares the simulated Kestrel SDK as an implementation of kestrel::Advertisement on top of
 * NetworkSim. Placements and flags belong to state_, the list of forgotten listeners to
 * callbacks_. Answers to listeners pass through emit(), which checks that list on delivery.
 */
#pragma once
#include <string>
#include <vector>

#include "sdk/kestrel.h"
#include "sdk/test_ads/network_sim.h"

namespace sdk::test {

class TestKestrel final : public kestrel::Advertisement, public NetworkSim {
public:
    explicit TestKestrel(TestAdverts& hub) : NetworkSim(hub, Network::Kestrel) {}

    void initialize(std::string_view game_id, bool test_mode, bool enable_per_placement_load,
                    kestrel::InitializationListener* listener) override;
    void load(std::string_view placement, kestrel::LoadListener* listener) override;
    bool is_ready(std::string_view placement) const override;
    void show(std::string_view placement, kestrel::ShowListener* listener) override;
    void forget(kestrel::InitializationListener* init, kestrel::LoadListener* load,
                kestrel::ShowListener* show) override;

    bool test_mode() const;

private:
    // Loading becomes Ready or Failed, and Ready becomes Shown; a new load returns any of them to
    // Loading.
    enum class Status { Loading, Ready, Failed, Shown };
    struct Placement {
        std::string name;
        Status status = Status::Loading;
        // Goes up by one with each load, so the timer of an earlier load can tell that it is out
        // of date.
        uint32_t load_generation = 0;
    };

    std::vector<Placement> placements_;  // state_
    bool initialised_ = false;           // state_
    bool test_mode_ = false;             // state_
    // Listeners handed over with calls, dropped by forget(). callbacks_.
    std::vector<const void*> forgotten_;

    Placement* find(std::string_view name);
    const Placement* find(std::string_view name) const;
    // Runs `fn` with the listener unless it was forgotten since.
    template <class L, class Fn>
    void emit(double due, L* listener, Fn fn) {
        if (!listener) return;
        deliver(due, [this, listener, fn = std::move(fn)] {
            // Only addresses are compared, so a listener on the list is not dereferenced and may
            // already be destroyed.
            for (auto* f : forgotten_)
                if (f == listener) return;
            fn(*listener);
        });
    }
};

}  // namespace sdk::test
