// A writing game killed with SIGKILL at random moments, 200 times over one data folder: from
// the start-up (store open, backup) to the middle of the frames. After each kill the store must
// open without damage and hold every frame the game had reported finished.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "soak/child.h"

namespace {

constexpr int trials = 200;
constexpr int frames_per_script = 50000;  // far more than any trial lives to write
constexpr int trial_stride = 100000;  // values of trial t are t * stride + frame
constexpr int max_kill_delay_ms = 1500;

// Each frame writes the marker (and the menu writes what it writes); `echo` runs only once the
// frame, and with it the frame's commit, has finished.
std::string writing_script(int trial) {
    std::string s = "load Splash\n";
    for (int f = 1; f <= frames_per_script; ++f) {
        s += "pref-int KILL_MARK " + std::to_string(trial * trial_stride + f) + "\n";
        s += "pref-float KILL_MARK_F " + std::to_string(f) + "\n";
        s += "frames 1\necho " + std::to_string(f) + "\n";
    }
    return s;
}

TEST(KillTrials, EveryFinishedFrameSurvivesAKillAtAnyMoment) {
    soak::TempDir scratch;
    const std::string data = scratch.path() + "/data";
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delay(0, max_kill_delay_ms);
    auto log = std::make_shared<engine::MemorySink>();
    engine::Log::global().add_sink(log);

    int32_t floor = 0;  // the store may never read less than this again
    int passed = 0;
    for (int trial = 1; trial <= trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const std::string script = scratch.path() + "/write.script";
        soak::write_file(script, writing_script(trial));
        int last_reported = 0;
        {
            soak::Child game({"--headless", "--data-dir", data, "--script", script}, scratch.path() + "/stderr.txt");
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay(random));
            std::string line;
            while (std::chrono::steady_clock::now() < deadline) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                if (!game.read_line(line, static_cast<int>(left.count()) + 1)) continue;
                if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) last_reported = std::stoi(line);
            }
            game.kill_now();
            ASSERT_EQ(game.wait(), 128 + 9) << "the game ended before it was killed";
            // Lines already written when the signal landed count as reported.
            while (game.read_line(line, 0))
                if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) last_reported = std::stoi(line);
        }
        if (last_reported > 0) floor = trial * trial_stride + last_reported;

        log->clear();
        auto store = engine::Pref_Store::open(data);
        ASSERT_TRUE(store->persistent());
        for (const auto& l : log->lines())
            ASSERT_EQ(l.find("damaged"), std::string::npos) << l;
        const int32_t mark = store->get_int("KILL_MARK");
        ASSERT_GE(mark, floor) << "a finished frame was lost";
        if (last_reported > 0) {
            // At most the frame in flight committed beyond the last report, and never half of it.
            ASSERT_LE(mark, floor + 1);
            const float mark_f = store->get_float("KILL_MARK_F");
            ASSERT_EQ(mark_f, static_cast<float>(mark - trial * trial_stride));
        }
        floor = mark;
        ++passed;
    }
    engine::Log::global().remove_sink(log.get());
    std::printf("kill trials passed: %d of %d\n", passed, trials);
}

}  // namespace
