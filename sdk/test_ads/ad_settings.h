#pragma once
// What the test adverts serve, per network and format: whether loads fill, an error code that
// loads fail with instead, how long a load takes, whether a display fails, what the person
// watching a full-screen advert does, and how long it stays up. Defaults come from
// assets/ads.json; the scenario commands and the desktop change them while the app runs.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/sdk_types.h"

namespace sdk::test {

enum class Viewer {
    Complete,    // watches to the end
    CloseEarly,  // closes it before the end (a rewarded advert pays nothing)
    Destroy,     // the activity showing it is destroyed (Audience Network; elsewhere as CloseEarly)
};
std::string_view viewer_name(Viewer v);
bool parse_viewer(std::string_view s, Viewer& out);

// Longest latency or duration the settings file or a script may set: a typo of minutes must not
// stall a run, and every countdown stays far inside an int.
inline constexpr double kMaxAdvertSeconds = 3600.0;

struct FormatSettings {
    bool fill = true;
    std::optional<int> error_code;  // loads fail with this network's code; cleared by fill on
    double latency = 0.0;           // seconds from a load request to its answer
    bool display_failure = false;
    Viewer viewer = Viewer::Complete;
    double duration = 0.0;          // seconds a full-screen advert stays up
};

class AdSettings {
public:
    // Which formats a network serves (the others are refused by the commands).
    static bool serves(Network n, AdFormat f);
    // Whether `code` is one of the network's own error codes (the others are refused too).
    static bool has_error_code(Network n, int code);

    FormatSettings& at(Network n, AdFormat f) { return table_[index(n, f)]; }
    const FormatSettings& at(Network n, AdFormat f) const { return table_[index(n, f)]; }
    template <class Fn>
    void for_each(Fn&& fn) {
        for (auto& s : table_) fn(s);
    }

    // Kestrel placements are names; this says which format a name serves (none: unknown).
    std::optional<AdFormat> kestrel_placement(std::string_view name) const;
    void set_kestrel_placement(std::string name, AdFormat f);

    // Reads the file's "defaults", then its "headless" or "window" block, then per-network
    // blocks. A missing or broken file leaves the built-in defaults and says so in `error`.
    static AdSettings load(const std::string& path, bool headless, std::string& error);
    // The same from JSON text (tests).
    static AdSettings parse(std::string_view json_text, bool headless, std::string& error);

private:
    static size_t index(Network n, AdFormat f) { return static_cast<size_t>(n) * kFormatCount + static_cast<size_t>(f); }
    std::array<FormatSettings, kNetworkCount * kFormatCount> table_{};
    std::vector<std::pair<std::string, AdFormat>> kestrel_placements_{{"Android_Interstitial", AdFormat::Interstitial},
                                                                      {"Android_Rewarded", AdFormat::Rewarded}};
};

}  // namespace sdk::test
