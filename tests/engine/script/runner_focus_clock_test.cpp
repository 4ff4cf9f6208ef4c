// The runner's focus and clock commands, and commands added from outside the engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/script/script_runner.h"

using namespace engine;

namespace {

// Runs short scripts through a ScriptRunner on a headless Engine and checks what reaches
// components, the UTC clock and the output. Each RunnerFixture owns its engine, log and runner and
// collects the runner's output lines, so a test reads the exit status from run_text() and the
// message from that list. The component here records the focus changes it is told about, in order.
class FocusProbe : public Component {
public:
    std::vector<bool> seen;

protected:
    void on_focus(bool has_focus) override { seen.push_back(has_focus); }
};

struct RunnerFixture {
    EngineConfig config() {
        EngineConfig c;
        c.headless = true;
        return c;
    }
    // Members are built in the order declared, and the runner takes references to the engine and
    // the log, so both must stay above it. config() runs before the other members exist and must
    // not use them.
    Engine eng{config()};
    MemorySink log;
    ScriptRunner runner{eng, log, 1.0f / 60.0f};
    std::vector<std::string> output;
    RunnerFixture() {
        runner.out = [this](const std::string& s) { output.push_back(s); };
    }
};

}  // namespace

TEST(RunnerFocusClockTest, FocusReachesComponentsAndTheClockMovesOnlyTheUtcTime) {
    RunnerFixture f;
    auto& probe = f.eng.create_object("P").add_component<FocusProbe>();
    const int64_t utc = f.eng.clock().now();
    const double game_time = f.eng.time().game_time;
    EXPECT_EQ(f.runner.run_text("focus lost\nfocus regained\nclock-advance 3.9\nclock-advance 0.1\n", "t"), 0);
    EXPECT_EQ(probe.seen, (std::vector<bool>{false, true}));
    // The clock counts seconds: 3.9 h is 14040 and 0.1 h is 360, together 14400. Cutting off a
    // fraction in either step would miss this by a second.
    EXPECT_EQ(f.eng.clock().now() - utc, 4 * 3600);
    // Exact equality holds because none of the four commands runs a frame.
    EXPECT_EQ(f.eng.time().game_time, game_time);
}

TEST(RunnerFocusClockTest, HeadlessEnginesStartAtTheSameUtcTime) {
    RunnerFixture a;
    RunnerFixture b;
    EXPECT_EQ(a.eng.clock().now(), UtcClock::kHeadlessStart);
    EXPECT_EQ(a.eng.clock().now(), b.eng.clock().now());
}

TEST(RunnerFocusClockTest, BadFormsAreScriptErrors) {
    struct Case {
        const char* line;
        const char* form;  // the message shows the right form
    };
    for (const Case& c : {Case{"focus away", "focus lost|regained"}, Case{"focus", "focus lost|regained"},
                          Case{"clock-advance", "clock-advance HOURS"}, Case{"clock-advance -1", "clock-advance HOURS"},
                          Case{"clock-advance soon", "clock-advance HOURS"},
                          // Past a century: the message states the limit it broke.
                          Case{"clock-advance 876000.1", "out of range [0, 876000]: 876000.1"}}) {
        SCOPED_TRACE(c.line);
        // A new fixture for each case keeps output.front() the message of that case.
        RunnerFixture f;
        EXPECT_EQ(f.runner.run_text(c.line, "t"), 2);
        EXPECT_NE(f.output.front().find(c.form), std::string::npos) << f.output.front();
    }
}

TEST(RunnerFocusClockTest, AddedCommandsGetTheRestOfTheLineAndTheirErrorsStopTheScript) {
    RunnerFixture f;
    std::vector<std::string> got;
    f.runner.add_command({"tap", "tap WORDS", "taps"}, [&](std::string_view rest) -> std::string {
        got.emplace_back(rest);
        return rest == "bad" ? "tap: bad thing" : "";
    });
    EXPECT_EQ(f.runner.run_text("tap one two\ntap bad\ntap never\n", "t"), 2);
    EXPECT_EQ(got, (std::vector<std::string>{"one two", "bad"}));
    EXPECT_EQ(f.output.front(), "t:2: script error: tap: bad thing");
}
