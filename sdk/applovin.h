#pragma once
// The AppLovin MAX SDK as the game uses it: the rewarded and rewarded-interstitial formats,
// each addressed by its ad unit.
//
// Threading: call every operation on the main thread. Listener callbacks may arrive on any
// thread (see sdk_types.h): post them to the main thread before acting on them.
#include <string_view>

#include "sdk/sdk_types.h"

namespace sdk::applovin {

enum class ErrorCode : int {
    Unspecified = -1,
    NoFill = 204,
    AdLoadFailed = -5001,
    AdDisplayFailed = -4205,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
};

struct ErrorInfo {
    ErrorCode code = ErrorCode::Unspecified;
    std::string_view message() const;
};
// The name of an error code ("NoFill", "NetworkTimeout", ...).
std::string_view error_code_name(ErrorCode code);
bool parse_error_code(int code, ErrorCode& out);

enum class Format { Rewarded, RewardedInterstitial };

struct AdInfo {
    ShortText ad_unit_identifier;
    ShortText network_name;
    double revenue = 0.0;
};

struct Reward {
    ShortText label;
    int amount = 0;
};

class SdkListener {
public:
    virtual ~SdkListener() = default;
    virtual void on_sdk_initialized() = 0;
};

// The eight events of one format; `format` says which.
class FormatListener {
public:
    virtual ~FormatListener() = default;
    virtual void on_loaded(Format format, ShortText ad_unit, AdInfo info) = 0;
    virtual void on_load_failed(Format format, ShortText ad_unit, ErrorInfo error) = 0;
    virtual void on_display_failed(Format format, ShortText ad_unit, ErrorInfo error, AdInfo info) = 0;
    virtual void on_displayed(Format format, ShortText ad_unit, AdInfo info) = 0;
    virtual void on_clicked(Format format, ShortText ad_unit, AdInfo info) = 0;
    virtual void on_hidden(Format format, ShortText ad_unit, AdInfo info) = 0;
    virtual void on_received_reward(Format format, ShortText ad_unit, Reward reward, AdInfo info) = 0;
    virtual void on_revenue_paid(Format format, ShortText ad_unit, AdInfo info) = 0;
};

class MaxSdk {
public:
    virtual ~MaxSdk() = default;

    // The SDK-initialised event (null: unsubscribe). Waits for a running callback.
    virtual void subscribe_sdk_initialized(SdkListener* listener) = 0;
    virtual void set_sdk_key(std::string_view key) = 0;
    virtual void initialize_sdk() = 0;

    // The events of one format (null: unsubscribe). Events of a format nobody subscribed to
    // are dropped. Waits for a running callback.
    virtual void subscribe(Format format, FormatListener* listener) = 0;
    virtual void load(Format format, std::string_view ad_unit) = 0;
    virtual bool is_ready(Format format, std::string_view ad_unit) const = 0;
    virtual void show(Format format, std::string_view ad_unit) = 0;
};

}  // namespace sdk::applovin
