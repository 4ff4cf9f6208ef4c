/*
 * Declares an applovin::MaxSdk for tests, built on NetworkSim for its timing, settings and hub.
 * Calls change the state of a unit, and their results come back through the listener of its
 * format. The note after each data member names the lock to hold when touching it.
 */
#pragma once
#include <string>
#include <vector>

#include "sdk/applovin.h"
#include "sdk/test_ads/network_sim.h"

namespace sdk::test {

class TestAppLovin final : public applovin::MaxSdk, public NetworkSim {
public:
    explicit TestAppLovin(TestAdverts& hub) : NetworkSim(hub, Network::AppLovin) {}

    void subscribe_sdk_initialized(applovin::SdkListener* listener) override;
    void set_sdk_key(std::string_view key) override;
    void initialize_sdk() override;
    void subscribe(applovin::Format format, applovin::FormatListener* listener) override;
    void load(applovin::Format format, std::string_view ad_unit) override;
    bool is_ready(applovin::Format format, std::string_view ad_unit) const override;
    void show(applovin::Format format, std::string_view ad_unit) override;

    bool initialized() const;
    std::string sdk_key() const;

private:
    enum class Status { Loading, Ready, Failed, Shown };
    struct Unit {
        applovin::Format format;
        std::string ad_unit;
        Status status = Status::Loading;
        // Goes up with each accepted load; a timed step whose number no longer matches is dropped.
        uint32_t load_generation = 0;
    };

    std::vector<Unit> units_;  // state_
    std::string sdk_key_;      // state_
    bool initialized_ = false; // state_
    applovin::SdkListener* sdk_listener_ = nullptr;  // callbacks_
    applovin::FormatListener* listeners_[2] = {};    // callbacks_, by format

    Unit* find(applovin::Format format, std::string_view ad_unit);
    const Unit* find(applovin::Format format, std::string_view ad_unit) const;
    // Chooses whose settings and load plan apply; a format other than Rewarded counts as
    // RewardedInterstitial.
    static AdFormat ad_format(applovin::Format f) {
        return f == applovin::Format::Rewarded ? AdFormat::Rewarded : AdFormat::RewardedInterstitial;
    }
    template <class Fn>
    void emit(double due, applovin::Format format, Fn fn) {
        // The listener is looked up when the event is due, not when it is queued, so a replaced
        // listener misses events still waiting and an unset one drops them.
        deliver(due, [this, format, fn = std::move(fn)] {
            if (auto* l = listeners_[static_cast<int>(format)]) fn(*l);
        });
    }
};

}  // namespace sdk::test
