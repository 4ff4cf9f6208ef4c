#pragma once
// AD_FBAds_Manager: the Audience Network adapter, in the banner, interstitial and rewarded chains
// (ad_chains.h); a banner that fails to load is passed on. Each advert object serves once: after a show or a
// close it is disposed and a fresh one is created and loaded. Without internet a rewarded
// request ends here.
//
// Persistent (see persistent_manager.h). SDK events reach the handlers on the main thread.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "game/ads/ad_network.h"
#include "game/ads/reward_ledger.h"
#include "game/run_state.h"
#include "sdk/audience.h"

namespace game {

class AD_FBAds_Manager : public engine::Component, public AdNetwork, private sdk::audience::Listener {
public:
    static AD_FBAds_Manager* instance(engine::Engine& e) { return live_instance<AD_FBAds_Manager>(e); }

    std::string Bannerid;
    std::string Interstitialid;
    std::string Rewardvideoid;

    sdk::AdId adView;
    sdk::AdId interstitialAd;
    sdk::AdId rewardedVideoAd;
    bool isInterstitialLoaded = false;
    bool isLoaded = false;   // the current rewarded video has loaded and was not shown
    bool didClose = false;   // the current rewarded video was closed normally

    void Show_Banner_ADS();
    void HideBanner_ADS();
    void ShowInterstitial();
    void ShowRewardedVideo();
    void LoadInterstitial();
    void LoadBanner();
    void LoadRewardedVideo();

    ShowResult try_show(AdFormat format) override;
    void reload(AdFormat format) override;

    static void describe(engine::TypeInfo<AD_FBAds_Manager>& t);

protected:
    void on_create() override;
    void start() override;
    void on_destroy() override;

private:
    enum class Event {
        BannerLoaded, BannerImpression, BannerClicked,
        InterstitialLoaded, InterstitialImpression, InterstitialClicked, InterstitialClosed,
        RewardedLoaded, RewardedImpression, RewardedClicked, RewardedValidated, RewardedNotValidated,
        RewardedClosed, RewardedComplete, RewardedActivityDestroyed,
    };
    enum class Failure { Banner, Interstitial, Rewarded };

    sdk::audience::AudienceNetwork* sdk_ = nullptr;
    engine::ComponentHandle<AD_FBAds_Manager> self_;
    RewardLedger rewarded_views_;      // shown rewarded videos not paid yet: one payment per view
    std::vector<sdk::AdId> live_ads_;  // created and not disposed: this adapter is their listener

    sdk::AdId create(sdk::AdId id);  // registers, listens, loads
    void dispose(sdk::AdId id);

    // Main thread: the SDK's events.
    void handle_event(Event event, sdk::AdId ad);
    void handle_failed(Failure what, std::string_view error);

    // Any thread: sdk::audience::Listener, each posts to a handler above.
    void post(Event event, sdk::AdId ad);
    void post_failure(Failure what, std::string_view error);
    void on_banner_loaded(sdk::AdId ad) override { post(Event::BannerLoaded, ad); }
    void on_banner_failed(sdk::AdId, std::string_view e) override { post_failure(Failure::Banner, e); }
    void on_banner_impression(sdk::AdId ad) override { post(Event::BannerImpression, ad); }
    void on_banner_clicked(sdk::AdId ad) override { post(Event::BannerClicked, ad); }
    void on_interstitial_loaded(sdk::AdId ad) override { post(Event::InterstitialLoaded, ad); }
    void on_interstitial_failed(sdk::AdId, std::string_view e) override { post_failure(Failure::Interstitial, e); }
    void on_interstitial_impression(sdk::AdId ad) override { post(Event::InterstitialImpression, ad); }
    void on_interstitial_clicked(sdk::AdId ad) override { post(Event::InterstitialClicked, ad); }
    void on_interstitial_closed(sdk::AdId ad) override { post(Event::InterstitialClosed, ad); }
    void on_rewarded_loaded(sdk::AdId ad) override { post(Event::RewardedLoaded, ad); }
    void on_rewarded_failed(sdk::AdId, std::string_view e) override { post_failure(Failure::Rewarded, e); }
    void on_rewarded_impression(sdk::AdId ad) override { post(Event::RewardedImpression, ad); }
    void on_rewarded_clicked(sdk::AdId ad) override { post(Event::RewardedClicked, ad); }
    void on_rewarded_server_validation_succeeded(sdk::AdId ad) override { post(Event::RewardedValidated, ad); }
    void on_rewarded_server_validation_failed(sdk::AdId ad) override { post(Event::RewardedNotValidated, ad); }
    void on_rewarded_closed(sdk::AdId ad) override { post(Event::RewardedClosed, ad); }
    void on_rewarded_complete(sdk::AdId ad) override { post(Event::RewardedComplete, ad); }
    void on_rewarded_activity_destroyed(sdk::AdId ad) override { post(Event::RewardedActivityDestroyed, ad); }
};

}  // namespace game
