// 450 levels (the fifteen, thirty times) in one process with the autopilot: every level must
// still complete, and the resident memory after the first 80 s may not grow by 5 % or more.
// The curve is written to soak/memory_curve.csv in the build folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "soak/child.h"

namespace {

constexpr int rounds = 30;
constexpr double settle_seconds = 80.0;
constexpr double max_growth = 0.05;
constexpr int sample_ms = 1000;

TEST(LongRun, FourHundredFiftyLevelsInOneProcessKeepMemoryFlat) {
    const std::string levels = soak::read_file(HAULER_SOURCE_DIR "/tests/scenario/all_levels.script");
    // An unreadable file also comes back empty, and an empty script would exercise nothing.
    ASSERT_FALSE(levels.empty());
    std::string script;
    for (int r = 0; r < rounds; ++r) script += levels;
    soak::TempDir scratch;
    const std::string path = scratch.path() + "/long.script";
    soak::write_file(path, script);

    soak::Child game({"--headless", "--memory-store", "--script", path}, scratch.path() + "/stderr.txt");
    struct Sample {
        double seconds;
        long kb;
    };
    std::vector<Sample> curve;
    const auto start = std::chrono::steady_clock::now();
    std::string line, last, problems;
    auto next_sample = start;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= next_sample) {
            // 0 means that the process has gone, which is not a point on the curve.
            if (const long kb = game.resident_kb(); kb > 0)
                curve.push_back({std::chrono::duration<double>(now - start).count(), kb});
            // Stepped from the planned time, not from now, so one late pass does not shift the
            // later samples.
            next_sample += std::chrono::milliseconds(sample_ms);
        }
        // Waits just until the next sample: 300 ms after the last one was due, 700 ms remain. The
        // floor of 1 matters when sampling is behind, as poll() takes a negative time-out to mean
        // no limit.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_sample - now).count();
        if (game.read_line(line, static_cast<int>(std::max<long long>(wait, 1)))) {
            if (line.find("script error") != std::string::npos || line.find("expected") != std::string::npos)
                problems += line + "\n";
            last = line;
            continue;
        }
        // read_line() also returns false on a time-out, which here only means that the next sample
        // is due.
        if (game.output_ended()) break;
    }
    const int status = game.wait();
    EXPECT_EQ(status, 0) << problems << last << "\n" << soak::read_file(scratch.path() + "/stderr.txt");
    int checks = 0;  // expectations per round: the lines starting "expect" or "run-until"
    for (size_t at = 0; at < levels.size(); at = levels.find('\n', at) + 1) {
        const std::string_view l(levels.data() + at, levels.size() - at);
        checks += l.starts_with("expect") || l.starts_with("run-until");
        // A last line without a newline ends the count here; npos + 1 would wrap to 0 and start
        // again from the top.
        if (levels.find('\n', at) == std::string::npos) break;
    }
    // With 40 checks in a round the final line must read "1200 passed, 0 failed", so a run that
    // stops early does not match.
    EXPECT_EQ(last, std::to_string(rounds * checks) + " passed, 0 failed");

    std::filesystem::create_directories(HAULER_SOAK_OUTPUT);
    std::ofstream csv(HAULER_SOAK_OUTPUT "/memory_curve.csv");
    csv << "seconds,rss_kb\n";
    for (const auto& s : curve) csv << s.seconds << "," << s.kb << "\n";

    long at_settle = 0, peak_after = 0;
    for (const auto& s : curve) {
        // Overwritten up to the last sample at or before 80 s, which becomes the baseline. After
        // that the highest sample counts, so even a passing peak can fail the run.
        if (s.seconds <= settle_seconds) at_settle = s.kb;
        else peak_after = std::max(peak_after, s.kb);
    }
    ASSERT_GT(at_settle, 0);
    ASSERT_GT(peak_after, 0) << "the run ended within " << settle_seconds << " s; nothing to compare";
    std::printf("resident memory: %.1f MB at %.0f s, at most %.1f MB after, over %.0f s\n", at_settle / 1024.0,
                settle_seconds, peak_after / 1024.0, curve.back().seconds);
    // From a baseline of 100000 kB the peak must stay below 105000 kB.
    EXPECT_LT(static_cast<double>(peak_after), static_cast<double>(at_settle) * (1.0 + max_growth));
}

}  // namespace
