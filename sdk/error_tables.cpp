// The networks' constant error tables: codes, names and messages.
#include <string_view>

#include "sdk/admob.h"
#include "sdk/applovin.h"
#include "sdk/audience.h"
#include "sdk/chartboost.h"
#include "sdk/ironsource.h"
#include "sdk/kestrel.h"

namespace sdk {

namespace {

// One row of an error table, keyed by `code`. Both texts view string literals, so they stay valid
// for the whole run and can be handed out or posted without a copy.
template <class Code>
struct ErrorRow {
    Code code;
    std::string_view name;
    std::string_view message;
};

// Scans the table for `code` and returns a pointer to its row, or null when no row has it. The
// codes may be sparse or out of order, because nothing is indexed by value. N is deduced from the
// array, so adding a row needs no change here.
template <class Code, size_t N>
const ErrorRow<Code>* row_of(const ErrorRow<Code> (&table)[N], Code code) {
    for (auto& r : table)
        if (r.code == code) return &r;
    return nullptr;
}

// Turns a raw number into an enumerator only when a row lists it, so an unlisted number never
// becomes a Code. With the ironSource table 606 gives LoadNoFill and true, while 607 gives false
// and leaves `out` as it was. Callers must test the result before reading `out`.
template <class Code, size_t N>
bool parse_in(const ErrorRow<Code> (&table)[N], int number, Code& out) {
    for (auto& r : table)
        if (static_cast<int>(r.code) == number) {
            out = r.code;
            return true;
        }
    return false;
}

// The name column for `code`. A value without a row gives "Unknown", which differs in case from
// the "UNKNOWN" of the Kestrel rows that really list such a value.
template <class Code, size_t N>
std::string_view name_in(const ErrorRow<Code> (&table)[N], Code code) {
    auto* r = row_of(table, code);
    return r ? r->name : std::string_view("Unknown");
}

// The message column for `code`. The fallback text stands for a missing row only: a row whose
// message is empty yields the empty text.
template <class Code, size_t N>
std::string_view message_in(const ErrorRow<Code> (&table)[N], Code code) {
    auto* r = row_of(table, code);
    return r ? r->message : std::string_view("Unknown error");
}

}  // namespace

// ---------------------------------------------------------------- AdMob

namespace admob {
namespace {
// These rows decide both which numbers parse_error_code accepts and which codes have a message, so
// a new enumerator needs a row here to be recognised at all.
constexpr ErrorRow<ErrorCode> kErrors[] = {
    {ErrorCode::InternalError, "INTERNAL_ERROR", "Internal error."},
    {ErrorCode::InvalidRequest, "INVALID_REQUEST", "Invalid request."},
    {ErrorCode::NetworkError, "NETWORK_ERROR", "Network error."},
    {ErrorCode::NoFill, "NO_FILL", "No fill."},
    {ErrorCode::AppIdMissing, "APP_ID_MISSING", "The application identifier is missing."},
    {ErrorCode::AdAlreadyUsed, "AD_REUSED", "The ad has already been shown."},
    {ErrorCode::AdNotReady, "AD_NOT_READY", "The ad is not ready."},
};
}  // namespace
// The view points at a literal in the table, not into this AdError, so it may be kept after the
// error object is gone.
std::string_view AdError::message() const { return message_in(kErrors, code); }
bool parse_error_code(int code, ErrorCode& out) { return parse_in(kErrors, code, out); }
}  // namespace admob

// ---------------------------------------------------------------- AppLovin MAX

namespace applovin {
namespace {
constexpr ErrorRow<ErrorCode> kErrors[] = {
    {ErrorCode::Unspecified, "Unspecified", "Unspecified error."},
    {ErrorCode::NoFill, "NoFill", "No ad to show."},
    {ErrorCode::AdLoadFailed, "AdLoadFailed", "The ad failed to load."},
    {ErrorCode::AdDisplayFailed, "AdDisplayFailed", "The ad failed to display."},
    {ErrorCode::NetworkError, "NetworkError", "The request failed on the network."},
    {ErrorCode::NetworkTimeout, "NetworkTimeout", "The request timed out."},
    {ErrorCode::NoNetwork, "NoNetwork", "No internet connection."},
    {ErrorCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing", "A full-screen ad is already showing."},
    {ErrorCode::FullscreenAdNotReady, "FullscreenAdNotReady", "The full-screen ad is not ready."},
};
}  // namespace
std::string_view ErrorInfo::message() const { return message_in(kErrors, code); }
// Reads the name column, where message() above reads the longer text from the same row.
std::string_view error_code_name(ErrorCode code) { return name_in(kErrors, code); }
bool parse_error_code(int code, ErrorCode& out) { return parse_in(kErrors, code, out); }
}  // namespace applovin

// ---------------------------------------------------------------- Audience Network

namespace audience {
namespace {
constexpr ErrorRow<ErrorCode> kErrors[] = {
    {ErrorCode::NetworkError, "NETWORK_ERROR", "Network Error"},
    {ErrorCode::NoFill, "NO_FILL", "No Fill"},
    {ErrorCode::LoadTooFrequently, "LOAD_TOO_FREQUENTLY", "Ad was re-loaded too frequently"},
    {ErrorCode::ServerError, "SERVER_ERROR", "Server Error"},
    {ErrorCode::InternalError, "INTERNAL_ERROR", "Internal Error"},
    {ErrorCode::MediationError, "MEDIATION_ERROR", "Mediation Error"},
};
}  // namespace
// Returns the message column ("No Fill"), unlike Chartboost's functions of the same name, which
// return the name column.
std::string_view error_text(ErrorCode code) { return message_in(kErrors, code); }
bool parse_error_code(int code, ErrorCode& out) { return parse_in(kErrors, code, out); }
}  // namespace audience

// ---------------------------------------------------------------- ironSource

namespace ironsource {
namespace {
// The numbers run from 509 to 1038 with gaps, which is why a row is searched for and not indexed.
constexpr ErrorRow<ErrorCode> kErrors[] = {
    {ErrorCode::NoAdsToShow, "NO_ADS_TO_SHOW", "Show Fail - No ads to show"},
    {ErrorCode::NoInternetConnection, "NO_INTERNET_CONNECTION", "Show Fail - No internet connection"},
    {ErrorCode::PlacementCapped, "PLACEMENT_CAPPED", "Show Fail - Placement is capped"},
    {ErrorCode::LoadNoFill, "LOAD_NO_FILL", "Load Fail - No fill"},
    {ErrorCode::LoadTimeout, "LOAD_TIMEOUT", "Load Fail - Timeout"},
    {ErrorCode::ShowFailed, "SHOW_FAILED", "Show Fail - Internal error"},
};
}  // namespace
// A default-constructed Error holds ShowFailed, so it already describes itself as "Show Fail -
// Internal error".
std::string_view Error::description() const { return message_in(kErrors, code); }
bool parse_error_code(int code, ErrorCode& out) { return parse_in(kErrors, code, out); }
}  // namespace ironsource

// ---------------------------------------------------------------- Kestrel Ads

namespace kestrel {
namespace {
// Kestrel has one table per enum because the same name has different numbers: InternalError is 1
// here, 2 among the load errors and 6 among the show errors. The Code parameter of ErrorRow keeps
// a value of one enum from being looked up in another's table.
constexpr ErrorRow<InitializationError> kInitErrors[] = {
    {InitializationError::Unknown, "UNKNOWN", "Unknown error."},
    {InitializationError::InternalError, "INTERNAL_ERROR", "Internal error."},
    {InitializationError::InvalidArgument, "INVALID_ARGUMENT", "Invalid argument."},
    {InitializationError::AdBlockerDetected, "AD_BLOCKER_DETECTED", "An ad blocker was detected."},
};
// The only Kestrel table that numbers are parsed against. InvalidArgument has its own wording
// here, since for a load it means an unknown placement name.
constexpr ErrorRow<LoadError> kLoadErrors[] = {
    {LoadError::Unknown, "UNKNOWN", "Unknown error."},
    {LoadError::InitializeFailed, "INITIALIZE_FAILED", "The SDK failed to initialise."},
    {LoadError::InternalError, "INTERNAL_ERROR", "Internal error."},
    {LoadError::InvalidArgument, "INVALID_ARGUMENT", "No placement of this name."},
    {LoadError::NoFill, "NO_FILL", "No fill for this placement."},
    {LoadError::Timeout, "TIMEOUT", "The load timed out."},
};
constexpr ErrorRow<ShowError> kShowErrors[] = {
    {ShowError::NotInitialized, "NOT_INITIALIZED", "The SDK is not initialised."},
    {ShowError::NotReady, "NOT_READY", "The placement is not ready."},
    {ShowError::VideoPlayerError, "VIDEO_PLAYER_ERROR", "The video player failed."},
    {ShowError::InvalidArgument, "INVALID_ARGUMENT", "Invalid argument."},
    {ShowError::NoConnection, "NO_CONNECTION", "No internet connection."},
    {ShowError::AlreadyShowing, "ALREADY_SHOWING", "An ad is already showing."},
    {ShowError::InternalError, "INTERNAL_ERROR", "Internal error."},
};
// Completion states are looked up by name only, so their messages stay empty.
constexpr ErrorRow<ShowCompletionState> kStates[] = {
    {ShowCompletionState::Skipped, "SKIPPED", ""},
    {ShowCompletionState::Completed, "COMPLETED", ""},
    {ShowCompletionState::Unknown, "UNKNOWN", ""},
};
}  // namespace
// The overloads choose the table by the enum's type. A bare number must therefore be turned into
// the right enum first, as 1 is InternalError here but InitializeFailed for a load.
std::string_view error_name(InitializationError e) { return name_in(kInitErrors, e); }
std::string_view error_name(LoadError e) { return name_in(kLoadErrors, e); }
std::string_view error_name(ShowError e) { return name_in(kShowErrors, e); }
std::string_view state_name(ShowCompletionState s) { return name_in(kStates, s); }
std::string_view error_message(LoadError e) { return message_in(kLoadErrors, e); }
std::string_view error_message(ShowError e) { return message_in(kShowErrors, e); }
// Accepts 0 to 5, the load errors. 6 is refused although it is a valid ShowError.
bool parse_load_error(int code, LoadError& out) { return parse_in(kLoadErrors, code, out); }
}  // namespace kestrel

// ---------------------------------------------------------------- Chartboost

namespace chartboost {
namespace {
// The message column is empty because error_text reads the names. Passing this table to message_in
// would give an empty text for every listed error.
constexpr ErrorRow<ImpressionError> kImpressionErrors[] = {
    {ImpressionError::Internal, "Internal", ""},
    {ImpressionError::InternetUnavailable, "InternetUnavailable", ""},
    {ImpressionError::TooManyConnections, "TooManyConnections", ""},
    {ImpressionError::WrongOrientation, "WrongOrientation", ""},
    {ImpressionError::FirstSessionInterstitialsDisabled, "FirstSessionInterstitialsDisabled", ""},
    {ImpressionError::NetworkFailure, "NetworkFailure", ""},
    {ImpressionError::NoAdFound, "NoAdFound", ""},
    {ImpressionError::SessionNotStarted, "SessionNotStarted", ""},
    {ImpressionError::ImpressionAlreadyVisible, "ImpressionAlreadyVisible", ""},
    {ImpressionError::NoHostActivity, "NoHostActivity", ""},
    {ImpressionError::UserCancellation, "UserCancellation", ""},
    {ImpressionError::InvalidLocation, "InvalidLocation", ""},
    {ImpressionError::VideoUnavailable, "VideoUnavailable", ""},
    {ImpressionError::VideoIdMissing, "VideoIdMissing", ""},
    {ImpressionError::ErrorPlayingVideo, "ErrorPlayingVideo", ""},
    {ImpressionError::InvalidResponse, "InvalidResponse", ""},
    {ImpressionError::AssetsDownloadFailure, "AssetsDownloadFailure", ""},
};
// Kept apart from the impression errors because the numbers clash: Internal is 4 here and 0 there,
// and NoHostActivity is 3 here and 9 there.
constexpr ErrorRow<ClickError> kClickErrors[] = {
    {ClickError::UriInvalid, "UriInvalid", ""},
    {ClickError::UriUnrecognized, "UriUnrecognized", ""},
    {ClickError::AgeGateFailure, "AgeGateFailure", ""},
    {ClickError::NoHostActivity, "NoHostActivity", ""},
    {ClickError::Internal, "Internal", ""},
};
}  // namespace
std::string_view error_text(ImpressionError e) { return name_in(kImpressionErrors, e); }
std::string_view error_text(ClickError e) { return name_in(kClickErrors, e); }
// The rows cover 0 to 16 without a gap, so -1 and 17 are refused. Click errors have no parser, so
// a number is always taken as an impression error.
bool parse_impression_error(int code, ImpressionError& out) { return parse_in(kImpressionErrors, code, out); }
}  // namespace chartboost

}  // namespace sdk
