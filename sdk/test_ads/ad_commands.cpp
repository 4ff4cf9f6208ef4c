/*
 * Script commands that change the test adverts' settings while the app runs. Each row of one table
 * pairs the help texts with a function that takes the adverts and whatever text follows the
 * command's name. The runner gets its commands and the help gets its list from the same rows. A
 * handler parses and checks its arguments first and writes settings only when they are good; it
 * returns an empty string then, and an error or usage text otherwise.
 */
#include "sdk/test_ads/ad_commands.h"

#include <charconv>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/compat/float_chars.h"
#include "engine/script/script_runner.h"
#include "sdk/test_ads/test_adverts.h"

namespace sdk::test {

namespace {

constexpr double kMaxSeconds = kMaxAdvertSeconds;

// Cuts the first word off `s` and drops the spaces on both sides of it: "admob banner on" gives
// "admob" and leaves "banner on". With nothing left it returns an empty view. Word and rest are
// views into the caller's text, so that text must outlive them.
std::string_view next_word(std::string_view& s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    const size_t end = s.find(' ');
    std::string_view w = s.substr(0, end);
    // The last word has no space after it, so `end` is npos. That is fine as a length above, but
    // as a start position it would make substr throw.
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return w;
}

bool parse_int(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops at the first character it cannot use, so the end test is what refuses "3x".
    // Empty text and numbers too big for an int come back as an error code.
    return ec == std::errc() && p == s.data() + s.size();
}

bool parse_seconds(std::string_view s, double& out) {
    auto [p, ec] = engine::from_chars(s.data(), s.data() + s.size(), out);
    // A NaN fails both comparisons, so it is refused like a negative number. `out` may already be
    // written when this returns false, so callers must not use it then.
    return ec == std::errc() && p == s.data() + s.size() && out >= 0.0 && out <= kMaxSeconds;
}

// Reads "NETWORK FORMAT" off the front of `rest`; an error text when they do not name a pair
// the test adverts serve.
std::string network_and_format(std::string_view& rest, Network& n, AdFormat& f) {
    const std::string_view net = next_word(rest);
    const std::string_view format = next_word(rest);
    if (!parse_network(net, n))
        return fmt::format("unknown network \"{}\" (admob, applovin, audience, ironsource, kestrel, chartboost)", net);
    if (!parse_format(format, f))
        return fmt::format("unknown format \"{}\" (banner, interstitial, rewarded, rewarded-interstitial, app-open)", format);
    // Needs both names parsed, since `n` and `f` are unset before that. For example "applovin
    // banner" passes both parsers and is refused here.
    if (!AdSettings::serves(n, f)) return fmt::format("{} serves no {} adverts", net, format);
    return {};
}

}  // namespace

namespace {

struct AdCommand {
    const char* name;
    const char* usage;
    const char* about;
    std::string (*run)(TestAdverts& ads, std::string_view rest);
};

// One table: the runner takes these commands and the help lists them from it.
const AdCommand kAdCommands[] = {
    {"ad-fill", "ad-fill NETWORK FORMAT on|off", "loads of that format succeed, or fail with no fill",
     [](TestAdverts& ads, std::string_view rest) -> std::string {
         Network n;
         AdFormat f;
         if (auto err = network_and_format(rest, n, f); !err.empty()) return err;
         // `rest` is compared whole, so a missing or an extra word ends in the usage text too.
         if (rest != "on" && rest != "off") return "usage: ad-fill NETWORK FORMAT on|off";
         FormatSettings& s = ads.settings().at(n, f);
         s.fill = rest == "on";
         // A load fills only when `fill` is true and no error code is set, so "on" has to drop the
         // code as well. "off" keeps it, and loads then go on failing with that code.
         if (s.fill) s.error_code.reset();
         return {};
     }},
    {"ad-error", "ad-error NETWORK FORMAT CODE", "loads fail with the network's error CODE (ad-fill ... on clears it)",
     [](TestAdverts& ads, std::string_view rest) -> std::string {
         Network n;
         AdFormat f;
         if (auto err = network_and_format(rest, n, f); !err.empty()) return err;
         int code;
         if (!parse_int(rest, code)) return "usage: ad-error NETWORK FORMAT CODE";
         if (!AdSettings::has_error_code(n, code)) return fmt::format("{} has no error code {}", network_name(n), code);
         ads.settings().at(n, f).error_code = code;
         return {};
     }},
    {"ad-latency", "ad-latency SECONDS", "load latency of every network from now on",
     [](TestAdverts& ads, std::string_view rest) -> std::string {
         double s;
         if (!parse_seconds(rest, s)) return fmt::format("usage: ad-latency SECONDS (0 to {})", kMaxSeconds);
         // A load takes its due time when it is requested, so loads already under way keep the old
         // latency.
         ads.settings().for_each([s](FormatSettings& f) { f.latency = s; });
         return {};
     }},
    {"ad-viewer", "ad-viewer complete|close-early|destroy", "what happens to every full-screen advert shown",
     [](TestAdverts& ads, std::string_view rest) -> std::string {
         Viewer v;
         if (!parse_viewer(rest, v)) return "usage: ad-viewer complete|close-early|destroy";
         // The viewer is copied when an advert is shown; one already on screen ends as it was set
         // before.
         ads.settings().for_each([v](FormatSettings& f) { f.viewer = v; });
         return {};
     }},
    {"ad-duration", "ad-duration SECONDS", "how long a full-screen advert stays up",
     [](TestAdverts& ads, std::string_view rest) -> std::string {
         double s;
         if (!parse_seconds(rest, s)) return fmt::format("usage: ad-duration SECONDS (0 to {})", kMaxSeconds);
         // Likewise the end time is fixed when an advert is shown, so this counts from the next
         // one on.
         ads.settings().for_each([s](FormatSettings& f) { f.duration = s; });
         return {};
     }},
};

}  // namespace

std::vector<engine::ScriptRunner::CommandInfo> ad_commands() {
    std::vector<engine::ScriptRunner::CommandInfo> list;
    for (const AdCommand& c : kAdCommands) list.push_back({c.name, c.usage, c.about});
    return list;
}

// `ads` is captured by reference and must live as long as the runner can still run these commands.
void add_ad_commands(engine::ScriptRunner& runner, TestAdverts& ads) {
    for (const AdCommand& c : kAdCommands)
        runner.add_command({c.name, c.usage, c.about}, [&ads, run = c.run](std::string_view rest) { return run(ads, rest); });
}

}  // namespace sdk::test
