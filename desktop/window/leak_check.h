#pragma once
// The sanitizer builds check for leaks at exit, and a window run must pass that check on its own
// merits. Two system libraries under the window stand in the way: libdbus (which SDL loads) leaks
// a block on every run, suppressed by the library's name; and the GL driver, which is unloaded
// when the window closes, leaving the blocks that only its globals pointed at to read as leaks,
// with no library name to tell them by.

namespace desktop {

// Under a sanitizer, keeps the loaded GL driver mapped until exit, so that what it still holds
// stays reachable; elsewhere it does nothing.
void keep_gl_driver_loaded();

}  // namespace desktop
