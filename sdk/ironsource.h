#pragma once
// The ironSource mediation SDK as the game uses it: one interstitial, one rewarded video and one
// banner, kept by the SDK itself (there are no advert objects). Rewarded videos load by
// themselves; the game only asks whether one is available.
//
// Threading: call every operation on the main thread. Listener callbacks may arrive on any
// thread (see sdk_types.h): post them to the main thread before acting on them.
#include <string_view>

#include "sdk/sdk_types.h"

namespace sdk::ironsource {

enum class ErrorCode : int {
    NoAdsToShow = 509,
    NoInternetConnection = 520,
    PlacementCapped = 524,
    LoadNoFill = 606,
    LoadTimeout = 1037,
    ShowFailed = 1038,
};

struct Error {
    ErrorCode code = ErrorCode::ShowFailed;
    int number() const { return static_cast<int>(code); }
    std::string_view description() const;
};
bool parse_error_code(int code, ErrorCode& out);

struct Placement {
    ShortText placement_name;
    ShortText reward_name;
    int reward_amount = 0;
};

enum class BannerSize { Banner, Large, Rectangle, Smart };
enum class BannerPosition { Top, Bottom };

class Listener {
public:
    virtual ~Listener() = default;
    virtual void on_rewarded_video_rewarded(Placement placement) = 0;
    virtual void on_rewarded_video_show_failed(Error error) = 0;
    virtual void on_rewarded_video_clicked(Placement placement) = 0;
    virtual void on_rewarded_video_closed() = 0;  // after the reward, if there is one
    virtual void on_interstitial_closed() = 0;
};

class IronSource {
public:
    virtual ~IronSource() = default;

    virtual void validate_integration() = 0;
    virtual void init(std::string_view app_key) = 0;
    // The four events (null: unsubscribe). Waits for a running callback.
    virtual void set_listener(Listener* listener) = 0;

    virtual void load_interstitial() = 0;
    virtual bool is_interstitial_ready() const = 0;
    virtual void show_interstitial() = 0;

    virtual bool is_rewarded_video_available() const = 0;
    virtual void show_rewarded_video() = 0;

    virtual void load_banner(BannerSize size, BannerPosition position) = 0;
    virtual void display_banner() = 0;
    virtual void hide_banner() = 0;

    // The app's pause state (true when paused).
    virtual void on_application_pause(bool paused) = 0;
};

}  // namespace sdk::ironsource
