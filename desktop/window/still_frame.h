#pragma once
// Whether a frame of the 3D view would put the same pixels on screen as the one before: the same
// view, and the same items (mesh level, surface, placement, colour) in the same order. A still
// menu then shows the picture it kept instead of shading every sample again. Moving textures
// count as change whenever the clock moved.
#include <vector>

#include "desktop/window/scene_renderer.h"

namespace desktop {

inline bool same_surface(const Surface& a, const Surface& b) {
    return a.albedo == b.albedo && a.normal_map == b.normal_map && a.uv_scale == b.uv_scale && a.scroll == b.scroll &&
           a.emissive == b.emissive && a.translucent == b.translucent;
}

// `seconds_moved`: the frames' clocks differ, which moves every scrolling surface.
inline bool same_item(const DrawItem& a, const DrawItem& b, bool seconds_moved) {
    if (seconds_moved && a.surface.scroll != engine::Vec2(0.0f)) return false;
    return a.mesh == b.mesh && a.batch_key == b.batch_key && a.world == b.world && a.colour == b.colour &&
           a.casts_shadow == b.casts_shadow && same_surface(a.surface, b.surface);
}

// Everything of the view but its clock, which only moving textures show.
inline bool same_view(const FrameView& a, const FrameView& b) {
    return a.view_projection == b.view_projection && a.eye == b.eye && a.near == b.near && a.far == b.far &&
           a.sky_zenith == b.sky_zenith && a.sky_horizon == b.sky_horizon;
}

// `Item` is anything with a DrawItem `item` member (the renderer's queue entries).
template <class Item>
bool same_items(const std::vector<Item>& a, const std::vector<Item>& b, bool seconds_moved) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same_item(a[i].item, b[i].item, seconds_moved)) return false;
    return true;
}

}  // namespace desktop
