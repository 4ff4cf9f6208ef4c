#pragma once
// The Audience Network SDK as the game uses it: banner views, interstitials and rewarded videos,
// each an advert object named by an AdId that is used once and then disposed.
//
// Threading: call every operation on the main thread. Listener callbacks may arrive on any
// thread (see sdk_types.h): post them to the main thread before acting on them.
#include <string_view>

#include "engine/core/handle.h"
#include "sdk/sdk_types.h"

namespace sdk::audience {

enum class ErrorCode : int {
    NetworkError = 1000,
    NoFill = 1001,
    LoadTooFrequently = 1002,
    ServerError = 2000,
    InternalError = 2001,
    MediationError = 3001,
};

// The SDK's error text for a code ("No fill", ...).
std::string_view error_text(ErrorCode code);
bool parse_error_code(int code, ErrorCode& out);

enum class AdSize { BannerHeight50, BannerHeight90, RectangleHeight250 };
enum class AdPosition { Top, Bottom };

struct RewardData {
    ShortText user_id;
    ShortText currency;
};

// Events of every advert the listener was set on; `ad` says which. Error texts are constant.
class Listener {
public:
    virtual ~Listener() = default;
    // Banner views.
    virtual void on_banner_loaded(AdId ad) = 0;
    virtual void on_banner_failed(AdId ad, std::string_view error) = 0;
    virtual void on_banner_impression(AdId ad) = 0;
    virtual void on_banner_clicked(AdId ad) = 0;
    // Interstitials.
    virtual void on_interstitial_loaded(AdId ad) = 0;
    virtual void on_interstitial_failed(AdId ad, std::string_view error) = 0;
    virtual void on_interstitial_impression(AdId ad) = 0;
    virtual void on_interstitial_clicked(AdId ad) = 0;
    virtual void on_interstitial_closed(AdId ad) = 0;
    // Rewarded videos.
    virtual void on_rewarded_loaded(AdId ad) = 0;
    virtual void on_rewarded_failed(AdId ad, std::string_view error) = 0;
    virtual void on_rewarded_impression(AdId ad) = 0;
    virtual void on_rewarded_clicked(AdId ad) = 0;
    virtual void on_rewarded_server_validation_succeeded(AdId ad) = 0;
    virtual void on_rewarded_server_validation_failed(AdId ad) = 0;
    virtual void on_rewarded_closed(AdId ad) = 0;
    virtual void on_rewarded_complete(AdId ad) = 0;
    // The activity showing the video was destroyed (whether or not it was closed first).
    virtual void on_rewarded_activity_destroyed(AdId ad) = 0;
};

class AudienceNetwork {
public:
    virtual ~AudienceNetwork() = default;

    virtual AdId create_banner_view(std::string_view placement_id, AdSize size) = 0;
    virtual AdId create_interstitial(std::string_view placement_id) = 0;
    virtual AdId create_rewarded_video(std::string_view placement_id, const RewardData& reward) = 0;
    // Ties the advert to the scene object that owns it (on a device, its callbacks to the
    // activity of that object's scene).
    virtual void register_for_callbacks(AdId ad, engine::ObjectHandle owner) = 0;
    // The event handlers of one advert (null: none). Waits for a running callback.
    virtual void set_listener(AdId ad, Listener* listener) = 0;
    virtual void load(AdId ad) = 0;
    // Interstitials and rewarded videos; a banner view is shown with show_banner.
    virtual void show(AdId ad) = 0;
    virtual void show_banner(AdId banner, AdPosition position) = 0;
    // Frees the advert; its events stop. A disposed id names nothing.
    virtual void dispose(AdId ad) = 0;
};

}  // namespace sdk::audience
