// The scenario runner: commands, expectations, exit statuses.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/registry.h"
#include "engine/script/script_runner.h"

using namespace engine;

namespace {

// Feeds scripts to a ScriptRunner and checks the exit status, the pass and fail counts and the
// printed lines: 0 when all expectations hold, 1 when one fails, 2 for a script error. RunnerTest
// creates one object, "Box", carrying this component, which gives scripts a field that grows by
// one per frame, a string, an indexed list and a handler that logs. The runner reads the same
// MemorySink that is attached to the global log, which is how expect-log sees the handler's line.
// Output gathers over several run_text() calls, so tests clear it before they look at the first
// line again.
class Counter : public Component {
public:
    int ticks = 0;
    std::string note;
    // Fixed contents for the index tests: values[1] reads 2, while -1 and 1e12 must be refused as
    // indexes.
    std::vector<int> values{1, 2, 3};
    // The logged line is what expect-log searches for, so its wording is tied to the scripts
    // below.
    void Bump(int by) { ticks += by; log_line("bumped " + std::to_string(by)); }
    static void describe(TypeInfo<Counter>& t) {
        t.field("ticks", &Counter::ticks).field("note", &Counter::note).field("values", &Counter::values).handler("Bump", &Counter::Bump);
    }

protected:
    // One tick per frame makes this field a frame counter that scripts can check exactly.
    void update() override { ++ticks; }
};

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scripts address fields and handlers by type name, so the registration comes before the
        // component is created.
        Registry::global().add<Counter>("Counter");
        Log::global().add_sink(log);
        eng.create_object("Box").add_component<Counter>();
        runner.out = [this](const std::string& s) { output.push_back(s); };
    }
    void TearDown() override { Log::global().remove_sink(log.get()); }
    // Declared above the runner because the runner's initialiser dereferences it, and members are
    // built in the order declared.
    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
    Engine eng;
    ScriptRunner runner{eng, *log, 1.0f / 60.0f};
    std::vector<std::string> output;
};

TEST_F(RunnerTest, PassingScriptExitsZero) {
    // Ticks stand at 3 after "frames 3", and one second at 1/60 s per frame adds 60, so 63 must
    // match with a tolerance of 0. The Bump comes after that check and cannot disturb it. The
    // eight lines that start with "expect" are the eight passes counted below.
    const char* script = R"(# a comment
prefs-reset
pref-int COINS 5
expect-int COINS 5
pref-float RATE 0.5
expect-float RATE 0.5 0.001
expect-range COINS 1 5
frames 3
expect Counter.ticks 3
seconds 1
expect-near Counter.ticks 63 0
set Counter.note two words
expect Box:Counter.note two words
expect Counter.values[1] 2
call Counter.Bump 4
expect-log bumped 4
)";
    EXPECT_EQ(runner.run_text(script, "t.script"), 0);
    EXPECT_EQ(runner.passed(), 8);
    EXPECT_EQ(output.back(), "8 passed, 0 failed");
}

TEST_F(RunnerTest, NarrationFillsInStoreKeysAndTargetsAsWholeNumbers) {
    // No frame runs, so ticks stay at the 41 that was set. A plain name missing from the store
    // reads as 0, and a brace that is never closed is printed as it stands.
    const char* script = R"(pref-int COINS 1500
set Counter.ticks 41
set Counter.note ready
narrate Coins {COINS}, ticks {Counter.ticks}, note {Box:Counter.note}, unknown {NOPE}, open {brace
)";
    EXPECT_EQ(runner.run_text(script, "n.script"), 0);
    EXPECT_EQ(output.front(), "Coins 1500, ticks 41, note ready, unknown 0, open {brace");
    // A name with a dot is looked up as a component field, and there a missing target ends the
    // script instead of reading as 0.
    EXPECT_EQ(runner.run_text("narrate {Ghost.field}\n", "g.script"), 2);  // a bad target is a script error
}

TEST_F(RunnerTest, NoticeExpectationReadsTheUnsavedProgressNotice) {
    // A store in memory by choice shows no notice.
    EXPECT_EQ(runner.run_text("expect-notice Progress will not be saved\n", "m.script"), 1);
    // Directories cannot be created under /proc, so opening the store fails in a predictable way
    // and leaves a reason for the notice to show.
    eng.replace_prefs(Pref_Store::open("/proc/hauler-test-cannot-create"));
    ScriptRunner fresh{eng, *log, 1.0f / 60.0f};
    fresh.out = [this](const std::string& s) { output.push_back(s); };
    output.clear();
    EXPECT_EQ(fresh.run_text("expect-notice Progress will not be saved: cannot create the data directory\n", "m.script"), 0)
        << output.front();
}

TEST_F(RunnerTest, FailedExpectationReportsLineAndExitsOne) {
    // COINS is not set here and reads as 0, so the first line fails and the second passes. The
    // second still runs, because a failed expectation, unlike a script error, does not stop the
    // script.
    EXPECT_EQ(runner.run_text("expect-int COINS 1\nexpect-int COINS 0\n", "f.script"), 1);
    EXPECT_EQ(output.front(), "f.script:1: expected COINS = 1 got 0");
    EXPECT_EQ(output.back(), "1 passed, 1 failed");
}

TEST_F(RunnerTest, ExpectLogOnlySeesLinesSinceThePreviousOne) {
    // There is one logged bump for two expectations. The first moves the search start past that
    // line, so the second finds nothing and the status is 1.
    EXPECT_EQ(runner.run_text("call Counter.Bump 1\nexpect-log bumped 1\nexpect-log bumped 1\n", "l.script"), 1);
}

// A struct around the string gives PrintTo below a type of its own to overload on.
struct BadLine {
    const char* line;
};
void PrintTo(const BadLine& c, std::ostream* os) { *os << '"' << c.line << '"'; }
class RunnerErrorTest : public RunnerTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(RunnerErrorTest, ScriptErrorsExitTwo) {
    EXPECT_EQ(runner.run_text(GetParam().line, "e.script"), 2) << GetParam().line;
    // The message must be the first output and carry the script's name and line number; each case
    // is a single line, hence ":1:".
    EXPECT_NE(output.front().find("e.script:1: script error"), std::string::npos) << output.front();
}

// The first six cases are words or names that cannot be resolved. Among the numbers, -2147483649
// is one below the smallest int and 1e39 is above the largest float.
INSTANTIATE_TEST_SUITE_P(Cases, RunnerErrorTest,
                         ::testing::Values(BadLine{"jump 3"}, BadLine{"expect Nobody.field 1"},
                                           BadLine{"expect Counter.nofield 1"}, BadLine{"press NoHandler"},
                                           BadLine{"frames many"}, BadLine{"expect Ghost:Counter.ticks 1"},
                                           // Numbers that would overflow a conversion, never end or poison time.
                                           BadLine{"frames 1e12"}, BadLine{"frames nan"}, BadLine{"frames -5"},
                                           BadLine{"frames 2.5"}, BadLine{"seconds 1e30"}, BadLine{"seconds inf"},
                                           BadLine{"seconds -1"}, BadLine{"time-scale nan"},
                                           BadLine{"time-scale 1e9"}, BadLine{"pref-int KEY 1e12"},
                                           BadLine{"pref-int KEY -2147483649"}, BadLine{"pref-float KEY 1e39"},
                                           BadLine{"pref-float KEY nan"}, BadLine{"call Counter.Bump 1e12"},
                                           BadLine{"call Counter.Bump nan"}, BadLine{"expect Counter.values[1e12] 1"},
                                           BadLine{"expect Counter.values[-1] 1"},
                                           BadLine{"run-until-scene Nowhere 1e9"},
                                           BadLine{"run-until Counter.ticks 5 nan"}, BadLine{"expect-int KEY 1e12"},
                                           BadLine{"expect Counter.ticks nan"}, BadLine{"set Counter.ticks 1e12"},
                                           BadLine{"set Box:Transform.position 1 nan 2"}),
                         [](const ::testing::TestParamInfo<BadLine>& i) {
                             std::string name;
                             // The script line itself becomes the test name, "frames -5" giving
                             // "frames__5". GoogleTest requires unique names, so two lines that
                             // differ only in punctuation would clash.
                             for (const char* c = i.param.line; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(RunnerTest, NumbersAtTheirBoundsAreAccepted) {
    // The int limits are inclusive. 3.4e38 lies just under the largest float, where neighbouring
    // floats are about 2e31 apart, so a tolerance of 1e32 absorbs the rounding. Bump adds the
    // smallest int to a tick count of 0, as no frame has run, and so does not overflow. Zero is a
    // valid count, duration and time scale.
    const char* script = R"(pref-int LOW -2147483648
pref-int HIGH 2147483647
expect-int LOW -2147483648
expect-int HIGH 2147483647
pref-float BIG 3.4e38
expect-float BIG 3.4e38 1e32
call Counter.Bump -2147483648
frames 0
seconds 0
time-scale 0
)";
    EXPECT_EQ(runner.run_text(script, "b.script"), 0) << output.front();
}

TEST_F(RunnerTest, DirectoryAsScriptIsAScriptError) {
    const auto dir = std::filesystem::temp_directory_path() / "runner_test_dir.script";
    std::filesystem::create_directories(dir);
    EXPECT_EQ(runner.run_file(dir.string()), 2);
    // Removed before the assertions, so a failing check does not leave the directory behind. Plain
    // remove is enough because it is empty.
    std::filesystem::remove(dir);
    ASSERT_FALSE(output.empty());
    EXPECT_NE(output.front().find("script error"), std::string::npos) << output.front();
}

TEST_F(RunnerTest, AmbiguousComponentNeedsAnObjectName) {
    // With a second Counter in the world, the bare type name no longer says which one is meant.
    // The runner must report that instead of picking one; the "Other:" prefix settles it.
    eng.create_object("Other").add_component<Counter>();
    EXPECT_EQ(runner.run_text("expect Counter.ticks 0\n", "a.script"), 2);
    output.clear();
    EXPECT_EQ(runner.run_text("expect Other:Counter.ticks 0\n", "a.script"), 0);
}

}  // namespace

// The table that runs the commands is the one the help prints: each usage starts with its
// command's name, and a line in the wrong form answers with that usage.
TEST_F(RunnerTest, EachCommandsMistakeAnswersWithTheUsageTheHelpLists) {
    const auto commands = ScriptRunner::builtin_commands();
    std::set<std::string> names;
    for (const auto& c : commands) {
        // insert() reports false for a name already in the set, which exposes a command listed
        // twice.
        EXPECT_TRUE(names.insert(c.name).second) << "twice: " << c.name;
        // rfind with start position 0 can only match at the very beginning, so this is a "starts
        // with" test.
        EXPECT_EQ(c.usage.rfind(c.name, 0), 0u) << c.usage;
        EXPECT_FALSE(c.about.empty()) << c.name;
    }
    const std::string help = ScriptRunner::help_text(commands);
    struct Case {
        const char* line;
        const char* usage;
    };
    for (const Case& c : {Case{"pref-int KEY", "pref-int KEY VALUE"}, Case{"load", "load SCENE"},
                          Case{"frames many", "frames N"}, Case{"time-scale fast", "time-scale X"},
                          Case{"press", "press HANDLER [INT]"}, Case{"call Counter", "call TYPE.HANDLER [INT]"},
                          Case{"key", "key KEY"}, Case{"hold nothing", "hold KEY"}, Case{"autopilot maybe", "autopilot on|off"},
                          Case{"offline yes", "offline on|off"}, Case{"expect-float K 1 wide", "expect-float KEY VALUE TOLERANCE"},
                          Case{"run-until Counter.ticks 3 soon", "run-until TARGET VALUE SECONDS"}}) {
        SCOPED_TRACE(c.line);
        // All cases share one runner, so the list is emptied to make front() the answer to this
        // line.
        output.clear();
        EXPECT_EQ(runner.run_text(c.line, "u.script"), 2);
        ASSERT_FALSE(output.empty());
        EXPECT_NE(output.front().find(c.usage), std::string::npos) << output.front();
        EXPECT_NE(help.find(c.usage), std::string::npos) << "the help lists " << c.usage;
    }
    output.clear();
    // An unknown command has no usage of its own to show, so the message points to the help option
    // instead.
    EXPECT_EQ(runner.run_text("jump 3", "u.script"), 2);
    EXPECT_NE(output.front().find("--script-help"), std::string::npos) << output.front();
}

TEST_F(RunnerTest, AddedCommandsJoinTheListAfterTheBuiltInOnes) {
    runner.add_command({"tap", "tap WORD", "taps"}, [](std::string_view) { return std::string(); });
    const auto all = runner.commands();
    // builtin_commands() is static and knows nothing of this runner's addition, so the two lists
    // differ by exactly one.
    ASSERT_EQ(all.size(), ScriptRunner::builtin_commands().size() + 1);
    EXPECT_EQ(all.back().usage, "tap WORD");
    const std::string help = ScriptRunner::help_text(all);
    // The help ends with a newline, so the search starts one character before it and finds the
    // newline that ends the previous line. In "a\nb\n", of size 4, it starts at 2, finds position
    // 1 and yields "b\n".
    const std::string last_line = help.substr(help.rfind('\n', help.size() - 2) + 1);
    EXPECT_EQ(last_line.rfind("  tap WORD ", 0), 0u) << last_line;
    EXPECT_NE(last_line.find(" taps\n"), std::string::npos) << last_line;
}
