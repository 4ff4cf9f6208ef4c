/*
 * Declares a test version of audience::AudienceNetwork in which the caller gets an AdId per advert
 * and passes it to the other calls. Adverts and listeners are stored apart, under separate locks,
 * and matched by AdId. An event can thus check its advert, let go of the table and then call the
 * listener.
 */
#pragma once
#include "sdk/audience.h"
#include "sdk/test_ads/network_sim.h"

namespace sdk::test {

class TestAudience final : public audience::AudienceNetwork, public NetworkSim {
public:
    explicit TestAudience(TestAdverts& hub) : NetworkSim(hub, Network::Audience) {}

    AdId create_banner_view(std::string_view placement_id, audience::AdSize size) override;
    AdId create_interstitial(std::string_view placement_id) override;
    AdId create_rewarded_video(std::string_view placement_id, const audience::RewardData& reward) override;
    void register_for_callbacks(AdId ad, engine::ObjectHandle owner) override;
    void set_listener(AdId ad, audience::Listener* listener) override;
    void load(AdId ad) override;
    void show(AdId ad) override;
    void show_banner(AdId banner, audience::AdPosition position) override;
    void dispose(AdId ad) override;

    // Adverts not yet disposed (tests: a fault that leaks them shows here).
    size_t live_adverts() const;

private:
    // A full-screen advert normally goes Created, Loading, Loaded, Shown, and load is accepted
    // from each state but Loading. A banner stays Loaded while shown and uses on_screen instead.
    enum class Status { Created, Loading, Loaded, Failed, Shown };
    struct Ad {
        explicit Ad(AdFormat f) : format(f) {}
        AdFormat format;
        Status status = Status::Created;
        audience::RewardData reward;
        engine::ObjectHandle owner;
        bool on_screen = false;  // banners
    };
    struct ListenerRow {
        AdId ad;
        audience::Listener* listener;
    };

    AdTable<Ad> ads_;  // state_
    size_t live_ = 0;  // state_
    std::vector<ListenerRow> listeners_;  // callbacks_

    AdId create(AdFormat format, audience::RewardData reward = {});
    audience::Listener* listener_of(AdId ad);  // callbacks_ held
    // Delivers to the advert's listener, if the advert still exists then.
    template <class Fn>
    void emit(double due, AdId ad, Fn fn) {
        deliver(due, [this, ad, fn = std::move(fn)] {
            {
                // The lock covers only the check, so the listener runs with state_ free and may
                // call methods that take it, such as live_adverts.
                std::lock_guard lock(state_);
                if (!ads_.find(ad)) return;
            }
            if (auto* l = listener_of(ad)) fn(*l);
        });
    }
};

}  // namespace sdk::test
