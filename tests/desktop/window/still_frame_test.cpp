// A still frame is one whose view and items would put the same pixels on screen: any change that
// shows must count as change, and the clock only through surfaces that move with it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "desktop/window/still_frame.h"

namespace {

using desktop::DrawItem;
using desktop::FrameView;

// Builds draw items and views, changes one thing at a time and checks that the comparisons notice.
// sample_item gives the shared baseline. The item test changes copies of it, the clock test varies
// the flag passed to same_item and the seconds of a view, and the last test compares views and
// then whole lists. Entry holds an item in a member, so the lists compared are of a wrapper type
// and not of bare items.
struct Entry {
    DrawItem item;
};

// The item keeps a raw pointer, so the mesh must outlive it. Mesh and batch key start out equal,
// which lets a test change either one alone.
DrawItem sample_item(const desktop::GpuMesh* mesh) {
    DrawItem d;
    d.mesh = mesh;
    d.batch_key = mesh;
    d.surface.albedo = 3;
    d.surface.uv_scale = 2.0f;
    d.world[3] = engine::Vec4(1.0f, 2.0f, 3.0f, 1.0f);
    d.colour = engine::Vec4(0.5f, 0.4f, 0.3f, 1.0f);
    return d;
}

TEST(StillFrame, EveryVisibleChangeOfAnItemCounts) {
    desktop::GpuMesh fine, coarse;
    const DrawItem base = sample_item(&fine);
    // Without this check, a comparison that returned false for everything would pass all the cases
    // below.
    ASSERT_TRUE(desktop::same_item(base, base, false));
    struct Case {
        std::string what;
        std::function<void(DrawItem&)> change;
    };
    // Each value must differ from the baseline: albedo goes from 3 to 4, green from 0.4 to 0.41.
    // Fields that sample_item leaves alone, such as casts_shadow, are compared with their
    // defaults, so a changed default can break a row.
    const std::vector<Case> cases = {
        {"mesh level", [&](DrawItem& d) { d.mesh = &coarse; }},
        {"batch", [&](DrawItem& d) { d.batch_key = &coarse; }},
        {"albedo", [](DrawItem& d) { d.surface.albedo = 4; }},
        {"normal map", [](DrawItem& d) { d.surface.normal_map = 5; }},
        {"uv scale", [](DrawItem& d) { d.surface.uv_scale = 2.5f; }},
        {"scroll", [](DrawItem& d) { d.surface.scroll = engine::Vec2(0.1f, 0.0f); }},
        {"emissive", [](DrawItem& d) { d.surface.emissive = engine::Vec3(0.0f, 0.0f, 0.01f); }},
        {"translucent", [](DrawItem& d) { d.surface.translucent = true; }},
        {"moved", [](DrawItem& d) { d.world[3].x += 0.001f; }},
        {"turned", [](DrawItem& d) { d.world[0].z = 0.01f; }},
        {"colour", [](DrawItem& d) { d.colour.g = 0.41f; }},
        {"alpha", [](DrawItem& d) { d.colour.a = 0.9f; }},
        {"shadow", [](DrawItem& d) { d.casts_shadow = false; }},
    };
    for (const auto& c : cases) {
        // A fresh copy per case; with changes piling up, the first one would hide a field that is
        // not compared.
        DrawItem changed = base;
        c.change(changed);
        EXPECT_FALSE(desktop::same_item(base, changed, false)) << c.what;
    }
}

TEST(StillFrame, TheClockMovesOnlyScrollingSurfaces) {
    desktop::GpuMesh mesh;
    DrawItem still = sample_item(&mesh);
    DrawItem water = still;
    water.surface.scroll = engine::Vec2(0.03f, 0.05f);
    EXPECT_TRUE(desktop::same_item(still, still, true));
    EXPECT_TRUE(desktop::same_item(water, water, false));
    // Both arguments are the same item, so only the flag can make them differ, and it does so
    // because the scroll is not zero.
    EXPECT_FALSE(desktop::same_item(water, water, true));

    FrameView a;
    FrameView later = a;
    // Seconds are left out of the view comparison; the flag given to same_item carries the passing
    // of time instead.
    later.seconds += 1.0f;
    EXPECT_TRUE(desktop::same_view(a, later));
}

TEST(StillFrame, TheViewAndTheListsCompareWhole) {
    FrameView a;
    for (auto change : std::vector<std::function<void(FrameView&)>>{
             [](FrameView& v) { v.view_projection[2][1] += 0.001f; }, [](FrameView& v) { v.eye.y += 0.01f; },
             [](FrameView& v) { v.near = 0.5f; }, [](FrameView& v) { v.far = 900.0f; },
             [](FrameView& v) { v.sky_zenith.b = 0.81f; }, [](FrameView& v) { v.sky_horizon.r = 0.7f; }}) {
        FrameView b = a;
        change(b);
        EXPECT_FALSE(desktop::same_view(a, b));
    }

    desktop::GpuMesh m1, m2;
    const std::vector<Entry> one = {{sample_item(&m1)}, {sample_item(&m2)}};
    // The same two items in the other order, so position in the list counts.
    const std::vector<Entry> swapped = {{sample_item(&m2)}, {sample_item(&m1)}};
    const std::vector<Entry> shorter = {{sample_item(&m1)}};
    EXPECT_TRUE(desktop::same_items(one, one, false));
    EXPECT_FALSE(desktop::same_items(one, swapped, false));
    // The shorter list is a prefix of the longer one. Comparing only the common part would call
    // them equal, hence both argument orders.
    EXPECT_FALSE(desktop::same_items(one, shorter, false));
    EXPECT_FALSE(desktop::same_items(shorter, one, false));
}

}  // namespace
