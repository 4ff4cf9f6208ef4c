#pragma once
// AD_ChartboostAds_Manager: the Chartboost adapter, last step of the interstitial and rewarded
// chains (ad_chains.h): without a cached advert it asks the SDK to cache one and the request ends. It is
// subscribed to the SDK's 19 events exactly while it is enabled, logs each of them, caches again
// after a close and pays when a rewarded video is closed (plus 100 under "M_TOTAL_COINS", a key
// nothing else reads).
//
// Persistent (see persistent_manager.h). SDK events reach the handlers on the main thread.
#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "game/ads/ad_network.h"
#include "game/ads/reward_ledger.h"
#include "game/run_state.h"
#include "sdk/chartboost.h"

namespace game {

class AD_ChartboostAds_Manager : public engine::Component, public AdNetwork, private sdk::chartboost::Listener {
public:
    static AD_ChartboostAds_Manager* instance(engine::Engine& e) { return live_instance<AD_ChartboostAds_Manager>(e); }

    bool autocache = true;
    bool showInterstitial = true;   // the answer to the SDK's should-display-interstitial question
    bool showRewardedVideo = true;  // the answer to its should-display-rewarded-video question

    void CB_Show_Int();
    void CB_Show_RewardVideo();

    ShowResult try_show(AdFormat format) override;
    void reload(AdFormat format) override;

    static void describe(engine::TypeInfo<AD_ChartboostAds_Manager>& t);

protected:
    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void start() override;
    void on_destroy() override;

private:
    using Location = sdk::chartboost::Location;
    using ImpressionError = sdk::chartboost::ImpressionError;
    using ClickError = sdk::chartboost::ClickError;

    sdk::chartboost::Chartboost* sdk_ = nullptr;
    engine::ComponentHandle<AD_ChartboostAds_Manager> self_;
    ViewsInTurn rewarded_views_;  // shown rewarded videos: one payment per view

    // Main thread.
    void log_location(const char* event, const Location& location);
    void answer(sdk::chartboost::Event question, const Location& location, bool display);
    void handle_rewarded_closed(const Location& location);
    void on_screen(const char* event, const Location& location, AdFormat format, bool up);

    // Any thread: sdk::chartboost::Listener, each posts its handler to the main thread.
    template <class F>
    void post(F fn);
    void did_initialize(bool status) override;
    void did_fail_to_load_interstitial(Location location, ImpressionError error) override;
    void did_dismiss_interstitial(Location location) override;
    void did_close_interstitial(Location location) override;
    void did_click_interstitial(Location location) override;
    void did_cache_interstitial(Location location) override;
    void should_display_interstitial(Location location) override;
    void did_display_interstitial(Location location) override;
    void did_fail_to_record_click(Location location, ClickError error) override;
    void did_fail_to_load_rewarded_video(Location location, ImpressionError error) override;
    void did_dismiss_rewarded_video(Location location) override;
    void did_close_rewarded_video(Location location) override;
    void did_click_rewarded_video(Location location) override;
    void did_cache_rewarded_video(Location location) override;
    void should_display_rewarded_video(Location location) override;
    void did_complete_rewarded_video(Location location, int reward) override;
    void did_display_rewarded_video(Location location) override;
    void did_pause_click_for_confirmation() override {}
    void will_display_video(Location location) override;
};

}  // namespace game
