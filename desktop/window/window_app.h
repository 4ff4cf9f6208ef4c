#pragma once
// The desktop front end: a window with OpenGL 3.3 rendering, SDL_mixer sound, keyboard and
// mouse input, around the same Engine the headless runner drives.
#include <string>

#include "launch/startup.h"

namespace desktop {

struct WindowOptions {
    // What the shared start-up takes. Its script is played in the window, each frame at the
    // fixed time 1/fps as headless; the run ends after it (and after `frames` / `seconds`).
    // Without a script: play until closed.
    launch::Options start;
    // Set when the start cannot go on (no assets folder): the window says so and ends.
    std::string start_error;
    long frames = -1;      // frames to run (after the script); -1: not limited
    double seconds = -1.0;  // seconds of frame time to run (after the script); -1: not limited
    bool frame_stats = false;  // print the frame statistics line at exit
    bool vsync = true;         // false: no swap interval and no 60 fps cap
    bool redraw = false;       // true: the 3D view never shows its kept picture of a still frame
    // "high", "medium" or "low" pins the 3D view's quality; "auto" steps it to hold the
    // display's frame rate.
    std::string quality = "auto";
};

// Runs until the window is closed, the game quits, SIGINT/SIGTERM arrives, or the script and the
// frames or seconds asked for are done. Returns the process exit status: 0 on a normal end; with
// a script, the script's status (0 passed, 1 an expectation failed, 2 a script error).
int run_window(const WindowOptions& options);

}  // namespace desktop
