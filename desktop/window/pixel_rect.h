#pragma once
// A rectangle of whole window pixels, origin top-left, max exclusive; empty when max <= min.
namespace desktop {

struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    bool covers(int width, int height) const { return x0 <= 0 && y0 <= 0 && x1 >= width && y1 >= height; }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace desktop
