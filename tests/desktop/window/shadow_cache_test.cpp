// The kept shadow of still scenery: when it must be drawn again (casters that moved, came or went,
// a box that moved beyond its margin, a new quality step), and that a held box shows the same
// texels as the box fitted to the view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "desktop/window/shadow_cache.h"

using desktop::KeptShadow;
using desktop::ShadowFit;
using desktop::ShadowHold;
using desktop::StillCasters;
using engine::Mat4;
using engine::Vec3;

namespace {

const Vec3 kSun = glm::normalize(Vec3(0.35f, -1.0f, 0.55f));
constexpr float kReach = 120.0f;
constexpr int kMapSize = 1536;
constexpr float kFar = 1000.0f, kShadowDistance = 50.0f;

// A camera 2 m up at `eye`, looking along +Z turned by `yaw` degrees.
Mat4 camera(Vec3 eye, float yaw = 0.0f) {
    const Vec3 ahead(std::sin(glm::radians(yaw)), -0.2f, std::cos(glm::radians(yaw)));
    return glm::perspectiveRH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, kFar) *
           glm::lookAtRH(eye + Vec3(0, 2, 0), eye + Vec3(0, 2, 0) + ahead, Vec3(0, 1, 0));
}

ShadowFit fit_at(Vec3 eye, float yaw = 0.0f, float distance = kShadowDistance, int map_size = kMapSize) {
    return desktop::fit_shadow(camera(eye, yaw), 0.3f, kFar, distance, kSun, map_size, kReach);
}

Mat4 at(Vec3 p) { return glm::translate(Mat4(1.0f), p); }

// A little scene: casters with a source each, submitted every frame in order.
struct Scenery {
    struct Caster {
        uint64_t source;
        int mesh;
        Mat4 world;
        float radius = 1.0f;  // of its bounding sphere
    };
    std::vector<Caster> casters;
    int meshes[4] = {};  // their addresses stand for meshes

    Scenery() {
        for (uint64_t s = 1; s <= 6; ++s)
            casters.push_back({s, static_cast<int>(s % 3), at(Vec3(static_cast<float>(s) * 3.0f, 0.0f, 10.0f))});
    }
    // One frame; how many casters counted as still.
    int frame(KeptShadow& kept, Vec3 eye = Vec3(0.0f), int map_size = kMapSize) {
        kept.begin_frame();
        int still = 0;
        for (const auto& c : casters) still += kept.still(c.source, &meshes[c.mesh], c.world, bounds(c)) ? 1 : 0;
        kept.end_frame();
        box = kept.place(fit_at(eye, 0.0f, kShadowDistance, map_size), map_size, kSun, kReach);
        return still;
    }
    static desktop::BoundingSphere bounds(const Caster& c) { return {Vec3(c.world[3]), c.radius}; }
    desktop::ShadowBox box;  // the last frame's
    // Frames until everything that can be still is still, and the kept map drawn for it.
    void settle(KeptShadow& kept) {
        for (uint32_t i = 0; i < StillCasters::kStillFrames; ++i) frame(kept);
        kept.drawn();
    }
};

}  // namespace

TEST(KeptShadow, CastersCountAsStillOnlyAfterStandingStillAndOnlyWithASource) {
    KeptShadow kept;
    Scenery scene;
    scene.casters.push_back({0, 0, at(Vec3(1.0f))});  // no source: always moving
    for (uint32_t i = 1; i < StillCasters::kStillFrames; ++i) {
        EXPECT_EQ(scene.frame(kept), 0) << "frame " << i;
        kept.drawn();
        // Nothing still yet, so nothing changed in the kept map from frame to frame.
        if (i > 1) {
            EXPECT_FALSE(kept.must_draw()) << "frame " << i;
        }
    }
    EXPECT_EQ(scene.frame(kept), 6);
    EXPECT_TRUE(kept.must_draw()) << "casters that came to rest join the kept map";
    kept.drawn();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(scene.frame(kept), 6);
    EXPECT_FALSE(kept.must_draw()) << "a still scene and a still view draw the kept map once";
    EXPECT_EQ(kept.still_count(), 6u);
}

// Each case starts from a settled scene whose kept map is drawn, changes one thing for one frame,
// and says whether the kept map must be drawn again.
TEST(KeptShadow, DrawsTheKeptMapAgainExactlyWhenWhatItShowsChanged) {
    struct Case {
        const char* name;
        void (*change)(Scenery&);
        Vec3 eye;      // the camera this frame (it stood at the origin)
        int map_size;  // the quality's map this frame
        bool forget;   // the quality step changed
        bool must_draw;
        int still;  // casters still this frame
        // Where the caster that changed stands (or stood), when only that part must be drawn again;
        // -1 when the whole map must be, or only the strips a slide uncovers.
        int part_at = -1;
        bool slides = false;  // the box slid across the sun
    };
    const Case cases[] = {
        {"nothing changed", [](Scenery&) {}, Vec3(0.0f), kMapSize, false, false, 6},
        {"view moved within the margin", [](Scenery&) {}, Vec3(2.0f, 0.0f, 3.0f), kMapSize, false, false, 6},
        {"view moved beyond the margin", [](Scenery&) {}, Vec3(0.0f, 0.0f, 12.0f), kMapSize, false, true, 6, -1, true},
        {"view moved sideways beyond the margin", [](Scenery&) {}, Vec3(-11.0f, 0.0f, 0.0f), kMapSize, false, true, 6, -1,
         true},
        {"view rose beyond the margin", [](Scenery&) {}, Vec3(0.0f, 15.0f, 0.0f), kMapSize, false, true, 6},
        {"view moved towards the sun beyond the margin", [](Scenery&) {}, kSun * -10.0f, kMapSize, false, true, 6},
        {"quality step changed", [](Scenery&) {}, Vec3(0.0f), kMapSize, true, true, 6},
        {"smaller shadow map", [](Scenery&) {}, Vec3(0.0f), 1024, false, true, 6},
        {"still caster moved a millimetre",
         [](Scenery& s) { s.casters[2].world = at(Vec3(9.0f, 0.001f, 10.0f)); }, Vec3(0.0f), kMapSize, false, true, 5, 2},
        {"still caster turned",
         [](Scenery& s) { s.casters[0].world = glm::rotate(s.casters[0].world, 0.1f, Vec3(0, 1, 0)); }, Vec3(0.0f),
         kMapSize, false, true, 5, 0},
        {"still caster removed", [](Scenery& s) { s.casters.erase(s.casters.begin() + 3); }, Vec3(0.0f), kMapSize, false,
         true, 5, 3},
        {"last still caster removed", [](Scenery& s) { s.casters.pop_back(); }, Vec3(0.0f), kMapSize, false, true, 5, 5},
        {"caster with another mesh in its place",
         [](Scenery& s) { s.casters[1].mesh = (s.casters[1].mesh + 1) % 3; }, Vec3(0.0f), kMapSize, false, true, 5, 1},
        {"new caster added (not still yet)",
         [](Scenery& s) { s.casters.insert(s.casters.begin() + 2, {99, 0, at(Vec3(1.0f))}); }, Vec3(0.0f), kMapSize,
         false, false, 6},
        {"order of submission changed", [](Scenery& s) { std::swap(s.casters[0], s.casters[4]); }, Vec3(0.0f), kMapSize,
         false, false, 6},
        {"caster submitted twice", [](Scenery& s) { s.casters.push_back(s.casters[1]); }, Vec3(0.0f), kMapSize, false,
         false, 6},
    };
    for (const auto& c : cases) {
        KeptShadow kept;
        Scenery scene;
        scene.settle(kept);
        ASSERT_FALSE(kept.must_draw()) << c.name;
        const Scenery before = scene;
        c.change(scene);
        if (c.forget) kept.forget();
        EXPECT_EQ(scene.frame(kept, c.eye, c.map_size), c.still) << c.name;
        EXPECT_EQ(kept.must_draw(), c.must_draw) << c.name;
        desktop::DirtyTexels parts;
        const bool whole = kept.plan_redraw(scene.box, 2, parts);
        if (c.must_draw) {
            EXPECT_EQ(whole, c.part_at < 0 && !c.slides) << c.name;
        }
        EXPECT_EQ(kept.slide_x() != 0 || kept.slide_y() != 0, c.slides) << c.name;
        if (c.part_at >= 0) {
            // One part: just where the caster stood while still, which its neighbours 3 m away
            // do not reach.
            ASSERT_EQ(parts.rects().size(), 1u) << c.name;
            const auto& stood = before.casters[static_cast<size_t>(c.part_at)];
            EXPECT_TRUE(parts.touches(desktop::caster_texels(scene.box, Scenery::bounds(stood), 2))) << c.name;
            for (const auto& other : before.casters) {
                if (other.source == stood.source) continue;
                EXPECT_FALSE(parts.touches(desktop::caster_texels(scene.box, Scenery::bounds(other), 2)))
                    << c.name << ": caster " << other.source;
            }
        }
        // Drawn once, the next unchanged frame needs nothing (the box is held where it moved to).
        kept.drawn();
        scene.frame(kept, c.eye, c.map_size);
        EXPECT_FALSE(kept.must_draw()) << c.name << ", the frame after";
    }
}

TEST(KeptShadow, AddedCasterJoinsOnceStillAndMovedOneWaitsLongerEachTime) {
    KeptShadow kept;
    Scenery scene;
    scene.settle(kept);
    scene.casters.push_back({42, 1, at(Vec3(0.0f, 0.0f, 20.0f))});
    for (uint32_t i = 1; i < StillCasters::kStillFrames; ++i) scene.frame(kept);
    EXPECT_FALSE(kept.must_draw()) << "drawn as a moving caster until it has stood still";
    EXPECT_EQ(scene.frame(kept), 7);
    EXPECT_TRUE(kept.must_draw());
    desktop::DirtyTexels parts;
    EXPECT_FALSE(kept.plan_redraw(scene.box, 2, parts)) << "only where it came to rest";
    EXPECT_TRUE(parts.touches(desktop::caster_texels(scene.box, Scenery::bounds(scene.casters.back()), 2)));
    kept.drawn();

    // A figure that stands a while and walks on: every pause must be twice as long as the last.
    uint32_t wait = StillCasters::kStillFrames;
    for (int pause = 0; pause < 3; ++pause) {
        scene.casters.back().world = at(Vec3(static_cast<float>(pause + 1), 0.0f, 20.0f));
        EXPECT_EQ(scene.frame(kept), 6) << "pause " << pause;
        EXPECT_TRUE(kept.must_draw()) << "its shadow leaves the kept map the frame it moves";
        kept.drawn();
        wait *= 2;
        for (uint32_t i = 2; i < wait; ++i) ASSERT_EQ(scene.frame(kept), 6) << "pause " << pause << " frame " << i;
        EXPECT_FALSE(kept.must_draw());
        EXPECT_EQ(scene.frame(kept), 7) << "pause " << pause;
        kept.drawn();
    }
}

// The held box covers the fitted one and keeps its texels: the same size and the same grid, so a
// shadow falls on the same texels whichever box draws it.
TEST(ShadowHold, HeldBoxCoversTheFittedBoxOnItsTexelGrid) {
    ShadowHold hold;
    const ShadowFit first = fit_at(Vec3(0.0f));
    hold.place(first, kMapSize, kSun, kReach);
    const struct {
        const char* name;
        Vec3 eye;
        float yaw;
    } views[] = {{"same view", Vec3(0.0f), 0.0f},
                 {"moved ahead", Vec3(0.0f, 0.0f, 4.0f), 0.0f},
                 {"moved aside", Vec3(3.5f, 0.0f, 1.0f), 0.0f},
                 {"turned", Vec3(0.0f), 9.0f}};
    for (const auto& v : views) {
        const ShadowFit fit = fit_at(v.eye, v.yaw);
        const ShadowHold::Placed p = hold.place(fit, kMapSize, kSun, kReach);
        EXPECT_FALSE(p.moved) << v.name;
        EXPECT_EQ(p.box.map_size, ShadowHold::held_size(kMapSize)) << v.name;
        EXPECT_NEAR(2.0f * p.box.radius / static_cast<float>(p.box.map_size), 2.0f * fit.radius / kMapSize, 1e-6f)
            << v.name << ": the texel size";
        // The fitted box lies inside the held map, where the lit shader is told it is.
        const float half = p.box.fitted.z;
        EXPECT_NEAR(half, 0.5f * fit.radius / p.box.radius, 1e-6f) << v.name;
        EXPECT_GE(p.box.fitted.x - half, -1e-5f) << v.name;
        EXPECT_LE(p.box.fitted.x + half, 1.0f + 1e-5f) << v.name;
        EXPECT_GE(p.box.fitted.y - half, -1e-5f) << v.name;
        EXPECT_LE(p.box.fitted.y + half, 1.0f + 1e-5f) << v.name;
        // Points of the scene land on the same place within a texel in both maps, a whole number
        // of texels apart.
        for (const Vec3 point : {fit.centre, Vec3(3.3f, 0.0f, 17.1f), Vec3(-12.0f, 1.5f, 30.2f)}) {
            const engine::Vec4 a = fit.view_projection * engine::Vec4(point, 1.0f);
            const engine::Vec4 b = p.box.view_projection * engine::Vec4(point, 1.0f);
            for (int axis = 0; axis < 2; ++axis) {
                const float in_fitted = (0.5f + 0.5f * a[axis]) * kMapSize;
                const float in_held = (0.5f + 0.5f * b[axis]) * static_cast<float>(p.box.map_size);
                const float apart = in_held - in_fitted;
                EXPECT_NEAR(apart, std::round(apart), 2e-2f) << v.name << " axis " << axis;
            }
            // And the fitted box's centre is where the lit shader fades about.
            if (point == fit.centre) {
                EXPECT_NEAR(0.5f + 0.5f * b.x, p.box.fitted.x, 1e-4f) << v.name;
                EXPECT_NEAR(0.5f + 0.5f * b.y, p.box.fitted.y, 1e-4f) << v.name;
            }
        }
    }
    // Beyond the margin across the sun the box slides by whole texels: a point of the scene lies
    // in the slid map the slide's texels from where it lay before, at the same depth.
    const desktop::ShadowBox held = hold.place(fit_at(Vec3(0.0f)), kMapSize, kSun, kReach).box;
    const ShadowHold::Placed slid = hold.place(fit_at(Vec3(0.0f, 0.0f, 12.0f)), kMapSize, kSun, kReach);
    EXPECT_FALSE(slid.moved);
    EXPECT_TRUE(slid.slide_x != 0 || slid.slide_y != 0);
    EXPECT_GT(std::abs(slid.slide_x) + std::abs(slid.slide_y), ShadowHold::margin_texels(kMapSize));
    for (const Vec3 point : {Vec3(3.3f, 0.0f, 17.1f), Vec3(-12.0f, 1.5f, 30.2f)}) {
        const engine::Vec4 a = held.view_projection * engine::Vec4(point, 1.0f);
        const engine::Vec4 b = slid.box.view_projection * engine::Vec4(point, 1.0f);
        const float n = static_cast<float>(held.map_size);
        EXPECT_NEAR((0.5f + 0.5f * b.x) * n, (0.5f + 0.5f * a.x) * n - static_cast<float>(slid.slide_x), 2e-2f);
        EXPECT_NEAR((0.5f + 0.5f * b.y) * n, (0.5f + 0.5f * a.y) * n - static_cast<float>(slid.slide_y), 2e-2f);
        EXPECT_NEAR(b.z, a.z, 1e-5f) << "the same depth";
    }
    EXPECT_TRUE(hold.place(fit_at(Vec3(0.0f, 0.0f, 12.0f) - kSun * 20.0f), kMapSize, kSun, kReach).moved)
        << "towards the sun: new depths";
    EXPECT_TRUE(hold.place(fit_at(Vec3(0.0f, 0.0f, 12.0f)), kMapSize, glm::normalize(Vec3(0.3f, -1.0f, 0.5f)), kReach).moved)
        << "the sun moved";
    EXPECT_TRUE(hold.place(fit_at(Vec3(0.0f, 0.0f, 12.0f), 0.0f, 30.0f), kMapSize, glm::normalize(Vec3(0.3f, -1.0f, 0.5f)),
                           kReach)
                    .moved)
        << "a shorter shadow distance";
}

// A moving caster's texels are copied back from the kept map the next frame: the rectangle must
// hold every texel its sphere covers, and rectangles that touch merge into one.
TEST(DirtyTexels, CoverEveryTexelACasterWroteAndMergeWhereTheyTouch) {
    ShadowHold hold;
    const desktop::ShadowBox box = hold.place(fit_at(Vec3(0.0f)), kMapSize, kSun, kReach).box;
    const float texel = 2.0f * box.radius / static_cast<float>(box.map_size);
    const desktop::BoundingSphere truck{Vec3(1.0f, 1.5f, 12.0f), 3.0f};
    const desktop::TexelRect r = desktop::caster_texels(box, truck, 0);
    // Points on the sphere's rim as the sun sees it (its view's x and y axes) land inside.
    const Mat4 rotation = desktop::sun_rotation(kSun);
    const Vec3 x_axis = Vec3(glm::transpose(rotation)[0]), y_axis = Vec3(glm::transpose(rotation)[1]);
    for (const Vec3 offset : {x_axis, -x_axis, y_axis, -y_axis}) {
        const engine::Vec4 c = box.view_projection * engine::Vec4(truck.centre + offset * truck.radius, 1.0f);
        const float x = (0.5f + 0.5f * c.x) * static_cast<float>(box.map_size);
        const float y = (0.5f + 0.5f * c.y) * static_cast<float>(box.map_size);
        EXPECT_GE(x, static_cast<float>(r.x0));
        EXPECT_LE(x, static_cast<float>(r.x1));
        EXPECT_GE(y, static_cast<float>(r.y0));
        EXPECT_LE(y, static_cast<float>(r.y1));
    }
    EXPECT_NEAR(static_cast<float>(r.x1 - r.x0), 2.0f * truck.radius / texel, 2.0f);

    desktop::DirtyTexels dirty;
    dirty.add({10, 10, 20, 20});
    dirty.add({100, 100, 110, 110});
    dirty.add({0, 0, 0, 5});  // empty
    ASSERT_EQ(dirty.rects().size(), 2u);
    // Touching both joins all three.
    dirty.add({18, 18, 102, 102});
    ASSERT_EQ(dirty.rects().size(), 1u);
    const desktop::TexelRect all = dirty.rects()[0];
    EXPECT_EQ(all.x0, 10);
    EXPECT_EQ(all.y0, 10);
    EXPECT_EQ(all.x1, 110);
    EXPECT_EQ(all.y1, 110);
    // Near the map's edge the rectangle stops at the map.
    const desktop::TexelRect edge = desktop::caster_texels(box, {Vec3(1e4f, 0.0f, 0.0f), 1.0f}, 2);
    EXPECT_GE(edge.x0, 0);
    EXPECT_LE(edge.x1, box.map_size);
}

// A redraw in parts must not grow into many small passes over all the scenery, nor miss changes
// made on frames that drew no shadow map.
TEST(KeptShadow, ManyOrWideChangesDrawTheWholeMapAndChangesWaitForADrawnFrame) {
    KeptShadow kept;
    Scenery scene;
    scene.settle(kept);
    // Two frames of changes without a drawn map: both parts are still to be drawn.
    scene.casters[0].world = at(Vec3(-50.0f, 0.0f, 10.0f));
    scene.frame(kept);
    scene.casters[5].world = at(Vec3(60.0f, 0.0f, 10.0f));
    scene.frame(kept);
    desktop::DirtyTexels parts;
    ASSERT_FALSE(kept.plan_redraw(scene.box, 2, parts));
    EXPECT_EQ(parts.rects().size(), 2u);
    kept.drawn();

    // Casters far apart that all came to rest in one frame: more parts than pay.
    KeptShadow many;
    Scenery spread;
    spread.casters.clear();
    for (uint64_t s = 1; s <= KeptShadow::kMostParts + 1; ++s)
        spread.casters.push_back({s, 0, at(Vec3(-48.0f + 4.0f * static_cast<float>(s), 0.0f, 20.0f))});
    spread.settle(many);
    for (auto& c : spread.casters) c.world = at(Vec3(c.world[3]) + Vec3(0.0f, 0.0f, 0.5f));
    spread.frame(many);
    EXPECT_TRUE(many.plan_redraw(spread.box, 2, parts)) << "more parts than pay";

    // One caster as wide as the box: more than half its texels.
    KeptShadow wide;
    Scenery big;
    big.casters[0].radius = 200.0f;
    big.settle(wide);
    big.casters[0].world = at(Vec3(0.0f, 0.0f, 20.0f));
    big.frame(wide);
    EXPECT_TRUE(wide.plan_redraw(big.box, 2, parts)) << "a part wider than half the map";
}

// After a slide, the strips uncovered are exactly the texels whose source lies outside the last map.
TEST(KeptShadow, SlideUncoversTheTexelsItHasNoSourceFor) {
    constexpr int n = 16;
    for (const auto& [dx, dy] : {std::pair{3, 0}, {-3, 0}, {0, 5}, {0, -5}, {3, -2}, {-4, 6}, {0, 0}, {20, 1}}) {
        const auto strips = desktop::uncovered_texels(n, dx, dy);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const bool outside = x + dx < 0 || x + dx >= n || y + dy < 0 || y + dy >= n;
                int covering = 0;
                for (const auto& r : strips) covering += x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
                EXPECT_EQ(covering, outside ? 1 : 0) << dx << "," << dy << " at " << x << "," << y;
            }
    }
}
