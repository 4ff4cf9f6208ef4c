/*
 * Runs two advert formats through one set of methods, with a two-row table supplying what differs
 * between them. Start-up goes from claiming the instance, through SDK initialisation, to
 * subscribing and loading each format. From then on the SDK callbacks only post, and the handlers
 * do the work on the main thread, where the retry counters, the view ledger and the full-screen
 * record are kept. A successful show is entered in that record, and the hidden or display-failed
 * handler takes it out again and loads the next advert.
 */
#include "game/ads/ads_applovin_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/runtime/main_thread.h"
#include "game/ads/ad_chains.h"
#include "game/ads/aio_ads_manager.h"
#include "game/ads/full_screen_adverts.h"
#include "game/ads/persistent_manager.h"
#include "game/ads/sdk_events.h"
#include "sdk/platform.h"

namespace game {

using sdk::applovin::ErrorInfo;
using sdk::applovin::Format;

// The two formats are one family; this is all that tells them apart.
struct ADS_AppLovin_Manager::FormatInfo {
    Format format;
    // Pointers to members, not values: the table is constant, while the ids and counters stay in
    // the component and are reached as this->*f.ad_unit.
    std::string ADS_AppLovin_Manager::*ad_unit;
    int32_t ADS_AppLovin_Manager::*retry_attempt;
    // Must equal an operation name registered in describe, because the retry passes this string to
    // invoke.
    const char* load_operation;  // also the name of the delayed retry call
    const char* prefix;          // of every log line
    AdFormat serves;             // the chain it stands in
    bool pays_on_revenue;        // else the revenue-paid event brings up a promotion panel
};

namespace {

constexpr int32_t kMaxBackoffExponent = 6;  // retries wait at most 2^6 = 64 seconds

// Row order matters: info() takes row 0 for Rewarded and row 1 for anything else. Each row serves
// a different chain, so try_show can stop at its first match.
const ADS_AppLovin_Manager::FormatInfo kFormats[] = {
    {Format::Rewarded, &ADS_AppLovin_Manager::RewardedAdUnitId, &ADS_AppLovin_Manager::rewardedRetryAttempt,
     "LoadRewardedAd", "Rewarded ad", AdFormat::Rewarded, true},
    {Format::RewardedInterstitial, &ADS_AppLovin_Manager::RewardedInterstitialAdUnitId,
     &ADS_AppLovin_Manager::rewardedInterstitialRetryAttempt, "LoadRewardedInterstitialAd",
     "Rewarded interstitial ad", AdFormat::Interstitial, false},
};


AIO_Ads_Manager* facade(engine::Engine& e) { return AIO_Ads_Manager::instance(e); }

}  // namespace

void ADS_AppLovin_Manager::describe(engine::TypeInfo<ADS_AppLovin_Manager>& t) {
    t.field("MaxSdkKey", &ADS_AppLovin_Manager::MaxSdkKey)
        .field("RewardedAdUnitId", &ADS_AppLovin_Manager::RewardedAdUnitId)
        .field("RewardedInterstitialAdUnitId", &ADS_AppLovin_Manager::RewardedInterstitialAdUnitId)
        .field("rewardedRetryAttempt", &ADS_AppLovin_Manager::rewardedRetryAttempt)
        .field("rewardedInterstitialRetryAttempt", &ADS_AppLovin_Manager::rewardedInterstitialRetryAttempt)
        .operation("LoadRewardedAd", &ADS_AppLovin_Manager::LoadRewardedAd)
        .operation("LoadRewardedInterstitialAd", &ADS_AppLovin_Manager::LoadRewardedInterstitialAd)
        .operation("Applovin_ShowRewardedAd", &ADS_AppLovin_Manager::Applovin_ShowRewardedAd)
        .operation("Applovin_ShowRewardedInterstitialAd", &ADS_AppLovin_Manager::Applovin_ShowRewardedInterstitialAd);
}

// The clamp comes before the shift, so a large count cannot shift out of range: 3 failures give 1
// << 3 = 8 seconds, while 9 are cut to 6 and give 64.
float ADS_AppLovin_Manager::retry_delay(int32_t failures) {
    const int32_t exponent = std::clamp(failures, 0, kMaxBackoffExponent);
    return static_cast<float>(1 << exponent);
}

const ADS_AppLovin_Manager::FormatInfo& ADS_AppLovin_Manager::info(Format format) const {
    return format == Format::Rewarded ? kFormats[0] : kFormats[1];
}

// ---- lifecycle ----

void ADS_AppLovin_Manager::on_create() {
    // Without the claim sdk_ stays null, so start() returns early and this copy never subscribes
    // to the SDK.
    if (!claim_instance(*this)) return;
    // Set before start() subscribes, since every SDK callback posts through this handle.
    self_ = handle<ADS_AppLovin_Manager>();
    if (auto* p = sdk::platform(engine())) sdk_ = p->applovin;
}

void ADS_AppLovin_Manager::start() {
    if (!sdk_) return;
    // The listener goes in before initialisation begins, so the initialised event cannot arrive
    // with nobody to hear it; the first loads depend on that event.
    sdk_->subscribe_sdk_initialized(this);
    sdk_->set_sdk_key(MaxSdkKey);
    sdk_->initialize_sdk();
}

void ADS_AppLovin_Manager::on_destroy() {
    if (sdk_) {
        // Each waits for a callback still running on this listener.
        sdk_->subscribe_sdk_initialized(nullptr);
        for (const auto& f : kFormats) sdk_->subscribe(f.format, nullptr);
        // With the pointer cleared, a later load does nothing and try_show answers NotReady.
        sdk_ = nullptr;
    }
    // Asked while this object still holds the instance, so it must come before the release below;
    // a copy that never held it has no views to forget.
    if (is_instance(*this)) full_screen_adverts(engine()).forget(*this);
    release_instance(*this);
}

// Subscribes first, so the outcome of this first load reaches the handlers that reset or schedule
// the retry.
void ADS_AppLovin_Manager::set_up(Format format) {
    if (sdk_) sdk_->subscribe(format, this);
    load(format);
}

// ---- load and show ----

void ADS_AppLovin_Manager::load(Format format) {
    if (sdk_) sdk_->load(format, this->*info(format).ad_unit);
}

void ADS_AppLovin_Manager::LoadRewardedAd() { load(Format::Rewarded); }
void ADS_AppLovin_Manager::LoadRewardedInterstitialAd() { load(Format::RewardedInterstitial); }

// Nothing is recorded unless the SDK has an advert ready, so a NotReady answer leaves no view to
// close. Banner matches no row and falls through to the last return.
ShowResult ADS_AppLovin_Manager::try_show(AdFormat served) {
    for (const auto& f : kFormats) {
        if (f.serves != served) continue;
        if (!sdk_ || !sdk_->is_ready(f.format, this->*f.ad_unit)) return ShowResult::NotReady;
        sdk_->show(f.format, this->*f.ad_unit);
        // Opens one payment turn for this view; handle_revenue_paid must take it before it pays.
        if (f.pays_on_revenue) rewarded_views_.shown();
        full_screen_adverts(engine()).opened(*this, served);
        return ShowResult::Shown;
    }
    return ShowResult::NotReady;
}

// Leaves the retry count alone; a format with no row, such as Banner, loads nothing.
void ADS_AppLovin_Manager::reload(AdFormat served) {
    for (const auto& f : kFormats)
        if (f.serves == served) load(f.format);
}

void ADS_AppLovin_Manager::Applovin_ShowRewardedAd() { show_advert_from(engine(), AdFormat::Rewarded, *this); }
void ADS_AppLovin_Manager::Applovin_ShowRewardedInterstitialAd() {
    show_advert_from(engine(), AdFormat::Interstitial, *this);
}

// ---- SDK events, on the main thread ----

void ADS_AppLovin_Manager::handle_sdk_initialized() {
    HAULER_ASSERT_MAIN_THREAD(engine());
    engine::log_line("MAX SDK Initialized");
    set_up(Format::Rewarded);
    set_up(Format::RewardedInterstitial);
}

void ADS_AppLovin_Manager::handle_loaded(Format format) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    const FormatInfo& f = info(format);
    engine::log_line(fmt::format("{} loaded", f.prefix));
    // Ends the run of failures, so the next failed load waits 2 seconds again, not the longer
    // delay reached before.
    this->*f.retry_attempt = 0;
}

// No limit on retries; a scheduled retry still runs if a load succeeds by another path first.
void ADS_AppLovin_Manager::handle_load_failed(Format format, ErrorInfo error) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    const FormatInfo& f = info(format);
    int32_t& attempt = this->*f.retry_attempt;
    // Counted before the delay is worked out, so the first failure waits 2 seconds, not 1. The
    // guard stops the counter at its maximum, where one more step would overflow.
    if (attempt < INT32_MAX) ++attempt;
    const float delay = retry_delay(attempt);
    engine::log_line(fmt::format("{} failed to load with error code: {}", f.prefix,
                                 sdk::applovin::error_code_name(error.code)));
    invoke(f.load_operation, delay);
}

void ADS_AppLovin_Manager::handle_display_failed(Format format, ErrorInfo error) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    engine::log_line(fmt::format("{} failed to display with error code: {}", info(format).prefix,
                                 sdk::applovin::error_code_name(error.code)));
    if (info(format).pays_on_revenue) rewarded_views_.closed();  // nothing was on screen, so nothing can finish
    // The view was recorded when show was called, so it has to be removed here too, or it would
    // keep the app-open advert away.
    full_screen_adverts(engine()).closed(*this, info(format).serves);
    load(format);
}

// The text pointer is kept until the posted call runs, so pass only string literals or text that
// lives as long.
void ADS_AppLovin_Manager::handle_logged(Format format, const char* what) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    engine::log_line(fmt::format("{} {}", info(format).prefix, what));
}

void ADS_AppLovin_Manager::handle_hidden(Format format) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    engine::log_line(fmt::format("{} dismissed", info(format).prefix));
    if (info(format).pays_on_revenue) rewarded_views_.closed();
    full_screen_adverts(engine()).closed(*this, info(format).serves);
    load(format);
}

// Pays nothing: it only brings up a promotion panel. The payment for a rewarded video waits for
// the revenue-paid event.
void ADS_AppLovin_Manager::handle_received_reward(Format format) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    engine::log_line(fmt::format("{} received reward", info(format).prefix));
    if (auto* fa = facade(engine())) fa->BT_Show_App_Promotion();
}

void ADS_AppLovin_Manager::handle_revenue_paid(Format format) {
    HAULER_ASSERT_MAIN_THREAD(engine());
    const FormatInfo& f = info(format);
    engine::log_line(fmt::format("{} revenue paid", f.prefix));
    if (!f.pays_on_revenue) {
        if (auto* fa = facade(engine())) fa->BT_Show_App_Promotion();
        return;
    }
    // Each shown view gives one turn, so a repeated event finds none left and is logged without
    // paying.
    if (!rewarded_views_.take()) {
        engine::log_line("AppLovin MAX: a second reward for one rewarded view is ignored");
        return;
    }
    if (auto* fa = facade(engine())) fa->AIO_RWD_VIDEO_SUCCESS();
}

// ---- SDK callbacks, any thread ----

void ADS_AppLovin_Manager::on_sdk_initialized() {
    // The lambda receives the component as an argument and does not capture this, because the
    // component may be destroyed between the callback and the posted call.
    post_to_main_thread(self_, [](ADS_AppLovin_Manager& a) { a.handle_sdk_initialized(); });
}
void ADS_AppLovin_Manager::on_loaded(Format f, sdk::ShortText, sdk::applovin::AdInfo) {
    post_to_main_thread(self_, [f](ADS_AppLovin_Manager& a) { a.handle_loaded(f); });
}
void ADS_AppLovin_Manager::on_load_failed(Format f, sdk::ShortText, ErrorInfo e) {
    // The format and error are captured by value, as the handler runs after this callback's
    // arguments may be gone.
    post_to_main_thread(self_, [f, e](ADS_AppLovin_Manager& a) { a.handle_load_failed(f, e); });
}
void ADS_AppLovin_Manager::on_display_failed(Format f, sdk::ShortText, ErrorInfo e, sdk::applovin::AdInfo) {
    post_to_main_thread(self_, [f, e](ADS_AppLovin_Manager& a) { a.handle_display_failed(f, e); });
}
void ADS_AppLovin_Manager::on_displayed(Format f, sdk::ShortText, sdk::applovin::AdInfo) {
    post_to_main_thread(self_, [f](ADS_AppLovin_Manager& a) { a.handle_logged(f, "displayed"); });
}
void ADS_AppLovin_Manager::on_clicked(Format f, sdk::ShortText, sdk::applovin::AdInfo) {
    post_to_main_thread(self_, [f](ADS_AppLovin_Manager& a) { a.handle_logged(f, "clicked"); });
}
void ADS_AppLovin_Manager::on_hidden(Format f, sdk::ShortText, sdk::applovin::AdInfo) {
    post_to_main_thread(self_, [f](ADS_AppLovin_Manager& a) { a.handle_hidden(f); });
}
void ADS_AppLovin_Manager::on_received_reward(Format f, sdk::ShortText, sdk::applovin::Reward, sdk::applovin::AdInfo) {
    post_to_main_thread(self_, [f](ADS_AppLovin_Manager& a) { a.handle_received_reward(f); });
}
void ADS_AppLovin_Manager::on_revenue_paid(Format f, sdk::ShortText, sdk::applovin::AdInfo) {
    post_to_main_thread(self_, [f](ADS_AppLovin_Manager& a) { a.handle_revenue_paid(f); });
}

}  // namespace game
