// The hauler executable: the desktop window where a display exists, else (or with --headless)
// the headless runner that tests, benchmarks and the scripted demo use.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/app/app_services.h"
#include "engine/runtime/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/script/script_runner.h"
#include "desktop/number_options.h"
#include "desktop/window/quality_ladder.h"
#include "launch/startup.h"

#ifdef HAULER_HAS_DESKTOP
#include "desktop/window/window_app.h"
#endif

// The installed data folder, relative to the folder of the binary (set by the build from the
// install layout, so an installed tree can move as a whole).
#ifndef HAULER_DATA_FROM_BINARY
#define HAULER_DATA_FROM_BINARY "../share/hauler"
#endif

namespace {

// Filled by the option parser in main() and then only read. The defaults double as "not given"
// marks: a negative frames or seconds, an empty scene, script, data_dir or assets, and "auto" for
// quality.
struct Options {
    bool headless = false;
    std::string scene;
    long frames = -1;
    double seconds = -1.0;
    std::string script;
    uint64_t seed = 1;
    std::string data_dir;
    std::string assets;  // empty: beside the binary, then the installed data folder
    double fps = 60.0;
    bool print_log = false;
    bool offline = false;
    bool memory_store = false;
    bool frame_stats = false;
    bool no_vsync = false;
    bool redraw = false;
    std::string quality = "auto";
};

// The folder this binary lives in; empty when the system does not say.
std::filesystem::path binary_folder(const char* argv0) {
    std::error_code ec;
    // On Linux this link names the running executable itself, so the result depends neither on the
    // working directory nor on how the program was started.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The fallback needs a slash in argv0: a bare name was found through PATH, and resolving it
    // against the working directory would give a wrong folder. When the fallback is skipped, ec
    // keeps the first error and the function returns an empty path.
    if (ec && argv0 && std::string(argv0).find('/') != std::string::npos)
        self = std::filesystem::weakly_canonical(argv0, ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

// Where the assets are looked for, in order: --assets alone when given; else beside the binary
// (a build tree links them there), then the installed data folder.
std::vector<std::string> assets_candidates(const Options& o, const char* argv0) {
    if (!o.assets.empty()) return {o.assets};
    const std::filesystem::path bin = binary_folder(argv0);
    if (bin.empty()) return {};
    // The ".." is folded in the text alone, without touching the disk: with the default macro, a
    // binary in /usr/bin gives /usr/bin/assets and then /usr/share/hauler/assets.
    return {(bin / "assets").lexically_normal().string(),
            (bin / HAULER_DATA_FROM_BINARY / "assets").lexically_normal().string()};
}

// Shared by the window and headless modes, so an option both understand needs copying only here.
launch::Options start_options(const Options& o, const std::string& assets, bool headless) {
    launch::Options l;
    l.assets = assets;
    // --memory-store wins over --data-dir, and the default folder is asked for only when neither
    // was given.
    l.data_dir = o.memory_store ? std::string() : (o.data_dir.empty() ? engine::default_data_dir() : o.data_dir);
    l.scene = o.scene;
    l.script = o.script;
    l.seed = o.seed;
    l.headless = headless;
    l.offline = o.offline;
    l.print_log = o.print_log;
    l.fps = o.fps;
    return l;
}

// Returns 2 for a misplaced option or a failed start, otherwise the script's own status; the
// frames stepped afterwards don't change it.
int run_headless(const Options& o, const std::string& assets) {
    // Window options are refused rather than ignored. Quality counts as given only when it differs
    // from the default, so an explicit "--quality auto" passes. The message names just the first
    // offender, in the order tested here.
    if (o.frame_stats || o.no_vsync || o.redraw || o.quality != "auto") {
        std::fprintf(stderr, "hauler: %s belongs to the window mode\n",
                     o.frame_stats ? "--frame-stats"
                                   : (o.no_vsync ? "--no-vsync" : (o.redraw ? "--redraw" : "--quality")));
        return 2;
    }
    std::string error;
    auto session = launch::Session::start(start_options(o, assets, true), error);
    // The short circuit keeps a null session from being dereferenced; both steps report through
    // the same error string.
    if (!session || !session->open_first_scene(error)) {
        std::fprintf(stderr, "hauler: %s\n", error.c_str());
        return 2;
    }
    engine::Engine& eng = session->engine();
    // The script plays to its end before any of the frames counted below.
    int status = session->run_script();
    long frames = o.frames;
    // --frames wins over --seconds. Adding 0.5 rounds to the nearest frame: 0.33 s at 60 fps is
    // 19.8, plus 0.5 is 20.3, cut to 20.
    if (frames < 0 && o.seconds >= 0.0) frames = static_cast<long>(o.seconds * o.fps + 0.5);
    // With no length and no script, run ten seconds of game time, 600 frames at 60 fps. With a
    // script and no length, frames stays negative and the loop below does nothing.
    if (frames < 0 && o.script.empty()) frames = static_cast<long>(10 * o.fps);
    // The quit request is tested before each step, so one made during the script prevents any
    // further frame.
    for (long i = 0; i < frames && !eng.app().quit_requested(); ++i) session->runner().step();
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
    app.add_option("--assets", o.assets,
                   "Folder of scenes, templates and sounds (default: beside the binary, else the installed data folder)");
    // The option handle is kept because o.fps alone can't tell a typed 60 from the default; its
    // count() can.
    CLI::Option* fps =
        app.add_option("--fps", o.fps, "Fixed frame rate of headless and scripted runs (frame time 1/fps)")
            ->check(desktop::finite_in({1.0, 1000.0}));
    bool script_help = false;
    app.add_flag("--script-help", script_help, "List the commands a --script file may use, then exit");
    app.add_flag("--print-log", o.print_log, "Print the debug log to the console");
    app.add_flag("--offline", o.offline, "Act as if the internet were unreachable");
    app.add_flag("--memory-store", o.memory_store, "Keep the saved progress in memory only");
    app.add_flag("--frame-stats", o.frame_stats, "Window: print frame count, CPU time p50/p99 and fps at exit");
    app.add_flag("--no-vsync", o.no_vsync, "Window: no vsync and no 60 fps cap (for measuring)");
    app.add_flag("--redraw", o.redraw, "Window: draw the 3D view anew every frame, also when nothing in it changed (for measuring)");
    app.add_option("--quality", o.quality,
                   "Window: quality of the 3D view: high, medium, low (or a rung between: high-nomsaa, medium-high, medium-low), "
                   "or auto (default: steps down until the display's rate holds)")
        ->check(CLI::IsMember(desktop::quality_choices()));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a ParseError too (exit 0); a bad flag or value is a usage error like a script's.
        return app.exit(e) == 0 ? 0 : 2;
    }

    // Answered before the search for assets, so the help works where none are installed.
    if (script_help) {
        std::fputs(launch::script_help().c_str(), stdout);
        return 0;
    }

    std::string assets_error;
    // A failed search doesn't end the program here: the window receives the text as start_error,
    // while the headless path prints it and exits with 2.
    const std::string assets = launch::find_assets(assets_candidates(o, argc > 0 ? argv[0] : nullptr), assets_error);
    // The hint is added only when --assets wasn't used, since otherwise the user has already named
    // a folder.
    if (!assets_error.empty()) assets_error += o.assets.empty() ? "\n(name the folder with --assets)" : "";

#ifdef HAULER_HAS_DESKTOP
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display. Without a display, control falls
    // through to the headless run even though --headless wasn't given.
    if (!o.headless && ((display && *display) || (wayland && *wayland))) {
        // The window's frame time is the display's, not a fixed one, except while it plays a script.
        if (fps->count() > 0 && o.script.empty()) {
            std::fprintf(stderr, "hauler: --fps belongs to --headless and --script runs (a fixed frame time); the window follows the display\n");
            return 2;
        }
        desktop::WindowOptions w;
        w.start = start_options(o, assets, false);
        w.start_error = assets_error;
        w.frames = o.frames;
        w.seconds = o.seconds;
        w.frame_stats = o.frame_stats;
        w.vsync = !o.no_vsync;
        w.redraw = o.redraw;
        w.quality = o.quality;
        return desktop::run_window(w);
    }
#endif
    // Only the headless path gets here in a build with the window, and it can't start without
    // assets.
    if (assets.empty()) {
        std::fprintf(stderr, "hauler: %s\n", assets_error.c_str());
        return 2;
    }
    return run_headless(o, assets);
}
