#pragma once
// The AdMob SDK as the game uses it: banner views, interstitials, rewarded adverts and app-open
// adverts, each an advert object named by an AdId.
//
// Threading: call every operation on the main thread. Listener callbacks may arrive on any
// thread (see sdk_types.h): post them to the main thread before acting on them.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "sdk/sdk_types.h"

namespace sdk::admob {

enum class ErrorCode : int {
    InternalError = 0,
    InvalidRequest = 1,
    NetworkError = 2,
    NoFill = 3,
    AppIdMissing = 8,
    AdAlreadyUsed = 19,    // show of an advert that was shown before
    AdNotReady = 20,       // show of an advert that has not loaded
};

struct AdError {
    ErrorCode code = ErrorCode::InternalError;
    // The error's message text (constant, from the SDK's table).
    std::string_view message() const;
};
// False for a number that is no error code of this SDK.
bool parse_error_code(int code, ErrorCode& out);

enum class AdSize { Banner, SmartBanner };
enum class AdPosition { Top, Bottom };
enum class ScreenOrientation { Portrait, Landscape };
enum class TagForChildDirectedTreatment : int { Unspecified = -1, False = 0, True = 1 };

struct RequestConfiguration {
    TagForChildDirectedTreatment tag_for_child_directed_treatment = TagForChildDirectedTreatment::Unspecified;
    std::vector<std::string> test_device_ids;
};

struct AdRequest {
    std::vector<std::string> keywords;
};

struct Reward {
    ShortText type;
    double amount = 0.0;
};

// A paid event's value: `value` in micros of `currency_code`.
struct AdValue {
    BasicShortText<7> currency_code;
    int64_t value = 0;
};

class Listener {
public:
    virtual ~Listener() = default;
    // The completion handler of initialize().
    virtual void on_initialization_complete() = 0;

    // Banner view events.
    virtual void on_banner_loaded(AdId banner) = 0;
    virtual void on_banner_load_failed(AdId banner, AdError error) = 0;

    // Interstitial events.
    virtual void on_interstitial_closed(AdId interstitial) = 0;

    // Rewarded advert events.
    virtual void on_rewarded_loaded(AdId rewarded) = 0;
    virtual void on_rewarded_load_failed(AdId rewarded, AdError error) = 0;
    virtual void on_rewarded_closed(AdId rewarded) = 0;
    virtual void on_rewarded_earned_reward(AdId rewarded, Reward reward) = 0;

    // App-open adverts: the completion of load_app_open (an advert, or an error and no advert),
    // then the events of a shown app-open advert.
    virtual void on_app_open_loaded(AdId app_open) = 0;
    virtual void on_app_open_load_failed(AdError error) = 0;
    virtual void on_app_open_dismissed(AdId app_open) = 0;
    virtual void on_app_open_failed_to_present(AdId app_open, AdError error) = 0;
    virtual void on_app_open_presented(AdId app_open) = 0;
    virtual void on_app_open_impression(AdId app_open) = 0;
    virtual void on_app_open_paid(AdId app_open, AdValue value) = 0;
};

class MobileAds {
public:
    virtual ~MobileAds() = default;

    // Receives every event of every advert of this SDK (null: none). Waits for a running callback.
    virtual void set_listener(Listener* listener) = 0;

    virtual void set_ios_app_pause_on_background(bool pause) = 0;
    virtual void set_request_configuration(const RequestConfiguration& config) = 0;
    // Completes with Listener::on_initialization_complete.
    virtual void initialize() = 0;
    // Runs `action` on the main thread in the next frame (from any thread).
    virtual void run_on_main_thread(engine::MainThreadCall action) = 0;

    // Banner views. A loaded view is on screen until hidden; show brings a hidden one back.
    virtual AdId create_banner_view(std::string_view ad_unit_id, AdSize size, AdPosition position) = 0;
    virtual void load_banner(AdId banner, const AdRequest& request) = 0;
    virtual void show_banner(AdId banner) = 0;
    virtual void hide_banner(AdId banner) = 0;
    virtual void destroy_banner(AdId banner) = 0;

    // Interstitials.
    virtual AdId create_interstitial(std::string_view ad_unit_id) = 0;
    virtual void load_interstitial(AdId interstitial, const AdRequest& request) = 0;
    virtual bool is_interstitial_loaded(AdId interstitial) const = 0;
    virtual void show_interstitial(AdId interstitial) = 0;
    virtual void destroy_interstitial(AdId interstitial) = 0;

    // Rewarded adverts.
    virtual AdId create_rewarded(std::string_view ad_unit_id) = 0;
    virtual void load_rewarded(AdId rewarded, const AdRequest& request) = 0;
    virtual void show_rewarded(AdId rewarded) = 0;

    // App-open adverts: the advert comes with on_app_open_loaded (or on_app_open_load_failed).
    virtual void load_app_open(std::string_view ad_unit_id, ScreenOrientation orientation, const AdRequest& request) = 0;
    virtual void show_app_open(AdId app_open) = 0;
};

}  // namespace sdk::admob
