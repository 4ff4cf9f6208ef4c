#include "sdk/test_ads/ad_commands.h"

#include <charconv>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/compat/float_chars.h"
#include "engine/script/script_runner.h"
#include "sdk/admob.h"
#include "sdk/applovin.h"
#include "sdk/audience.h"
#include "sdk/chartboost.h"
#include "sdk/ironsource.h"
#include "sdk/kestrel.h"
#include "sdk/test_ads/test_adverts.h"

namespace sdk::test {

namespace {

// Longest latency or duration a script may set: a typo of minutes must not stall a run.
constexpr double kMaxSeconds = 3600.0;

std::string_view next_word(std::string_view& s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    const size_t end = s.find(' ');
    std::string_view w = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return w;
}

bool parse_int(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parse_seconds(std::string_view s, double& out) {
    auto [p, ec] = engine::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0.0 && out <= kMaxSeconds;
}

bool is_error_code(Network n, int code) {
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

// Reads "NETWORK FORMAT" off the front of `rest`; an error text when they do not name a pair
// the test adverts serve.
std::string network_and_format(std::string_view& rest, Network& n, AdFormat& f) {
    const std::string_view net = next_word(rest);
    const std::string_view format = next_word(rest);
    if (!parse_network(net, n))
        return fmt::format("unknown network \"{}\" (admob, applovin, audience, ironsource, kestrel, chartboost)", net);
    if (!parse_format(format, f))
        return fmt::format("unknown format \"{}\" (banner, interstitial, rewarded, rewarded-interstitial, app-open)", format);
    if (!AdSettings::serves(n, f)) return fmt::format("{} serves no {} adverts", net, format);
    return {};
}

}  // namespace

void add_ad_commands(engine::ScriptRunner& runner, TestAdverts& ads) {
    runner.add_command("ad-fill", [&ads](std::string_view rest) -> std::string {
        Network n;
        AdFormat f;
        if (auto err = network_and_format(rest, n, f); !err.empty()) return err;
        if (rest != "on" && rest != "off") return "usage: ad-fill NETWORK FORMAT on|off";
        FormatSettings& s = ads.settings().at(n, f);
        s.fill = rest == "on";
        if (s.fill) s.error_code.reset();
        return {};
    });
    runner.add_command("ad-error", [&ads](std::string_view rest) -> std::string {
        Network n;
        AdFormat f;
        if (auto err = network_and_format(rest, n, f); !err.empty()) return err;
        int code;
        if (!parse_int(rest, code)) return "usage: ad-error NETWORK FORMAT CODE";
        if (!is_error_code(n, code)) return fmt::format("{} has no error code {}", network_name(n), code);
        ads.settings().at(n, f).error_code = code;
        return {};
    });
    runner.add_command("ad-latency", [&ads](std::string_view rest) -> std::string {
        double s;
        if (!parse_seconds(rest, s)) return fmt::format("usage: ad-latency SECONDS (0 to {})", kMaxSeconds);
        ads.settings().for_each([s](FormatSettings& f) { f.latency = s; });
        return {};
    });
    runner.add_command("ad-viewer", [&ads](std::string_view rest) -> std::string {
        Viewer v;
        if (!parse_viewer(rest, v)) return "usage: ad-viewer complete|close-early|destroy";
        ads.settings().for_each([v](FormatSettings& f) { f.viewer = v; });
        return {};
    });
    runner.add_command("ad-duration", [&ads](std::string_view rest) -> std::string {
        double s;
        if (!parse_seconds(rest, s)) return fmt::format("usage: ad-duration SECONDS (0 to {})", kMaxSeconds);
        ads.settings().for_each([s](FormatSettings& f) { f.duration = s; });
        return {};
    });
}

}  // namespace sdk::test
