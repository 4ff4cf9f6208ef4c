#pragma once
// The Kestrel Ads SDK as the game uses it: placements named by text, each loaded and shown with
// a listener passed along.
//
// Threading: call every operation on the main thread. Listener callbacks may arrive on any
// thread (see sdk_types.h): post them to the main thread before acting on them.
#include <string_view>

#include "sdk/sdk_types.h"

namespace sdk::kestrel {

enum class InitializationError : int { Unknown = 0, InternalError = 1, InvalidArgument = 2, AdBlockerDetected = 3 };
enum class LoadError : int { Unknown = 0, InitializeFailed = 1, InternalError = 2, InvalidArgument = 3, NoFill = 4, Timeout = 5 };
enum class ShowError : int {
    NotInitialized = 0,
    NotReady = 1,
    VideoPlayerError = 2,
    InvalidArgument = 3,
    NoConnection = 4,
    AlreadyShowing = 5,
    InternalError = 6,
};
enum class ShowCompletionState : int { Skipped = 0, Completed = 1, Unknown = 2 };

// Names as the log prints them ("NO_FILL", "COMPLETED", ...) and constant messages.
std::string_view error_name(InitializationError e);
std::string_view error_name(LoadError e);
std::string_view error_name(ShowError e);
std::string_view state_name(ShowCompletionState s);
std::string_view error_message(LoadError e);
std::string_view error_message(ShowError e);
bool parse_load_error(int code, LoadError& out);

class InitializationListener {
public:
    virtual ~InitializationListener() = default;
    virtual void on_initialization_complete() = 0;
    virtual void on_initialization_failed(InitializationError error, std::string_view message) = 0;
};

class LoadListener {
public:
    virtual ~LoadListener() = default;
    virtual void on_ads_ad_loaded(ShortText placement) = 0;
    virtual void on_ads_failed_to_load(ShortText placement, LoadError error, std::string_view message) = 0;
};

class ShowListener {
public:
    virtual ~ShowListener() = default;
    virtual void on_show_failure(ShortText placement, ShowError error, std::string_view message) = 0;
    virtual void on_show_start(ShortText placement) = 0;
    virtual void on_show_click(ShortText placement) = 0;
    virtual void on_show_complete(ShortText placement, ShowCompletionState state) = 0;
};

class Advertisement {
public:
    virtual ~Advertisement() = default;

    virtual void initialize(std::string_view game_id, bool test_mode, bool enable_per_placement_load,
                            InitializationListener* listener) = 0;
    virtual void load(std::string_view placement, LoadListener* listener) = 0;
    virtual bool is_ready(std::string_view placement) const = 0;
    virtual void show(std::string_view placement, ShowListener* listener) = 0;
    // Drops every reference the SDK holds to these listeners (any may be null). Waits for a
    // running callback; afterwards none of them is called again.
    virtual void forget(InitializationListener* init, LoadListener* load, ShowListener* show) = 0;
};

}  // namespace sdk::kestrel
