// The shared start-up: where the assets are found, what a run that cannot start says, and the
// settings every front end gets the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/script/script_runner.h"
#include "launch/startup.h"
#include "sdk/test_ads/test_adverts.h"

namespace fs = std::filesystem;

namespace {

const std::string kAssets = HAULER_SOURCE_DIR "/assets";

// A folder of its own for each test, removed with all it holds when the test ends, also when an
// ASSERT returns early.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "hauler-launch-XXXXXX").string();
        // mkdtemp writes the final name over the XXXXXX, so it needs the string's own writable
        // buffer; path then keeps a copy, since pattern ends with the constructor.
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

// Options that differ only in what the tests vary. An empty script means that none was named,
// which is what decides the first scene and the adverts' timing below.
launch::Options options(bool headless, std::string script = {}) {
    launch::Options o;
    o.assets = kAssets;
    o.headless = headless;
    o.script = std::move(script);
    return o;
}

// Four candidates cover the ways to fail and to win: a path that does not exist, a folder without
// scenes, and two valid folders of which the earlier must be taken.
TEST(StartupTest, TheFirstFolderThatHoldsScenesIsTheAssetsFolder) {
    TempDir t;
    fs::create_directories(t.path / "empty");
    fs::create_directories(t.path / "good" / "scenes");
    fs::create_directories(t.path / "also" / "scenes");
    std::string error;
    const std::vector<std::string> candidates = {(t.path / "missing").string(), (t.path / "empty").string(),
                                                 (t.path / "good").string(), (t.path / "also").string()};
    EXPECT_EQ(launch::find_assets(candidates, error), (t.path / "good").string());
    EXPECT_EQ(error, "");

    // With no valid candidate the result is empty and the error names each path that was tried, so
    // a player can see where the search went.
    const std::string none = launch::find_assets({candidates[0], candidates[1]}, error);
    EXPECT_EQ(none, "");
    EXPECT_NE(error.find(candidates[0]), std::string::npos) << error;
    EXPECT_NE(error.find(candidates[1]), std::string::npos) << error;
    // Cleared first, because the text left by the call before would satisfy the check for a
    // non-empty error.
    error.clear();
    EXPECT_EQ(launch::find_assets({}, error), "");
    EXPECT_NE(error, "") << "no candidates at all still says that nothing was found";
}

TEST(StartupTest, AMissingAssetsFolderStopsTheStartAndNamesIt) {
    launch::Options o = options(true);
    o.assets = "/nonexistent/hauler-assets";
    std::string error;
    // A failed start gives back a null session and puts the reason in error; there is no
    // half-started session to handle.
    EXPECT_EQ(launch::Session::start(o, error), nullptr);
    EXPECT_NE(error.find("/nonexistent/hauler-assets"), std::string::npos) << error;
}

TEST(StartupTest, AnUnknownSceneSaysWhyAndListsTheScenesThereAre) {
    launch::Options o = options(true);
    o.scene = "NoSuchScene";
    std::string error;
    auto s = launch::Session::start(o, error);
    // The scene name is not checked by start. The session comes up, and only open_first_scene
    // reports the bad name, so callers have to check both results.
    ASSERT_NE(s, nullptr) << error;
    EXPECT_FALSE(s->open_first_scene(error));
    EXPECT_NE(error.find("NoSuchScene.json: file not found"), std::string::npos) << error;
    EXPECT_NE(error.find("Splash"), std::string::npos) << error;
    EXPECT_NE(error.find("PlayArea"), std::string::npos) << error;
}

TEST(StartupTest, SceneNamesAreTheSceneFilesSorted) {
    TempDir t;
    fs::create_directories(t.path / "scenes" / "Nested.json");  // a folder, not a scene
    // Zeta is written before Alpha so that creation order cannot pass for sorting, and notes.txt
    // shows that only .json files count. The names come back without their extension.
    for (const char* f : {"Zeta.json", "Alpha.json", "notes.txt"}) std::ofstream(t.path / "scenes" / f) << "{}";
    EXPECT_EQ(launch::scene_names(t.path.string()), (std::vector<std::string>{"Alpha", "Zeta"}));
    // A folder without scenes in it, or no folder at all, gives an empty list and not an
    // exception.
    EXPECT_TRUE(launch::scene_names((t.path / "nothing").string()).empty());
}

// Naming a script is enough to suppress the menu scene; the script is not run here.
// open_first_scene still returns true in that case, and the engine's scene name stays empty.
TEST(StartupTest, TheFirstSceneIsTheMenusUnlessAScriptOpensItsOwn) {
    std::string error;
    auto plain = launch::Session::start(options(true), error);
    ASSERT_NE(plain, nullptr) << error;
    ASSERT_TRUE(plain->open_first_scene(error)) << error;
    EXPECT_EQ(plain->engine().scene_name(), launch::kFirstScene);

    auto scripted = launch::Session::start(options(true, "unused.script"), error);
    ASSERT_NE(scripted, nullptr) << error;
    ASSERT_TRUE(scripted->open_first_scene(error)) << error;
    EXPECT_EQ(scripted->engine().scene_name(), "");
}

// Lock-step wherever a run must replay the same (headless, any script); free threads only for a
// player's window.
TEST(StartupTest, AdvertsAnswerInLockStepUnlessAPlayerHasTheWindow) {
    struct Case {
        bool headless;
        const char* script;
        bool lock_step;
    };
    // The four combinations of headless and script. Lock-step is expected when either is set, so
    // only a window without a script gives false.
    for (const Case& c : {Case{true, "", true}, Case{true, "a.script", true}, Case{false, "a.script", true},
                          Case{false, "", false}}) {
        std::string error;
        // Each case starts a session of its own, because the choice follows from the options given
        // at the start.
        auto s = launch::Session::start(options(c.headless, c.script), error);
        ASSERT_NE(s, nullptr) << error;
        EXPECT_EQ(s->ads().lock_step(), c.lock_step) << "headless " << c.headless << " script \"" << c.script << "\"";
    }
}

// A platform that refused its storage plays on in memory, and the player is told why; a run that
// asked for no storage at all (tests, headless) says nothing.
TEST(StartupTest, RefusedStorageKeepsProgressInMemoryWithTheReasonAsNotice) {
    std::string error;
    // Not headless, since a headless run asks for no storage and would have nothing to report.
    launch::Options refused = options(false);
    refused.storage_refused = "the browser refused its storage (QuotaExceededError)";
    auto s = launch::Session::start(refused, error);
    ASSERT_NE(s, nullptr) << error;
    // The refusal does not fail the start: the session exists, its prefs only report that they are
    // not persistent.
    EXPECT_FALSE(s->engine().prefs().persistent());
    EXPECT_NE(s->unsaved_notice().find("Progress will not be saved"), std::string::npos) << s->unsaved_notice();
    EXPECT_NE(s->unsaved_notice().find("QuotaExceededError"), std::string::npos) << s->unsaved_notice();
    // Prefs that do not persist must still return what was set during the run, or the game would
    // lose its coins while being played.
    s->engine().prefs().set_int("coins", 5);
    EXPECT_EQ(s->engine().prefs().get_int("coins"), 5);

    // Same lack of lasting storage but by choice, so the notice must be empty.
    auto quiet = launch::Session::start(options(true), error);
    ASSERT_NE(quiet, nullptr) << error;
    EXPECT_EQ(quiet->unsaved_notice(), "");
}

TEST(StartupTest, TheScreenshotCommandUsesTheFrontEndsHookOrRefuses) {
    std::string error;
    auto s = launch::Session::start(options(true), error);
    ASSERT_NE(s, nullptr) << error;
    std::vector<std::string> out;
    s->runner().out = [&out](const std::string& line) { out.push_back(line); };
    // No hook has been set yet, so the command is known but cannot be served: the script stops
    // with 2 and says why.
    EXPECT_EQ(s->runner().run_text("screenshot shot.png\n", "t.script"), 2);
    ASSERT_FALSE(out.empty());
    EXPECT_NE(out.front().find("needs the window"), std::string::npos) << out.front();

    std::vector<std::string> taken;
    // The hook's contract is that an empty string means success and any other text is the reason
    // for the failure, which the command prints after its own name.
    s->set_screenshot([&taken](const std::string& path) {
        taken.push_back(path);
        return path == "bad.png" ? std::string("disk full") : std::string();
    });
    EXPECT_EQ(s->runner().run_text("screenshot shot.png\n", "t.script"), 0);
    EXPECT_EQ(taken, std::vector<std::string>{"shot.png"});
    // Emptied so that out.front() below is the message of the failed shot and not the earlier
    // refusal.
    out.clear();
    EXPECT_EQ(s->runner().run_text("screenshot bad.png\n", "t.script"), 2);
    ASSERT_FALSE(out.empty());
    EXPECT_NE(out.front().find("screenshot: disk full"), std::string::npos) << out.front();
}

}  // namespace

namespace {

// --script-help prints the list without an engine; it must be what a running game's scripts take.
TEST(StartupTest, TheScriptHelpListsExactlyTheCommandsARunTakes) {
    std::string error;
    auto s = launch::Session::start(options(true), error);
    ASSERT_NE(s, nullptr) << error;
    // Compared as vectors, so the order must match as well as the names: a command added to the
    // runner but not to the list, or put elsewhere in it, fails here.
    std::vector<std::string> listed, taken;
    for (const auto& c : launch::script_commands()) listed.push_back(c.name);
    for (const auto& c : s->runner().commands()) taken.push_back(c.name);
    EXPECT_EQ(listed, taken);
    const std::string help = launch::script_help();
    // Samples from each part of the help: commands with their arguments, and key names of both the
    // pad and the keyboard.
    for (const char* text : {"clock-advance HOURS", "ad-duration SECONDS", "screenshot FILE", "pad-b", "f9"})
        EXPECT_NE(help.find(text), std::string::npos) << text;
}

}  // namespace
