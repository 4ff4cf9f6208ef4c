#pragma once
// The start-up every front end shares (headless, the desktop window, the browser): it registers
// the game's types, builds the engine, installs the test adverts and the Android stand-in, wires
// the scenario runner (autopilot, advert commands, the screenshot command) and opens the first
// scene. A front end adds only its own hooks around it: its frame loop, its audio backend, its
// clipboard and notices, its screenshots.
//
// No SDL, no command line and no path of the build machine here: a front end finds its assets
// folder (find_assets) and hands it in.
//
// Order of use: Session::start, then the front end's hooks on engine() and app(), then
// open_first_scene, then run_script and the front end's own frames. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/script_runner.h"
#include "game/scene_names.h"
#include "launch/player_keys.h"

namespace engine {
class Engine;
class MemorySink;
class ScriptRunner;
class LogSink;
}  // namespace engine

namespace sdk::test {
class TestAdverts;
}

namespace launch {

// The scene the app opens with; its menu seeds the store, so it must come first.
inline constexpr std::string_view kFirstScene = game::scenes::kMenu;

struct Options {
    std::string assets;    // the assets folder (see find_assets)
    std::string data_dir;  // folder of the saved progress; empty: kept in memory only
    // Why the platform refused its storage (a browser in private mode); with an empty data_dir
    // progress is kept in memory and the player gets the unsaved-progress notice with this reason.
    std::string storage_refused;
    std::string scene;     // first scene; empty: kFirstScene, or none when a script opens its own
    std::string script;    // scenario script file; empty: none
    uint64_t seed = 1;
    bool headless = true;
    bool offline = false;
    bool print_log = false;  // the debug log also goes to the console
    double fps = 60.0;       // frames per second of a headless or scripted run (frame time 1/fps)
};

// Every command a game's scripts take (the engine's, the test adverts', the window's
// screenshot), as `--script-help` lists them; a session's runner takes exactly these.
std::vector<engine::ScriptRunner::CommandInfo> script_commands();
// The whole help: the commands, then the names a KEY may take.
std::string script_help();

// The first of `candidates` that is an assets folder (it holds scenes/). None: returns empty and
// `error` names every folder searched, in order.
std::string find_assets(const std::vector<std::string>& candidates, std::string& error);

// The scene names an assets folder holds (scenes/*.json without the extension), sorted.
std::vector<std::string> scene_names(const std::string& assets);

class Session {
public:
    // Null, with `error`, when options.assets is no assets folder.
    static std::unique_ptr<Session> start(const Options& options, std::string& error);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    engine::Engine& engine() { return *engine_; }
    sdk::test::TestAdverts& ads() { return *ads_; }
    engine::ScriptRunner& runner() { return *runner_; }
    // The player's keys and buttons; the front end sends its devices' presses here.
    PlayerKeys& keys() { return *keys_; }
    const Options& options() const { return options_; }
    // Seconds of one frame of a headless or scripted run.
    float frame_dt() const { return frame_dt_; }
    // What a player must know before playing (progress cannot be saved); empty when all is well.
    // start() has printed it to stderr already; a front end with a screen shows it too.
    const std::string& unsaved_notice() const { return unsaved_notice_; }

    // The script's `screenshot FILE`: returns an error text, empty when saved. Without one the
    // command is refused as a script error (a run without a window has no picture).
    using ScreenshotFn = std::function<std::string(const std::string& path)>;
    void set_screenshot(ScreenshotFn take) { screenshot_ = std::move(take); }

    // Opens the first scene (the options' scene; else kFirstScene unless a script opens its
    // own), after the first-run seeding a start past the menu needs. False: `error` is the whole
    // message for the player: the scene, the log lines that say why, and for a scene that is
    // not there, the scenes there are.
    bool open_first_scene(std::string& error);
    // Plays the script, if any; its exit status (0 passed, 1 an expectation failed, 2 a script
    // error), 0 without one.
    int run_script();

private:
    Session() = default;

    Options options_;
    float frame_dt_ = 1.0f / 60.0f;
    // The sinks outlive the engine (it logs as it closes) and leave the global log with the run.
    std::shared_ptr<engine::MemorySink> memory_;
    std::shared_ptr<engine::LogSink> console_;
    bool memory_attached_ = false;
    std::unique_ptr<engine::Engine> engine_;
    sdk::test::TestAdverts* ads_ = nullptr;  // owned by the engine's services
    std::unique_ptr<PlayerKeys> keys_;
    std::unique_ptr<engine::ScriptRunner> runner_;
    std::string unsaved_notice_;
    ScreenshotFn screenshot_;
};

}  // namespace launch
