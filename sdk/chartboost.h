#pragma once
// The Chartboost SDK as the game uses it: interstitials and rewarded videos cached and shown at
// a location, and 19 events that handlers are added to and removed from one by one.
//
// Threading: call every operation on the main thread. Listener callbacks may arrive on any
// thread (see sdk_types.h): post them to the main thread before acting on them.
//
// The two should-display questions are asked before an advert is displayed. Their answer
// comes back through answer_should_display (from the main thread, after the posted handler
// ran); the advert waits for it. With no handler added to the question, the advert displays.
#include <string_view>

#include "sdk/sdk_types.h"

namespace sdk::chartboost {

struct Location {
    ShortText name;
    static Location default_location() { return Location{"Default"}; }
    // The text form of a location (empty for an unnamed one).
    std::string_view text() const { return name.view(); }
};

enum class ImpressionError : int {
    Internal = 0,
    InternetUnavailable = 1,
    TooManyConnections = 2,
    WrongOrientation = 3,
    FirstSessionInterstitialsDisabled = 4,
    NetworkFailure = 5,
    NoAdFound = 6,
    SessionNotStarted = 7,
    ImpressionAlreadyVisible = 8,
    NoHostActivity = 9,
    UserCancellation = 10,
    InvalidLocation = 11,
    VideoUnavailable = 12,
    VideoIdMissing = 13,
    ErrorPlayingVideo = 14,
    InvalidResponse = 15,
    AssetsDownloadFailure = 16,
};
enum class ClickError : int { UriInvalid = 0, UriUnrecognized = 1, AgeGateFailure = 2, NoHostActivity = 3, Internal = 4 };

// Text forms of the error values ("NoAdFound", ...).
std::string_view error_text(ImpressionError e);
std::string_view error_text(ClickError e);
bool parse_impression_error(int code, ImpressionError& out);

// The 19 events, in the order the game adds its handlers.
enum class Event : int {
    DidInitialize,
    DidFailToLoadInterstitial,
    DidDismissInterstitial,
    DidCloseInterstitial,
    DidClickInterstitial,
    DidCacheInterstitial,
    ShouldDisplayInterstitial,
    DidDisplayInterstitial,
    DidFailToRecordClick,
    DidFailToLoadRewardedVideo,
    DidDismissRewardedVideo,
    DidCloseRewardedVideo,
    DidClickRewardedVideo,
    DidCacheRewardedVideo,
    ShouldDisplayRewardedVideo,
    DidCompleteRewardedVideo,
    DidDisplayRewardedVideo,
    DidPauseClickForConfirmation,
    WillDisplayVideo,
};
constexpr int kEventCount = 19;

// One method per event. A listener is called for an event once per time it was added to it.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void did_initialize(bool status) = 0;
    virtual void did_fail_to_load_interstitial(Location location, ImpressionError error) = 0;
    virtual void did_dismiss_interstitial(Location location) = 0;
    virtual void did_close_interstitial(Location location) = 0;
    virtual void did_click_interstitial(Location location) = 0;
    virtual void did_cache_interstitial(Location location) = 0;
    virtual void should_display_interstitial(Location location) = 0;
    virtual void did_display_interstitial(Location location) = 0;
    virtual void did_fail_to_record_click(Location location, ClickError error) = 0;
    virtual void did_fail_to_load_rewarded_video(Location location, ImpressionError error) = 0;
    virtual void did_dismiss_rewarded_video(Location location) = 0;
    virtual void did_close_rewarded_video(Location location) = 0;
    virtual void did_click_rewarded_video(Location location) = 0;
    virtual void did_cache_rewarded_video(Location location) = 0;
    virtual void should_display_rewarded_video(Location location) = 0;
    virtual void did_complete_rewarded_video(Location location, int reward) = 0;
    virtual void did_display_rewarded_video(Location location) = 0;
    virtual void did_pause_click_for_confirmation() = 0;
    virtual void will_display_video(Location location) = 0;
};

class Chartboost {
public:
    virtual ~Chartboost() = default;

    virtual void set_auto_cache_ads(bool auto_cache) = 0;
    virtual bool is_initialized() const = 0;

    virtual bool has_interstitial(const Location& location) const = 0;
    virtual void show_interstitial(const Location& location) = 0;
    virtual void cache_interstitial(const Location& location) = 0;
    virtual bool has_rewarded_video(const Location& location) const = 0;
    virtual void show_rewarded_video(const Location& location) = 0;
    virtual void cache_rewarded_video(const Location& location) = 0;

    // Adding twice calls twice; removing takes one addition away (none: nothing happens).
    // Removing waits for a running callback.
    virtual void add_handler(Event event, Listener* listener) = 0;
    virtual void remove_handler(Event event, Listener* listener) = 0;

    // The answer to a should-display question (ShouldDisplayInterstitial or
    // ShouldDisplayRewardedVideo) for the advert waiting at `location`.
    virtual void answer_should_display(Event question, const Location& location, bool display) = 0;
};

}  // namespace sdk::chartboost
