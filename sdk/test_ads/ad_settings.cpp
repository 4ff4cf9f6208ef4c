/*
 * Builds the settings table from JSON text and falls back to built-in values when it cannot. load
 * reads the file and hands its text to parse, which lays blocks over each other from general to
 * specific: shared blocks fill one FormatSettings, that is copied to every cell, and network
 * blocks then change single cells through apply. A bad key or block does not stop the work: it is
 * skipped, a note is appended to `error`, and the rest still counts. parse appends without
 * clearing, so callers pass an empty `error`.
 */
#include "sdk/test_ads/ad_settings.h"

#include <fstream>
#include <sstream>

#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"

namespace sdk::test {

namespace {

using Json = nlohmann::json;

// The order must match the enumerators of Viewer: viewer_name indexes this array with the enum
// value and parse_viewer casts the index back, so "close-early" at index 1 is Viewer::CloseEarly.
constexpr std::array<std::string_view, 3> kViewerNames = {"complete", "close-early", "destroy"};

// Applies the keys of one block to `s`; unknown keys and wrong types are reported.
void apply(const Json& block, FormatSettings& s, const std::string& where, std::string& error) {
    if (!block.is_object()) {
        error += fmt::format("{}: not an object; ", where);
        return;
    }
    // Each branch tests the key and the value's type together, so a wrong type falls through to
    // the report in the last branch and the setting keeps its earlier value. The "viewer" branch
    // is empty because parse_viewer has already stored the result in its condition.
    for (auto& [key, value] : block.items()) {
        if (key == "fill" && value.is_boolean()) {
            s.fill = value.get<bool>();
        } else if (key == "error" && value.is_number_integer() &&
                   (value.is_number_unsigned() ? std::in_range<int>(value.get<uint64_t>())
                                               : std::in_range<int>(value.get<int64_t>()))) {
            // The range test reads the number as 64 bits, signed or unsigned as it was parsed,
            // before narrowing. 4294967297 would otherwise be cut down to 1; here it is reported
            // as a bad value.
            s.error_code = value.get<int>();
        } else if (key == "error" && value.is_null()) {
            // null lets a specific block drop an error code that it inherited from a more general
            // one.
            s.error_code.reset();
        } else if (key == "latency" && value.is_number() && value.get<double>() >= 0.0) {
            s.latency = value.get<double>();
        } else if (key == "display_failure" && value.is_boolean()) {
            s.display_failure = value.get<bool>();
        } else if (key == "viewer" && value.is_string() && parse_viewer(value.get<std::string>(), s.viewer)) {
        } else if (key == "duration" && value.is_number() && value.get<double>() >= 0.0) {
            s.duration = value.get<double>();
        } else {
            error += fmt::format("{}.{}: unknown key or bad value; ", where, key);
        }
    }
}

}  // namespace

std::string_view viewer_name(Viewer v) { return kViewerNames[static_cast<size_t>(v)]; }

// `out` is written on a match and left alone otherwise; apply relies on this to keep the earlier
// viewer after a bad name.
bool parse_viewer(std::string_view s, Viewer& out) {
    for (size_t i = 0; i < kViewerNames.size(); ++i)
        if (kViewerNames[i] == s) {
            out = static_cast<Viewer>(i);
            return true;
        }
    return false;
}

// parse uses this to refuse blocks for formats a network lacks, and to check the formats of
// Kestrel placements.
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

// Replaces the format of a known name, so names stay unique and the first match in
// kestrel_placement is the one. A file can thus redirect the built-in names too.
void AdSettings::set_kestrel_placement(std::string name, AdFormat f) {
    for (auto& p : kestrel_placements_)
        if (p.first == name) {
            p.second = f;
            return;
        }
    kestrel_placements_.emplace_back(std::move(name), f);
}

AdSettings AdSettings::load(const std::string& path, bool headless, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = fmt::format("{} not found; the test adverts use their built-in settings", path);
        // An empty object has no blocks to apply, so parse returns the built-in table. Its own
        // string keeps the message above untouched.
        std::string ignored;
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
    // With "defaults" latency 0.5 and "headless" latency 0, a headless run gets 0 in every cell
    // and a window run 0.5, unless a network block says otherwise.
    FormatSettings base;
    if (doc.contains("defaults")) apply(doc["defaults"], base, "defaults", error);
    const char* mode = headless ? "headless" : "window";
    if (doc.contains(mode)) apply(doc[mode], base, mode, error);
    // Must come before the network blocks, which change single cells of this copy; filling later
    // would wipe them out.
    s.table_.fill(base);
    if (doc.contains("networks")) {
        const Json& nets = doc["networks"];
        for (auto& [net_name, formats] : nets.items()) {
            Network n;
            if (!parse_network(net_name, n) || !formats.is_object()) {
                // Also reached when the network is known but its value is not an object.
                error += fmt::format("networks.{}: unknown network; ", net_name);
                continue;
            }
            for (auto& [format_text, block] : formats.items()) {
                AdFormat f;
                if (!parse_format(format_text, f) || !serves(n, f)) {
                    error += fmt::format("networks.{}.{}: not a format of this network; ", net_name, format_text);
                    continue;
                }
                // The cell already holds the shared values, so keys the block does not name keep
                // them.
                apply(block, s.at(n, f), fmt::format("networks.{}.{}", net_name, format_text), error);
            }
        }
    }
    if (doc.contains("kestrel_placements") && doc["kestrel_placements"].is_object()) {
        for (auto& [name, format_text] : doc["kestrel_placements"].items()) {
            AdFormat f;
            // The type is tested first because get<std::string>() throws on any other JSON type.
            if (format_text.is_string() && parse_format(format_text.get<std::string>(), f) &&
                serves(Network::Kestrel, f))
                s.set_kestrel_placement(name, f);
            else
                error += fmt::format("kestrel_placements.{}: not a Kestrel format; ", name);
        }
    }
    // Drops the separator that the last note left behind.
    if (error.ends_with("; ")) error.resize(error.size() - 2);
    return s;
}

}  // namespace sdk::test
