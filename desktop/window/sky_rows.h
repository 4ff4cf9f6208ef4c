#pragma once
// Where the sky can show: only rays that point up see more than the horizon colour, and in a
// level view that is the upper part of the window. The renderer clears to the horizon colour
// and draws the sky above the horizon's lowest point only, so the rows of ground below it pay no
// per-sample depth test for a sky that never shows there. Header-only (no GL calls).
#include <algorithm>
#include <cmath>

#include "engine/math/math.h"

namespace desktop {

// The lowest window row (GL's, counted from the bottom) from which the sky can show under this
// inverse view-projection, one row to spare; 0 when it can show anywhere (a view turned upside
// down or straight up), `height` when nowhere.
inline int sky_first_row(const engine::Mat4& inverse_view_projection, int height) {
    // The height component of the ray through a point of the screen: affine in the point.
    auto rise = [&](float x, float y) {
        const engine::Vec4 a = inverse_view_projection * engine::Vec4(x, y, -1.0f, 1.0f);
        const engine::Vec4 b = inverse_view_projection * engine::Vec4(x, y, 1.0f, 1.0f);
        return b.y / b.w - a.y / a.w;
    };
    const float c = rise(0.0f, 0.0f);
    const float a = rise(1.0f, 0.0f) - c, b = rise(0.0f, 1.0f) - c;
    constexpr float kLevelEnough = 1e-6f;
    if (!(b > kLevelEnough * (std::abs(a) + std::abs(c) + 1.0f))) return 0;
    // Rays rise above y > -(a x + c) / b; lowest across the window's width at x = sign(a).
    const float lowest = -(std::abs(a) + c) / b;
    const float row = std::floor((lowest + 1.0f) * 0.5f * static_cast<float>(height)) - 1.0f;
    return static_cast<int>(std::clamp(row, 0.0f, static_cast<float>(height)));
}

}  // namespace desktop
