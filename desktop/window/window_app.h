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
};

// Runs until the window is closed, the game quits, or SIGINT/SIGTERM arrives. Returns the
// process exit status (0 on a normal end).
int run_window(const WindowOptions& options);

}  // namespace desktop
