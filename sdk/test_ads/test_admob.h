#pragma once
#include "sdk/admob.h"
#include "sdk/test_ads/network_sim.h"

namespace sdk::test {

class TestAdMob final : public admob::MobileAds, public NetworkSim {
public:
    explicit TestAdMob(TestAdverts& hub) : NetworkSim(hub, Network::AdMob) {}

    void set_listener(admob::Listener* listener) override;
    void set_ios_app_pause_on_background(bool pause) override;
    void set_request_configuration(const admob::RequestConfiguration& config) override;
    void initialize() override;
    void run_on_main_thread(engine::MainThreadCall action) override;

    AdId create_banner_view(std::string_view ad_unit_id, admob::AdSize size, admob::AdPosition position) override;
    void load_banner(AdId banner, const admob::AdRequest& request) override;
    void show_banner(AdId banner) override;
    void hide_banner(AdId banner) override;
    void destroy_banner(AdId banner) override;

    AdId create_interstitial(std::string_view ad_unit_id) override;
    void load_interstitial(AdId interstitial, const admob::AdRequest& request) override;
    bool is_interstitial_loaded(AdId interstitial) const override;
    void show_interstitial(AdId interstitial) override;
    void destroy_interstitial(AdId interstitial) override;

    AdId create_rewarded(std::string_view ad_unit_id) override;
    void load_rewarded(AdId rewarded, const admob::AdRequest& request) override;
    void show_rewarded(AdId rewarded) override;

    // Returns no id; it comes with the loaded event, and show_app_open takes it from there.
    void load_app_open(std::string_view ad_unit_id, admob::ScreenOrientation orientation,
                       const admob::AdRequest& request) override;
    void show_app_open(AdId app_open) override;

    // What the game configured (tests).
    bool pause_on_background() const { return pause_on_background_; }
    admob::RequestConfiguration request_configuration() const;

private:
    // A load goes from Loading to Loaded or Failed, and a show takes Loaded to Shown. A new load
    // starts again at Loading from whichever state the advert is in.
    enum class Status { Created, Loading, Loaded, Failed, Shown };
    struct Ad {
        explicit Ad(AdFormat f, Status s = Status::Created) : format(f), status(s) {}
        AdFormat format;
        Status status = Status::Created;
        // Raised by each load, so that the task of an older one can tell it has been replaced.
        uint32_t load_generation = 0;
        // What the game last asked for, kept apart from the load status so that hiding works
        // before the load ends.
        bool hidden = false;  // banners
    };

    AdTable<Ad> ads_;  // state_
    admob::Listener* listener_ = nullptr;  // callbacks_
    bool pause_on_background_ = false;
    admob::RequestConfiguration request_config_;

    // The path shared by the formats whose object exists before its load; app-open adverts have
    // their own.
    void load(AdId id, AdFormat expected);
    admob::AdError error_of(const LoadPlan& p) const;
    void destroy(AdId id, AdFormat expected);
    // A loaded full-screen advert of this format goes on screen; false when it cannot.
    bool start_show(AdId id, AdFormat format);
    // listener_ is read when the task runs, not when it is scheduled: a listener set in between
    // gets the event, and with none set it is dropped.
    template <class Fn>
    void emit(double due, Fn fn) {
        deliver(due, [this, fn = std::move(fn)] {
            if (listener_) fn(*listener_);
        });
    }
};

}  // namespace sdk::test
