/*
 * Presents a simulated advert network behind the ironsource::IronSource interface, with NetworkSim
 * supplying the hub and the delivery of callbacks. Loading and showing take no placement name, so
 * one status each is kept for the interstitial, the rewarded video and the banner. Events go to
 * the single registered listener through emit(), which passes them to deliver() with a due time.
 */
#pragma once
#include <string>

#include "sdk/ironsource.h"
#include "sdk/test_ads/network_sim.h"

namespace sdk::test {

class TestIronSource final : public ironsource::IronSource, public NetworkSim {
public:
    // A rewarded video that failed to load is tried again after this long (the SDK's own loop).
    static constexpr double kRewardedRetrySeconds = 5.0;

    explicit TestIronSource(TestAdverts& hub) : NetworkSim(hub, Network::IronSource) {}

    void validate_integration() override;
    void init(std::string_view app_key) override;
    void set_listener(ironsource::Listener* listener) override;
    void load_interstitial() override;
    bool is_interstitial_ready() const override;
    void show_interstitial() override;
    bool is_rewarded_video_available() const override;
    void show_rewarded_video() override;
    void load_banner(ironsource::BannerSize size, ironsource::BannerPosition position) override;
    void display_banner() override;
    void hide_banner() override;
    void on_application_pause(bool paused) override;

    void tick() override;

    bool paused() const;
    bool integration_validated() const;
    int interstitial_loads() const;

private:
    enum class Status { None, Loading, Ready, Failed };

    // All state_.
    bool initialised_ = false;
    bool validated_ = false;
    bool paused_ = false;
    std::string app_key_;
    Status interstitial_ = Status::None;
    int interstitial_loads_ = 0;
    Status rewarded_ = Status::None;
    double rewarded_retry_at_ = 0.0;
    Status banner_ = Status::None;
    bool banner_displayed_ = false;
    uint32_t banner_generation_ = 0;

    ironsource::Listener* listener_ = nullptr;  // callbacks_

    void load_rewarded();  // main thread
    void update_banner_screen();
    // The listener is looked up on delivery, not when the event is queued: a waiting event reaches
    // whichever listener is set by then, and is dropped when there is none. The lambda is not
    // mutable, so fn must be callable as const.
    template <class Fn>
    void emit(double due, Fn fn) {
        deliver(due, [this, fn = std::move(fn)] {
            if (listener_) fn(*listener_);
        });
    }
};

}  // namespace sdk::test
