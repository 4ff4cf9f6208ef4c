#pragma once
// AD_GoogleAds_Manager: the AdMob adapter, first step of every chain (ad_chains.h). It serves
// banners, interstitials and rewarded videos; a banner that fails to load is passed on. It alone
// shows app-open adverts: when the player comes back to the app, if the held advert is younger
// than 4 hours and no full-screen advert is on screen or has just closed (full_screen_adverts.h).
//
// Persistent (see persistent_manager.h). SDK events reach the handlers on the main thread
// (sdk_events.h). Times: `currentTime` is seconds of game time; `loadTime` is UTC seconds.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "game/ads/ad_network.h"
#include "game/ads/reward_ledger.h"
#include "game/run_state.h"
#include "sdk/admob.h"

namespace game {

class AD_GoogleAds_Manager : public engine::Component, public AdNetwork, private sdk::admob::Listener {
public:
    static AD_GoogleAds_Manager* instance(engine::Engine& e) { return live_instance<AD_GoogleAds_Manager>(e); }

    // Configuration (the defaults are the SDK maker's public sample units).
    std::string adUnitId_Banner = "ca-app-pub-3940256099942544/6300978111";
    std::string adUnitId_INST = "ca-app-pub-3940256099942544/1033173712";
    std::string adUnitId_RWD_Video = "ca-app-pub-3940256099942544/5224354917";
    std::string adUnitId_AppOpen = "ca-app-pub-3940256099942544/3419835294";
    std::string testDeviceId;  // 32 hexadecimal digits, next to "SIMULATOR" in the test devices

    sdk::AdId bannerView;
    sdk::AdId interstitialAd;
    sdk::AdId rewardedAd;
    bool IS_Banner_Loaded = false;
    bool IS_Video_Loaded = false;
    float currentTime = 0.0f;
    bool interClose = false;   // a full-screen advert has just closed: skip the next app-open advert
    bool rewardClose = false;  // a rewarded video has just finished: skip the next app-open advert
    sdk::AdId ad;              // the held app-open advert
    bool isShowingAd = false;
    int64_t loadTime = kNeverLoaded;

    static constexpr int64_t kNeverLoaded = -62135596800;  // 0001-01-01T00:00:00Z in UTC seconds

    void Show_Banner_ADS();
    void ShowInterstitialAd();
    void ShowRewardedAd();
    void Hide_Banner_ADS();
    void DestroyBannerAd();
    void DestroyInterstitialAd();
    void RequestBannerAd();
    void FAil_TO_NextBanner_Show();
    void RequestAndLoadInterstitialAd();
    void RequestAndLoadRewardedAd();
    void Call_For_Ads_Preload();
    void Get_Reward_Success();
    void LoadAd();
    bool CanShowAds();
    void ShowAdIfAvailable();
    bool IsAdAvailable();

    ShowResult try_show(AdFormat format) override;
    void reload(AdFormat format) override;

    static void describe(engine::TypeInfo<AD_GoogleAds_Manager>& t);

protected:
    void on_create() override;
    void start() override;
    void on_focus(bool has_focus) override;
    void on_destroy() override;

private:
    sdk::admob::MobileAds* sdk_ = nullptr;
    engine::ComponentHandle<AD_GoogleAds_Manager> self_;
    RewardLedger rewarded_views_;  // shown rewarded adverts not paid yet: one payment per view
    // Interstitials shown and not closed yet. A later request may replace the one on screen, and
    // its close still counts.
    RewardLedger shown_interstitials_;
    sdk::AdId shown_app_open_;

    engine::Routine Preload();
    engine::Routine DelayShowOpenAds();
    void Banner_Load_Sucess();
    double hours_since_load() const;

    // Main thread: the SDK's events.
    void handle_banner_loaded(sdk::AdId banner);
    void handle_banner_load_failed(sdk::AdId banner);
    void handle_interstitial_closed(sdk::AdId interstitial);
    void handle_rewarded_loaded(sdk::AdId rewarded, bool loaded);
    void handle_rewarded_closed(sdk::AdId rewarded);
    void handle_earned_reward(sdk::AdId rewarded);
    void handle_app_open_loaded(sdk::AdId app_open, sdk::admob::AdError error, bool failed);
    void handle_app_open_dismissed(sdk::AdId app_open);
    void handle_app_open_failed_to_present(sdk::AdId app_open, sdk::admob::AdError error);
    void handle_app_open_presented(sdk::AdId app_open);
    void handle_app_open_impression(sdk::AdId app_open);
    void handle_app_open_paid(sdk::AdId app_open, sdk::admob::AdValue value);

    // Any thread: sdk::admob::Listener, each posts to the handler above.
    void on_initialization_complete() override;
    void on_banner_loaded(sdk::AdId banner) override;
    void on_banner_load_failed(sdk::AdId banner, sdk::admob::AdError error) override;
    void on_interstitial_closed(sdk::AdId interstitial) override;
    void on_rewarded_loaded(sdk::AdId rewarded) override;
    void on_rewarded_load_failed(sdk::AdId rewarded, sdk::admob::AdError error) override;
    void on_rewarded_closed(sdk::AdId rewarded) override;
    void on_rewarded_earned_reward(sdk::AdId rewarded, sdk::admob::Reward reward) override;
    void on_app_open_loaded(sdk::AdId app_open) override;
    void on_app_open_load_failed(sdk::admob::AdError error) override;
    void on_app_open_dismissed(sdk::AdId app_open) override;
    void on_app_open_failed_to_present(sdk::AdId app_open, sdk::admob::AdError error) override;
    void on_app_open_presented(sdk::AdId app_open) override;
    void on_app_open_impression(sdk::AdId app_open) override;
    void on_app_open_paid(sdk::AdId app_open, sdk::admob::AdValue value) override;
};

}  // namespace game
