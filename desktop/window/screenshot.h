#pragma once
// Pictures of the window: the back buffer of the current GL context read into a file. The
// format follows the file name: ".bmp" writes a BMP, anything else a PNG. Call after drawing and
// before the swap (the back buffer is undefined after it).
#include <string>

namespace desktop {

// False with `error` set when the pixels cannot be read or the file cannot be written.
bool save_screenshot(const std::string& path, int width, int height, std::string& error);

}  // namespace desktop
