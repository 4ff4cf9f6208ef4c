#pragma once
// Types shared by the advertising SDK interfaces.
//
// Threading, for every interface under sdk/: operations are called on the main thread; listener
// callbacks may arrive on any thread (a real SDK uses threads of its own). A callback must not
// touch game state: post it to the main thread first (Engine::post) and handle it there.
// Replacing or removing a listener waits for a callback that is running on it, so once that
// call returns the old listener is never called again and may be destroyed. A callback that
// was posted before may still be waiting in the main-thread queue: its handler checks that
// its component still exists (a component handle) and ignores adverts it no longer holds.
//
// Event arguments are small values that can be copied into a posted call: ids, numbers,
// ShortText and texts of the SDK's own constant tables.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sdk {

// One advert object inside an SDK (a banner view, an interstitial, ...). 0 is "none"; ids are
// never reused while the SDK lives, so a stale id names nothing.
struct AdId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(AdId, AdId) = default;
};

// A short text held inline, so that an event carrying it can be posted without allocating.
// Longer texts are cut at the capacity (placement names and currency codes are short).
template <size_t N>
class BasicShortText {
public:
    static constexpr size_t kCapacity = N;
    BasicShortText() = default;
    BasicShortText(std::string_view s) { assign(s); }  // NOLINT: converts like a string
    BasicShortText(const char* s) : BasicShortText(std::string_view(s ? s : "")) {}
    void assign(std::string_view s) {
        size_ = static_cast<uint8_t>(std::min(s.size(), N));
        std::copy_n(s.data(), size_, data_);
    }
    std::string_view view() const { return {data_, size_}; }
    std::string str() const { return std::string(view()); }
    bool empty() const { return size_ == 0; }
    friend bool operator==(const BasicShortText& a, const BasicShortText& b) { return a.view() == b.view(); }
    friend bool operator==(const BasicShortText& a, std::string_view b) { return a.view() == b; }

private:
    static_assert(N < 256);
    char data_[N] = {};
    uint8_t size_ = 0;
};

using ShortText = BasicShortText<47>;

// The advert formats the test adverts know, also the names the scripts use.
enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };

// The six networks, also the names the scripts and the log use.
enum class Network { AdMob, AppLovin, Audience, IronSource, Kestrel, Chartboost };

constexpr int kNetworkCount = 6;
constexpr int kFormatCount = 5;

std::string_view network_name(Network n);   // "admob", "applovin", ...
std::string_view format_name(AdFormat f);   // "banner", "rewarded-interstitial", ...
// Display names for the desktop's advert screens ("AdMob", "AppLovin MAX", ...).
std::string_view network_title(Network n);
bool parse_network(std::string_view s, Network& out);
bool parse_format(std::string_view s, AdFormat& out);

}  // namespace sdk
