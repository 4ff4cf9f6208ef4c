#pragma once
// The desktop front end: a window with OpenGL 3.3 rendering, SDL_mixer sound, keyboard and
// mouse input, around the same Engine the headless runner drives.
#include <cstdint>
#include <string>

namespace desktop {

struct WindowOptions {
    std::string assets;
    std::string data_dir;
    std::string scene;  // empty: the first scene of the app
    uint64_t seed = 1;
    bool offline = false;
    bool print_log = false;
    // A scenario script played in the window, each frame at the fixed time 1/fps as headless;
    // the run ends after it (and after `frames` / `seconds`). Empty: play until closed.
    std::string script;
    double fps = 60.0;
    long frames = -1;      // frames to run (after the script); -1: not limited
    double seconds = -1.0;  // seconds of frame time to run (after the script); -1: not limited
    bool frame_stats = false;  // print the frame statistics line at exit
    bool vsync = true;         // false: no swap interval and no 60 fps cap
    bool redraw = false;       // true: the 3D view never shows its kept picture of a still frame
};

// Runs until the window is closed, the game quits, SIGINT/SIGTERM arrives, or the script and the
// frames or seconds asked for are done. Returns the process exit status: 0 on a normal end; with
// a script, the script's status (0 passed, 1 an expectation failed, 2 a script error).
int run_window(const WindowOptions& options);

}  // namespace desktop
