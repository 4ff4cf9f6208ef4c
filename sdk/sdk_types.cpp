/*
 * Converts networks and advert formats to their texts and back. Both directions share one array
 * per enum, with the enumerator's value as the index, so a name that is printed also parses.
 */
#include "sdk/sdk_types.h"

#include <array>

namespace sdk {

namespace {

// The order must match the Network enum: "kestrel" sits at index 4, the value of Network::Kestrel.
constexpr std::array<std::string_view, kNetworkCount> kNetworkNames = {"admob", "applovin", "audience",
                                                                       "ironsource", "kestrel", "chartboost"};
constexpr std::array<std::string_view, kNetworkCount> kNetworkTitles = {
    "AdMob", "AppLovin MAX", "Audience Network", "ironSource", "Kestrel Ads", "Chartboost"};
constexpr std::array<std::string_view, kFormatCount> kFormatNames = {"banner", "interstitial", "rewarded",
                                                                     "rewarded-interstitial", "app-open"};

}  // namespace

// No range check: `n` must be a real enumerator.
std::string_view network_name(Network n) { return kNetworkNames[static_cast<size_t>(n)]; }
std::string_view network_title(Network n) { return kNetworkTitles[static_cast<size_t>(n)]; }
std::string_view format_name(AdFormat f) { return kFormatNames[static_cast<size_t>(f)]; }

// Matches exactly, including case; on failure `out` is left unchanged.
bool parse_network(std::string_view s, Network& out) {
    for (size_t i = 0; i < kNetworkNames.size(); ++i)
        if (kNetworkNames[i] == s) {
            out = static_cast<Network>(i);
            return true;
        }
    return false;
}

bool parse_format(std::string_view s, AdFormat& out) {
    for (size_t i = 0; i < kFormatNames.size(); ++i)
        if (kFormatNames[i] == s) {
            out = static_cast<AdFormat>(i);
            return true;
        }
    return false;
}

}  // namespace sdk
