// Every progress key the game knows set to the extremes of its type, then the menu and a level
// driven by the autopilot. Run on the dev build, any sanitizer report ends the game and fails.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "soak/child.h"

namespace {

struct Keys {
    std::vector<std::string> ints, floats;
};

// The game lists its keys in one header; reading it keeps this run complete as keys are added.
Keys game_keys() {
    Keys k;
    const std::string text = soak::read_file(HAULER_SOURCE_DIR "/game/progress/keys.h");
    const std::regex key(R"re((IntKey|FloatKey) (\w+)\{"([^"]+)"\})re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
        ((*it)[1] == "IntKey" ? k.ints : k.floats).push_back((*it)[3]);
    return k;
}

std::string float_text(float f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", static_cast<double>(f));  // exact: no rounding past FLT_MAX
    return buf;
}

TEST(KeyExtremes, MenuAndALevelSurviveEveryKeyAtItsExtremes) {
    const Keys keys = game_keys();
    ASSERT_GT(keys.ints.size(), 30u);
    ASSERT_FALSE(keys.floats.empty());
    const std::vector<long long> int_values = {INT_MIN, -1, 0, 1, 16, 99, INT_MAX};
    const std::vector<float> float_values = {-FLT_MAX, -1.0f, -0.0f, 0.0f,   FLT_TRUE_MIN,
                                             FLT_MIN,  1.0f,  16.0f, 99.0f, FLT_MAX};
    soak::TempDir scratch;
    const size_t runs = std::max(int_values.size(), float_values.size());
    for (size_t run = 0; run < runs; ++run) {
        const long long iv = int_values[run % int_values.size()];
        const float fv = float_values[run % float_values.size()];
        SCOPED_TRACE("ints " + std::to_string(iv) + ", floats " + float_text(fv));
        std::string setup = "prefs-reset\n";
        for (const auto& k : keys.ints) setup += "pref-int " + k + " " + std::to_string(iv) + "\n";
        for (const auto& k : keys.floats) setup += "pref-float " + k + " " + float_text(fv) + "\n";
        const std::string script = setup + "load Splash\nseconds 3\n" + setup +
                                   "load PlayArea\nautopilot on\nseconds 20\nautopilot off\nload Splash\nseconds 2\n";
        const std::string path = scratch.path() + "/extremes.script";
        soak::write_file(path, script);
        const std::string err = scratch.path() + "/stderr.txt";
        soak::Child game({"--headless", "--memory-store", "--script", path}, err);
        std::string line, last, problems;
        while (game.read_line(line, 600000)) {
            if (line.find("script error") != std::string::npos) problems += line + "\n";
            last = line;
        }
        const int status = game.wait();
        const std::string report = soak::read_file(err);
        EXPECT_EQ(report.find("runtime error"), std::string::npos) << report;
        EXPECT_EQ(report.find("Sanitizer"), std::string::npos) << report;
        EXPECT_EQ(status, 0) << problems << last << "\n" << report;
    }
}

}  // namespace
