#pragma once
// AD_IronSourceAds_Manager: the ironSource adapter, in the interstitial, rewarded and banner
// chains (ad_chains.h); without internet a rewarded request ends here.
// A poll every 10 seconds of scaled game time keeps an interstitial loaded while online;
// rewarded videos load by themselves inside the SDK, the adapter only asks whether one is there.
//
// Persistent (see persistent_manager.h). SDK events reach the handlers on the main thread.
#include <string>

#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "game/ads/ad_network.h"
#include "game/ads/reward_ledger.h"
#include "game/run_state.h"
#include "sdk/ironsource.h"

namespace game {

class AD_IronSourceAds_Manager : public engine::Component, public AdNetwork, private sdk::ironsource::Listener {
public:
    static AD_IronSourceAds_Manager* instance(engine::Engine& e) { return live_instance<AD_IronSourceAds_Manager>(e); }

    std::string appKey;

    void ShowInterstitial();
    void ShowRewardedVideo();
    void Show_Banner_ADS();
    void HideBanner_ADS();
    void LoadInterstitial();
    bool IsRewardVideoAvailable();

    ShowResult try_show(AdFormat format) override;
    void reload(AdFormat format) override;

    static void describe(engine::TypeInfo<AD_IronSourceAds_Manager>& t);

protected:
    void on_create() override;
    void start() override;
    void on_pause(bool paused) override;
    void on_destroy() override;

private:
    sdk::ironsource::IronSource* sdk_ = nullptr;
    engine::ComponentHandle<AD_IronSourceAds_Manager> self_;
    ViewsInTurn rewarded_views_;  // shown rewarded videos: one payment per view

    engine::Routine Interstitial_Poll();

    // Main thread: the SDK's events.
    void handle_rewarded();
    void handle_rewarded_show_failed(sdk::ironsource::Error error);
    void handle_rewarded_clicked(sdk::ShortText reward_name);
    void handle_interstitial_closed();
    void handle_rewarded_closed();

    // Any thread: sdk::ironsource::Listener, each posts to the handler above.
    void on_rewarded_video_rewarded(sdk::ironsource::Placement placement) override;
    void on_rewarded_video_show_failed(sdk::ironsource::Error error) override;
    void on_rewarded_video_clicked(sdk::ironsource::Placement placement) override;
    void on_rewarded_video_closed() override;
    void on_interstitial_closed() override;
};

}  // namespace game
