#pragma once
// ADS_AppLovin_Manager: the AppLovin MAX adapter, in the interstitial chain with its
// rewarded-interstitial format and in the rewarded chain with its rewarded format. Both formats keep themselves loaded: a failed load is retried
// after 2, 4, 8, 16, 32 and then 64 seconds of scaled game time (a delayed named call, never
// cancelled); a dismissed or undisplayable advert is replaced at once. Only the rewarded
// format pays, on its revenue-paid event.
//
// Persistent (see persistent_manager.h). SDK events reach the handlers on the main thread.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "game/ads/ad_network.h"
#include "game/ads/reward_ledger.h"
#include "game/run_state.h"
#include "sdk/applovin.h"

namespace game {

class ADS_AppLovin_Manager : public engine::Component,
                             public AdNetwork,
                             private sdk::applovin::SdkListener,
                             private sdk::applovin::FormatListener {
public:
    static ADS_AppLovin_Manager* instance(engine::Engine& e) { return live_instance<ADS_AppLovin_Manager>(e); }

    std::string MaxSdkKey;
    std::string RewardedAdUnitId;
    std::string RewardedInterstitialAdUnitId;
    int32_t rewardedRetryAttempt = 0;
    int32_t rewardedInterstitialRetryAttempt = 0;

    void LoadRewardedAd();
    void LoadRewardedInterstitialAd();
    void Applovin_ShowRewardedAd();
    void Applovin_ShowRewardedInterstitialAd();

    ShowResult try_show(AdFormat format) override;
    void reload(AdFormat format) override;

    // Seconds before the retry that follows `failures` consecutive failed loads (1 or more).
    static float retry_delay(int32_t failures);

    static void describe(engine::TypeInfo<ADS_AppLovin_Manager>& t);

    struct FormatInfo;  // what tells the two formats apart (the .cpp's table)

protected:
    void on_create() override;
    void start() override;
    void on_destroy() override;

private:
    sdk::applovin::MaxSdk* sdk_ = nullptr;
    engine::ComponentHandle<ADS_AppLovin_Manager> self_;
    ViewsInTurn rewarded_views_;  // of the rewarded format, the one that pays: one payment per view

    const FormatInfo& info(sdk::applovin::Format format) const;
    void set_up(sdk::applovin::Format format);
    void load(sdk::applovin::Format format);

    // Main thread: the SDK's events.
    void handle_sdk_initialized();
    void handle_loaded(sdk::applovin::Format format);
    void handle_load_failed(sdk::applovin::Format format, sdk::applovin::ErrorInfo error);
    void handle_display_failed(sdk::applovin::Format format, sdk::applovin::ErrorInfo error);
    void handle_logged(sdk::applovin::Format format, const char* what);
    void handle_hidden(sdk::applovin::Format format);
    void handle_received_reward(sdk::applovin::Format format);
    void handle_revenue_paid(sdk::applovin::Format format);

    // Any thread: the SDK's listeners, each posts to the handler above.
    void on_sdk_initialized() override;
    void on_loaded(sdk::applovin::Format f, sdk::ShortText unit, sdk::applovin::AdInfo info) override;
    void on_load_failed(sdk::applovin::Format f, sdk::ShortText unit, sdk::applovin::ErrorInfo error) override;
    void on_display_failed(sdk::applovin::Format f, sdk::ShortText unit, sdk::applovin::ErrorInfo error,
                           sdk::applovin::AdInfo info) override;
    void on_displayed(sdk::applovin::Format f, sdk::ShortText unit, sdk::applovin::AdInfo info) override;
    void on_clicked(sdk::applovin::Format f, sdk::ShortText unit, sdk::applovin::AdInfo info) override;
    void on_hidden(sdk::applovin::Format f, sdk::ShortText unit, sdk::applovin::AdInfo info) override;
    void on_received_reward(sdk::applovin::Format f, sdk::ShortText unit, sdk::applovin::Reward reward,
                            sdk::applovin::AdInfo info) override;
    void on_revenue_paid(sdk::applovin::Format f, sdk::ShortText unit, sdk::applovin::AdInfo info) override;
};

}  // namespace game
