/*
 * Turns the settings JSON into one FormatSettings for each network and format, and answers which
 * formats and error codes a network has. Parsing layers its blocks from general to specific: the
 * shared ones build a base, the base is copied to the whole table, and network blocks then change
 * single entries. A bad key or value is skipped and added to the error text while the rest is
 * still applied; only text that is not a JSON object is dropped as a whole. The scenario commands
 * use the same checks on formats, codes and viewer names.
 */
#include "sdk/test_ads/ad_settings.h"

#include <fstream>
#include <sstream>

#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "sdk/admob.h"
#include "sdk/applovin.h"
#include "sdk/audience.h"
#include "sdk/chartboost.h"
#include "sdk/ironsource.h"
#include "sdk/kestrel.h"

namespace sdk::test {

namespace {

using Json = nlohmann::json;

// Same order as the Viewer enumerators: the functions below cast between index and value, so index
// 1 must be both "close-early" and CloseEarly.
constexpr std::array<std::string_view, 3> kViewerNames = {"complete", "close-early", "destroy"};

// is_number has to come first, because get<double> throws on a value of another type.
bool seconds_in_range(const Json& value) {
    return value.is_number() && value.get<double>() >= 0.0 && value.get<double>() <= kMaxAdvertSeconds;
}

// An error code in a network's block must be that network's; one in a block for every network
// must be every network's, or some would fail with a code they do not have.
bool error_code_known(std::optional<Network> network, int code, const std::string& where, std::string& error) {
    // With a network given, the loop skips the other ones and tests just that one. Without one,
    // the first network that lacks the code ends the search and is the one named in the error.
    for (int i = 0; i < kNetworkCount; ++i) {
        const auto n = static_cast<Network>(i);
        if (network && *network != n) continue;
        if (!AdSettings::has_error_code(n, code)) {
            error += fmt::format("{}.error: {} has no error code {}; ", where, network_name(n), code);
            return false;
        }
    }
    return true;
}

// Applies the keys of one block to `s`; unknown keys and wrong types are reported. `network`:
// the network the block is for, none for the blocks every network shares.
void apply(const Json& block, FormatSettings& s, const std::string& where, std::string& error,
           std::optional<Network> network = std::nullopt) {
    if (!block.is_object()) {
        error += fmt::format("{}: not an object; ", where);
        return;
    }
    // Each branch tests the key together with the value's type and range, so a known key with a
    // bad value falls through to the last branch and is reported there. The viewer branch has an
    // empty body because parse_viewer has already stored the value in `s` while the condition was
    // tested.
    for (auto& [key, value] : block.items()) {
        if (key == "fill" && value.is_boolean()) {
            s.fill = value.get<bool>();
        } else if (key == "error" && value.is_number_integer() &&
                   (value.is_number_unsigned() ? std::in_range<int>(value.get<uint64_t>())
                                               : std::in_range<int>(value.get<int64_t>()))) {
            // The range is tested on the 64-bit value because get<int> narrows without complaint:
            // 4294967297 would arrive as 1. A code that is refused leaves the one from an earlier
            // block in place.
            if (error_code_known(network, value.get<int>(), where, error)) s.error_code = value.get<int>();
        } else if (key == "error" && value.is_null()) {
            // Null lets a specific block undo a code inherited from a shared one.
            s.error_code.reset();
        } else if (key == "latency" && seconds_in_range(value)) {
            s.latency = value.get<double>();
        } else if (key == "display_failure" && value.is_boolean()) {
            s.display_failure = value.get<bool>();
        } else if (key == "viewer" && value.is_string() && parse_viewer(value.get<std::string>(), s.viewer)) {
        } else if (key == "duration" && seconds_in_range(value)) {
            s.duration = value.get<double>();
        } else {
            error += fmt::format("{}.{}: unknown key or bad value; ", where, key);
        }
    }
}

}  // namespace

std::string_view viewer_name(Viewer v) { return kViewerNames[static_cast<size_t>(v)]; }

// `out` is written only on a match. That lets apply() pass a live setting straight in: a wrong
// name leaves it as it was.
bool parse_viewer(std::string_view s, Viewer& out) {
    for (size_t i = 0; i < kViewerNames.size(); ++i)
        if (kViewerNames[i] == s) {
            out = static_cast<Viewer>(i);
            return true;
        }
    return false;
}

// The networks' own parsers serve as a membership test here; the parsed value `c` is dropped. A
// new network needs a case, or each of its codes is refused.
bool AdSettings::has_error_code(Network n, int code) {
    switch (n) {
        case Network::AdMob: { admob::ErrorCode c; return admob::parse_error_code(code, c); }
        case Network::AppLovin: { applovin::ErrorCode c; return applovin::parse_error_code(code, c); }
        case Network::Audience: { audience::ErrorCode c; return audience::parse_error_code(code, c); }
        case Network::IronSource: { ironsource::ErrorCode c; return ironsource::parse_error_code(code, c); }
        case Network::Kestrel: { kestrel::LoadError c; return kestrel::parse_load_error(code, c); }
        case Network::Chartboost: { chartboost::ImpressionError c; return chartboost::parse_impression_error(code, c); }
    }
    return false;
}

// The one list of which pairs exist. The commands, the network blocks and the Kestrel placements
// are all checked against it.
bool AdSettings::serves(Network n, AdFormat f) {
    using F = AdFormat;
    switch (n) {
        case Network::AdMob: return f == F::Banner || f == F::Interstitial || f == F::Rewarded || f == F::AppOpen;
        case Network::AppLovin: return f == F::Rewarded || f == F::RewardedInterstitial;
        case Network::Audience:
        case Network::IronSource: return f == F::Banner || f == F::Interstitial || f == F::Rewarded;
        case Network::Kestrel:
        case Network::Chartboost: return f == F::Interstitial || f == F::Rewarded;
    }
    return false;
}

std::optional<AdFormat> AdSettings::kestrel_placement(std::string_view name) const {
    for (auto& [n, f] : kestrel_placements_)
        if (n == name) return f;
    return std::nullopt;
}

// Names stay unique: a known name gets the new format instead of a second entry, so the settings
// can also redirect the two built-in placements.
void AdSettings::set_kestrel_placement(std::string name, AdFormat f) {
    for (auto& p : kestrel_placements_)
        if (p.first == name) {
            p.second = f;
            return;
        }
    kestrel_placements_.emplace_back(std::move(name), f);
}

// `error` should be empty on entry, since parsing appends to it and any text in it afterwards is
// taken as a problem with this file.
AdSettings AdSettings::load(const std::string& path, bool headless, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = fmt::format("{} not found; the test adverts use their built-in settings", path);
        std::string ignored;
        // An empty object gives the built-in settings. Its error text goes to a separate string so
        // that the message above stays as it is.
        return parse("{}", headless, ignored);
    }
    std::stringstream ss;
    ss << in.rdbuf();
    AdSettings s = parse(ss.str(), headless, error);
    if (!error.empty()) error = path + ": " + error;
    return s;
}

AdSettings AdSettings::parse(std::string_view json_text, bool headless, std::string& error) {
    AdSettings s;
    Json doc;
    std::string why;
    // Not only syntax: a number past a double ("1e999") is an error here too, never a throw.
    if (!engine::parse_json_text(json_text, "ads.json", doc, why)) {
        error = fmt::format("not valid JSON ({}); the test adverts use their built-in settings", why);
        return s;
    }
    if (!doc.is_object()) {
        error = "not a JSON object; the test adverts use their built-in settings";
        return s;
    }
    FormatSettings base;
    // No network is passed for the shared blocks, so an error code in them must be one that every
    // network has.
    if (doc.contains("defaults")) apply(doc["defaults"], base, "defaults", error);
    const char* mode = headless ? "headless" : "window";
    // Applied second to the same base, so it wins key by key: with latency 2 in "defaults" and 0
    // in "headless", a headless run gets 0 and keeps the other defaults.
    if (doc.contains(mode)) apply(doc[mode], base, mode, error);
    // Must come before the network blocks, because it overwrites the whole table.
    s.table_.fill(base);
    if (doc.contains("networks")) {
        const Json& nets = doc["networks"];
        for (auto& [net_name, formats] : nets.items()) {
            Network n;
            if (!parse_network(net_name, n)) {
                error += fmt::format("networks.{}: unknown network; ", net_name);
                continue;
            }
            if (!formats.is_object()) {
                error += fmt::format("networks.{}: not an object of formats; ", net_name);
                continue;
            }
            for (auto& [format_text, block] : formats.items()) {
                AdFormat f;
                // The order matters: `f` has a value only once parse_format has succeeded.
                if (!parse_format(format_text, f) || !serves(n, f)) {
                    error += fmt::format("networks.{}.{}: not a format of this network; ", net_name, format_text);
                    continue;
                }
                // The entry already holds the base, so a block needs only the keys that differ.
                // With base latency 2 and a block of just "fill": false, the entry fails its loads
                // after 2 seconds.
                apply(block, s.at(n, f), fmt::format("networks.{}.{}", net_name, format_text), error, n);
            }
        }
    }
    if (doc.contains("kestrel_placements") && doc["kestrel_placements"].is_object()) {
        for (auto& [name, format_text] : doc["kestrel_placements"].items()) {
            AdFormat f;
            if (format_text.is_string() && parse_format(format_text.get<std::string>(), f) &&
                serves(Network::Kestrel, f))
                s.set_kestrel_placement(name, f);
            else
                error += fmt::format("kestrel_placements.{}: not a Kestrel format; ", name);
        }
    }
    // Each report ends with a separator; the last one is cut off here.
    if (error.ends_with("; ")) error.resize(error.size() - 2);
    return s;
}

}  // namespace sdk::test
