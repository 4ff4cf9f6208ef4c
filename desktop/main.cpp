// The hauler executable: the desktop window where a display exists, else (or with --headless)
// the headless runner that tests, benchmarks and the scripted demo use.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/app/app_services.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/store_notice.h"
#include "engine/script/script_runner.h"
#include "engine/vehicle/autopilot.h"
#include "desktop/number_options.h"
#include "game/game_types.h"
#include "game/menu/first_run.h"
#include "sdk/test_ads/ad_commands.h"
#include "sdk/test_ads/test_adverts.h"

#ifdef HAULER_HAS_DESKTOP
#include "desktop/window/window_app.h"
#endif

namespace {

// The scene the app opens with; the menu seeds the store, so it must come first.
constexpr const char* kFirstScene = "Splash";

struct Options {
    bool headless = false;
    std::string scene;
    long frames = -1;
    double seconds = -1.0;
    std::string script;
    uint64_t seed = 1;
    std::string data_dir;
    std::string assets = HAULER_SOURCE_DIR "/assets";
    double fps = 60.0;
    bool print_log = false;
    bool offline = false;
    bool memory_store = false;
    bool frame_stats = false;
    bool no_vsync = false;
    bool redraw = false;
};

int run_headless(const Options& o) {
    if (o.frame_stats || o.no_vsync || o.redraw) {
        std::fprintf(stderr, "hauler: %s belongs to the window mode\n",
                     o.frame_stats ? "--frame-stats" : (o.no_vsync ? "--no-vsync" : "--redraw"));
        return 2;
    }
    engine::EngineConfig cfg;
    cfg.assets_dir = o.assets;
    cfg.data_dir = o.memory_store ? std::string() : (o.data_dir.empty() ? engine::default_data_dir() : o.data_dir);
    cfg.seed = o.seed;
    cfg.headless = true;
    cfg.offline = o.offline;

    auto log = std::make_shared<engine::MemorySink>();
    engine::Log::global().add_sink(log);
    if (o.print_log) engine::Log::global().add_sink(std::make_shared<engine::ConsoleSink>());

    game::register_game_types();
    engine::Engine eng(cfg);
    auto& ads = sdk::test::install_test_platform(eng);
    const float dt = static_cast<float>(1.0 / o.fps);
    engine::ScriptRunner runner(eng, *log, dt);
    runner.set_autopilot = [&eng](bool on) { engine::set_autopilot(eng, on); };
    sdk::test::add_ad_commands(runner, ads);
    runner.add_command("screenshot", [](std::string_view) {
        return std::string("screenshot needs the window (this run has none)");
    });

    // Without --print-log nobody reads the log: what a player must know goes to stderr.
    if (const std::string notice = engine::unsaved_progress_notice(eng.prefs()); !notice.empty())
        std::fprintf(stderr, "hauler: %s\n", notice.c_str());

    const std::string first = o.scene.empty() ? (o.script.empty() ? kFirstScene : "") : o.scene;
    if (!first.empty()) {
        game::prepare_first_scene(eng.prefs(), first);
        const size_t seen = log->lines().size();
        if (!eng.load_scene_now(first)) {
            std::fprintf(stderr, "hauler: cannot load the scene \"%s\"\n", first.c_str());
            if (!o.print_log)
                for (size_t i = seen; i < log->lines().size(); ++i) std::fprintf(stderr, "  %s\n", log->lines()[i].c_str());
            return 2;
        }
    }

    int status = 0;
    if (!o.script.empty()) status = runner.run_file(o.script);
    long frames = o.frames;
    if (frames < 0 && o.seconds >= 0.0) frames = static_cast<long>(o.seconds * o.fps + 0.5);
    if (frames < 0 && o.script.empty()) frames = static_cast<long>(10 * o.fps);
    for (long i = 0; i < frames && !eng.app().quit_requested(); ++i) runner.step();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Hauler: a truck-driving game"};
    Options o;
    app.add_flag("--headless", o.headless, "Run without a window (fixed frame time)");
    app.add_option("--scene", o.scene, "Scene to start with (default: the menu; MissionIntro: the horse mode)");
    app.add_option("--frames", o.frames, "Frames to run after the script, then exit")
        ->check(desktop::whole_in(engine::run_frames_bounds));
    app.add_option("--seconds", o.seconds, "Seconds of game time to run after the script, then exit")
        ->check(desktop::finite_in(engine::run_seconds_bounds));
    app.add_option("--script", o.script, "Scenario script to play (headless or in the window), then exit");
    app.add_option("--seed", o.seed, "Seed of the engine's random source")->check(desktop::decimal_u64());
    app.add_option("--data-dir", o.data_dir, "Folder of the saved progress (default $XDG_DATA_HOME/hauler)");
    app.add_option("--assets", o.assets, "Folder of scenes, templates and sounds");
    CLI::Option* fps =
        app.add_option("--fps", o.fps, "Fixed frame rate of headless and scripted runs (frame time 1/fps)")
            ->check(desktop::finite_in({1.0, 1000.0}));
    app.add_flag("--print-log", o.print_log, "Print the debug log to the console");
    app.add_flag("--offline", o.offline, "Act as if the internet were unreachable");
    app.add_flag("--memory-store", o.memory_store, "Keep the saved progress in memory only");
    app.add_flag("--frame-stats", o.frame_stats, "Window: print frame count, CPU time p50/p99 and fps at exit");
    app.add_flag("--no-vsync", o.no_vsync, "Window: no vsync and no 60 fps cap (for measuring)");
    app.add_flag("--redraw", o.redraw, "Window: draw the 3D view anew every frame, also when nothing in it changed (for measuring)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a ParseError too (exit 0); a bad flag or value is a usage error like a script's.
        return app.exit(e) == 0 ? 0 : 2;
    }

#ifdef HAULER_HAS_DESKTOP
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!o.headless && ((display && *display) || (wayland && *wayland))) {
        // The window's frame time is the display's, not a fixed one, except while it plays a script.
        if (fps->count() > 0 && o.script.empty()) {
            std::fprintf(stderr, "hauler: --fps belongs to --headless and --script runs (a fixed frame time); the window follows the display\n");
            return 2;
        }
        desktop::WindowOptions w;
        w.assets = o.assets;
        w.data_dir = o.memory_store ? std::string() : (o.data_dir.empty() ? engine::default_data_dir() : o.data_dir);
        w.seed = o.seed;
        w.scene = o.scene;
        w.offline = o.offline;
        w.print_log = o.print_log;
        w.script = o.script;
        w.fps = o.fps;
        w.frames = o.frames;
        w.seconds = o.seconds;
        w.frame_stats = o.frame_stats;
        w.vsync = !o.no_vsync;
        w.redraw = o.redraw;
        return desktop::run_window(w);
    }
#endif
    return run_headless(o);
}
