/*
 * Turns an Options into a running session and takes it down again. Session::start attaches the log
 * sinks, builds the engine, installs the test adverts and then binds the script runner to keys,
 * adverts and screenshots. Scripted key names are translated to PlayerKey values and go through
 * the same PlayerKeys object that front ends use. These parts refer to one another by plain
 * reference or pointer, so the destructor must release the users before what they use. Failures to
 * find assets or load the first scene come back as text in an error argument.
 */
#include "launch/startup.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/store_notice.h"
#include "engine/script/script_runner.h"
#include "engine/vehicle/autopilot.h"
#include "game/game_types.h"
#include "game/menu/first_run.h"
#include "sdk/test_ads/ad_commands.h"
#include "sdk/test_ads/test_adverts.h"

namespace launch {

namespace fs = std::filesystem;

namespace {

constexpr const char* kScenesFolder = "scenes";
// Shared by the help list and the runner's registration, so the two cannot describe the command
// differently.
const engine::ScriptRunner::CommandInfo kScreenshotCommand = {
    "screenshot", "screenshot FILE", "saves the window as a PNG after the current frame (not headless)"};
constexpr const char* kSceneExtension = ".json";

// The error_code overload makes an unreadable or absent path count as "no" instead of throwing.
bool is_assets_folder(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_directory(fs::path(dir) / kScenesFolder, ec);
}

// Collects the lines logged while it lives, for a message that must say why.
struct LogCapture {
    std::shared_ptr<engine::MemorySink> sink = std::make_shared<engine::MemorySink>();
    LogCapture() { engine::Log::global().add_sink(sink); }
    ~LogCapture() { engine::Log::global().remove_sink(sink.get()); }
    // A copy would share the sink, and the first of the two to be destroyed would detach it from
    // the log while the other still collected.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};

}  // namespace

std::vector<engine::ScriptRunner::CommandInfo> script_commands() {
    std::vector<engine::ScriptRunner::CommandInfo> list = engine::ScriptRunner::builtin_commands();
    for (auto& c : sdk::test::ad_commands()) list.push_back(std::move(c));
    list.push_back(kScreenshotCommand);
    return list;
}

std::string script_help() {
    std::string keys;
    for (const std::string& k : player_key_names()) keys += (keys.empty() ? "" : ", ") + k;
    return "Script commands, one a line (# starts a comment):\n" + engine::ScriptRunner::help_text(script_commands()) +
           "KEY is one of: " + keys + "\n";
}

std::string find_assets(const std::vector<std::string>& candidates, std::string& error) {
    // Order is priority: the first match wins and later candidates are not looked at.
    for (const auto& dir : candidates)
        if (is_assets_folder(dir)) return dir;
    std::string searched;
    // An empty candidate is listed as "(none)", so a folder that was never given still shows in
    // the message.
    for (const auto& dir : candidates) searched += "\n  " + (dir.empty() ? std::string("(none)") : dir);
    error = fmt::format("no assets folder (one that holds {}/) found; searched:{}", kScenesFolder,
                        searched.empty() ? std::string("\n  (nothing)") : searched);
    return {};
}

std::vector<std::string> scene_names(const std::string& assets) {
    std::vector<std::string> names;
    std::error_code ec;
    // Errors end the loop instead of throwing: a missing folder gives an empty list, and a failure
    // midway gives the names read so far.
    for (fs::directory_iterator it(fs::path(assets) / kScenesFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() == kSceneExtension && it->is_regular_file(ec)) names.push_back(p.stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<Session> Session::start(const Options& options, std::string& error) {
    if (!is_assets_folder(options.assets)) {
        // Called for its message alone: the folder has just failed the same test, so this fills
        // error with the one path searched.
        find_assets({options.assets}, error);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<Session> s(new Session);
    s->options_ = options;
    // At 60 fps this is about 0.0167 s. An fps of zero would give an infinite frame time, so
    // callers must pass a positive rate.
    s->frame_dt_ = static_cast<float>(1.0 / options.fps);

    // Before the engine: it logs while it opens the store.
    s->memory_ = std::make_shared<engine::MemorySink>();
    if (!options.script.empty()) {  // the script's expect-log reads it; an endless window run keeps no lines
        engine::Log::global().add_sink(s->memory_);
        // Remembered so that the destructor detaches only what was attached. The sink object
        // itself exists in every run, because the runner is handed a reference to it below.
        s->memory_attached_ = true;
    }
    if (options.print_log) {
        s->console_ = std::make_shared<engine::ConsoleSink>();
        engine::Log::global().add_sink(s->console_);
    }

    engine::EngineConfig cfg;
    cfg.assets_dir = options.assets;
    cfg.data_dir = options.data_dir;
    cfg.seed = options.seed;
    cfg.headless = options.headless;
    cfg.offline = options.offline;
    game::register_game_types();
    s->engine_ = std::make_unique<engine::Engine>(cfg);
    engine::Engine& eng = *s->engine_;
    // Swapped before the adverts, keys and runner are set up, and before the unsaved-progress
    // notice is worked out from the store.
    if (!options.storage_refused.empty()) eng.replace_prefs(engine::Pref_Store::in_memory(options.storage_refused));

    // Before the first scene: the advert adapters find their SDKs when they are created. A run
    // that must play the same every time (headless, or any script) has its adverts answer in
    // lock-step; a player's window lets them answer on their own threads, as real networks do.
    s->ads_ = &sdk::test::install_test_platform(eng, options.headless || !options.script.empty());

    s->keys_ = std::make_unique<PlayerKeys>(eng, *s->ads_);
    s->runner_ = std::make_unique<engine::ScriptRunner>(eng, *s->memory_, s->frame_dt_);
    engine::ScriptRunner& runner = *s->runner_;
    // Captures the engine by reference, which holds because the destructor drops the runner before
    // the engine.
    runner.set_autopilot = [&eng](bool on) { engine::set_autopilot(eng, on); };
    runner.keys.names = player_key_names();
    // An unknown name changes nothing and returns false, which lets the runner tell a misspelt key
    // from a press.
    runner.keys.set = [keys = s->keys_.get()](const std::string& name, bool down) {
        const std::optional<PlayerKey> k = player_key_named(name);
        if (k) keys->set(*k, down);
        return k.has_value();
    };
    sdk::test::add_ad_commands(runner, *s->ads_);
    Session* self = s.get();
    // Reads screenshot_ when the command runs, not now, so a front end may call set_screenshot
    // after start() returns. The captured pointer stays valid because the Session lives on the
    // heap and cannot be copied or moved.
    runner.add_command(kScreenshotCommand, [self](std::string_view rest) -> std::string {
        const std::string path(rest);
        if (path.empty() || path.find_first_not_of(' ') == std::string::npos) return "usage: screenshot FILE";
        if (!self->screenshot_) return "screenshot needs the window (this run has none)";
        const std::string err = self->screenshot_(path);
        // An empty text means success and is passed on unchanged; only a real error gets the
        // prefix.
        return err.empty() ? err : "screenshot: " + err;
    });

    // Without --print-log nobody reads the log: what a player must know goes to stderr.
    s->unsaved_notice_ = engine::unsaved_progress_notice(eng.prefs());
    if (!s->unsaved_notice_.empty()) std::fprintf(stderr, "hauler: %s\n", s->unsaved_notice_.c_str());
    return s;
}

Session::~Session() {
    // The runner goes first, since its callbacks point at the keys and the engine; the keys refer
    // to the engine and adverts, so they go next. The sinks are detached last so that they still
    // receive what the engine logs while closing.
    runner_.reset();
    keys_.reset();
    engine_.reset();
    if (memory_attached_) engine::Log::global().remove_sink(memory_.get());
    if (console_) engine::Log::global().remove_sink(console_.get());
}

bool Session::open_first_scene(std::string& error) {
    // A named scene always wins. With neither scene nor script the choice is kFirstScene; with
    // only a script it is empty, and the function succeeds without loading anything.
    const std::string first =
        options_.scene.empty() ? (options_.script.empty() ? std::string(kFirstScene) : std::string()) : options_.scene;
    if (first.empty()) return true;
    // Must precede the load, so that the scene starts with the store already seeded.
    game::prepare_first_scene(engine_->prefs(), first);
    // Attached after the seeding, so the lines quoted on failure start with the load itself.
    LogCapture capture;
    if (engine_->load_scene_now(first)) return true;

    error = fmt::format("cannot load the scene \"{}\"", first);
    // The console shows the log already; otherwise the reason comes with the message.
    if (!options_.print_log)
        for (const auto& line : capture.sink->lines()) error += "\n  " + line;
    const std::vector<std::string> names = scene_names(options_.assets);
    // The list is added only when the name is not among the scene files. A scene that exists but
    // fails to load is explained by its log lines instead.
    if (std::find(names.begin(), names.end(), first) == names.end()) {
        std::string list;
        for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
        error += fmt::format("\nthe scenes in {}/{} are: {}", options_.assets, kScenesFolder,
                             list.empty() ? std::string("(none)") : list);
    }
    return false;
}

int Session::run_script() { return options_.script.empty() ? 0 : runner_->run_file(options_.script); }

}  // namespace launch
