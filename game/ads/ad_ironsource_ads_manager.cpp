#include "game/ads/ad_ironsource_ads_manager.h"

#include <fmt/format.h>

#include "engine/app/app_services.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "game/ads/ad_fbads_manager.h"
#include "game/ads/aio_ads_manager.h"
#include "game/ads/persistent_manager.h"
#include "game/ads/sdk_events.h"
#include "sdk/platform.h"

namespace game {

namespace {

using sdk::ironsource::BannerPosition;
using sdk::ironsource::BannerSize;

constexpr float kPollSeconds = 10.0f;
constexpr uint64_t kRewardedView = 1;  // the SDK holds one rewarded video at a time

AIO_Ads_Manager* facade(engine::Engine& e) { return AIO_Ads_Manager::instance(e); }

}  // namespace

void AD_IronSourceAds_Manager::describe(engine::TypeInfo<AD_IronSourceAds_Manager>& t) {
    t.field("appKey", &AD_IronSourceAds_Manager::appKey)
        .operation("ShowInterstitial", &AD_IronSourceAds_Manager::ShowInterstitial)
        .operation("ShowRewardedVideo", &AD_IronSourceAds_Manager::ShowRewardedVideo)
        .operation("Show_Banner_ADS", &AD_IronSourceAds_Manager::Show_Banner_ADS)
        .operation("HideBanner_ADS", &AD_IronSourceAds_Manager::HideBanner_ADS)
        .operation("LoadInterstitial", &AD_IronSourceAds_Manager::LoadInterstitial);
}

// ---- lifecycle ----

void AD_IronSourceAds_Manager::on_create() {
    if (!claim_instance(*this)) return;
    self_ = handle<AD_IronSourceAds_Manager>();
    if (auto* p = sdk::platform(engine())) sdk_ = p->ironsource;
}

void AD_IronSourceAds_Manager::start() {
    if (sdk_) {
        sdk_->validate_integration();
        sdk_->init(appKey);
        sdk_->set_listener(this);
    }
    LoadInterstitial();
    start_routine(Interstitial_Poll());
}

void AD_IronSourceAds_Manager::on_destroy() {
    if (sdk_) sdk_->set_listener(nullptr);  // waits for a callback still running on this listener
    sdk_ = nullptr;
    release_instance(*this);
}

void AD_IronSourceAds_Manager::on_pause(bool paused) {
    if (sdk_ && is_instance(*this)) sdk_->on_application_pause(paused);
}

// Runs for as long as the adapter lives; offline it only waits.
engine::Routine AD_IronSourceAds_Manager::Interstitial_Poll() {
    for (;;) {
        co_await engine::wait_seconds(kPollSeconds);
        if (engine().app().online() && sdk_ && !sdk_->is_interstitial_ready()) LoadInterstitial();
    }
}

// ---- requests ----

void AD_IronSourceAds_Manager::LoadInterstitial() {
    if (sdk_) sdk_->load_interstitial();
}

void AD_IronSourceAds_Manager::ShowInterstitial() {
    if (sdk_ && sdk_->is_interstitial_ready()) {
        sdk_->show_interstitial();
        return;
    }
    LoadInterstitial();
    if (auto* next = AD_FBAds_Manager::instance(engine())) next->ShowInterstitial();
}

bool AD_IronSourceAds_Manager::IsRewardVideoAvailable() { return sdk_ && sdk_->is_rewarded_video_available(); }

// Offline the request ends here, silently. No load is asked for: the SDK loads by itself.
void AD_IronSourceAds_Manager::ShowRewardedVideo() {
    if (!engine().app().online()) return;
    if (IsRewardVideoAvailable()) {
        sdk_->show_rewarded_video();
        rewarded_views_.shown(kRewardedView);
        return;
    }
    if (auto* next = AD_FBAds_Manager::instance(engine())) next->ShowRewardedVideo();
}

void AD_IronSourceAds_Manager::Show_Banner_ADS() {
    if (sdk_) {
        sdk_->load_banner(BannerSize::Banner, BannerPosition::Bottom);
        sdk_->display_banner();
    }
    if (engine().app().online())
        if (auto* f = facade(engine())) f->Show_Baanner_Canvas_Object();
}

void AD_IronSourceAds_Manager::HideBanner_ADS() {
    if (sdk_) sdk_->hide_banner();
}

// ---- SDK events, on the main thread ----

void AD_IronSourceAds_Manager::handle_rewarded() {
    HAULER_ASSERT_MAIN_THREAD(engine());
    if (!rewarded_views_.take(kRewardedView)) {
        engine::log_line("ironSource: a second reward for one rewarded view is ignored");
        return;
    }
    if (auto* f = facade(engine())) {
        f->AIO_RWD_VIDEO_SUCCESS();
        f->BT_Show_App_Promotion();
    }
}

void AD_IronSourceAds_Manager::handle_rewarded_show_failed(sdk::ironsource::Error error) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    rewarded_views_.take(kRewardedView);  // nothing was on screen, so nothing can finish
    engine::log_line(fmt::format("kestrel-script: I got RewardedVideoAdShowFailedEvent, code :  {}, description : {}",
                                 error.number(), error.description()));
}

void AD_IronSourceAds_Manager::handle_rewarded_clicked(sdk::ShortText reward_name) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    engine::log_line(fmt::format("kestrel-script: I got RewardedVideoAdClickedEvent, name = {}", reward_name.view()));
}

void AD_IronSourceAds_Manager::handle_interstitial_closed() {
    HAULER_ASSERT_MAIN_THREAD(engine());
    if (auto* f = facade(engine())) f->BT_Show_App_Promotion();
}

// ---- SDK callbacks, any thread ----

void AD_IronSourceAds_Manager::on_rewarded_video_rewarded(sdk::ironsource::Placement) {
    post_to_main_thread(self_, [](AD_IronSourceAds_Manager& a) { a.handle_rewarded(); });
}
void AD_IronSourceAds_Manager::on_rewarded_video_show_failed(sdk::ironsource::Error e) {
    post_to_main_thread(self_, [e](AD_IronSourceAds_Manager& a) { a.handle_rewarded_show_failed(e); });
}
void AD_IronSourceAds_Manager::on_rewarded_video_clicked(sdk::ironsource::Placement p) {
    post_to_main_thread(self_, [name = p.reward_name](AD_IronSourceAds_Manager& a) { a.handle_rewarded_clicked(name); });
}
void AD_IronSourceAds_Manager::on_interstitial_closed() {
    post_to_main_thread(self_, [](AD_IronSourceAds_Manager& a) { a.handle_interstitial_closed(); });
}

}  // namespace game
