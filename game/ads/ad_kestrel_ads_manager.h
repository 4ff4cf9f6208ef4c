#pragma once
// AD_KestrelAds_Manager: the Kestrel Ads adapter, in the interstitial and rewarded chains
// (ad_chains.h). It is the SDK's listener for
// initialisation, loading and showing, and loads a placement again after each show.
//
// Persistent (see persistent_manager.h). SDK events reach the handlers on the main thread.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "game/ads/ad_network.h"
#include "game/ads/reward_ledger.h"
#include "game/run_state.h"
#include "sdk/kestrel.h"

namespace game {

class AD_KestrelAds_Manager : public engine::Component,
                              public AdNetwork,
                              private sdk::kestrel::InitializationListener,
                              private sdk::kestrel::LoadListener,
                              private sdk::kestrel::ShowListener {
public:
    static AD_KestrelAds_Manager* instance(engine::Engine& e) { return live_instance<AD_KestrelAds_Manager>(e); }

    bool _testMode = true;
    bool _enablePerPlacementMode = true;
    std::string KestrelAds_gameId;
    std::string _adUnitId = "Android_Interstitial";
    std::string _adUnitId_Reward = "Android_Rewarded";

    void InitializeAds();
    void KestrelADS_ShowInterstitialAd();
    void KestrelADS_Show_RWD_VIDEO();

    ShowResult try_show(AdFormat format) override;
    void reload(AdFormat format) override;

    static void describe(engine::TypeInfo<AD_KestrelAds_Manager>& t);

protected:
    void on_create() override;
    void start() override;
    void on_destroy() override;

private:
    sdk::kestrel::Advertisement* sdk_ = nullptr;
    engine::ComponentHandle<AD_KestrelAds_Manager> self_;
    ViewsInTurn rewarded_views_;  // shown rewarded videos: one payment per view

    const std::string& placement(AdFormat format) const;
    void load(const std::string& placement);

    // Main thread: the SDK's events.
    void handle_initialization(bool failed, sdk::kestrel::InitializationError error, std::string_view message);
    void handle_load_failed(sdk::ShortText placement, sdk::kestrel::LoadError error, std::string_view message);
    void handle_show_failed(sdk::ShortText placement, sdk::kestrel::ShowError error, std::string_view message);
    void handle_show_complete(sdk::ShortText placement, sdk::kestrel::ShowCompletionState state);

    // Any thread: the SDK's listeners, each posts to a handler above.
    void on_initialization_complete() override;
    void on_initialization_failed(sdk::kestrel::InitializationError error, std::string_view message) override;
    void on_ads_ad_loaded(sdk::ShortText) override {}
    void on_ads_failed_to_load(sdk::ShortText placement, sdk::kestrel::LoadError error, std::string_view message) override;
    void on_show_failure(sdk::ShortText placement, sdk::kestrel::ShowError error, std::string_view message) override;
    void on_show_start(sdk::ShortText) override {}
    void on_show_click(sdk::ShortText) override {}
    void on_show_complete(sdk::ShortText placement, sdk::kestrel::ShowCompletionState state) override;
};

}  // namespace game
