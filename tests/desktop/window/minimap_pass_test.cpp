// The minimap's projection of world points onto the map.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "desktop/window/minimap_pass.h"

namespace {

// The map turns with the target: ahead is up (y < 0 on screen) and the target's right-hand side
// (+X when it faces +Z, -Z when it faces +X) is to the right. Far points sit on the rim.
TEST(MinimapPoint, AheadIsUpRightIsRightAndFarPointsSitOnTheRim) {
    struct Case {
        const char* what;
        glm::vec3 target;
        float heading;
        glm::vec3 world;
        glm::vec2 expected;  // range 100 m, radius 50 px
    };
    const Case cases[] = {
        {"ahead, facing +Z", {0, 0, 0}, 0.0f, {0, 5, 20}, {0, -10}},
        {"right, facing +Z", {0, 0, 0}, 0.0f, {20, 0, 0}, {10, 0}},
        {"ahead, facing +X", {10, 0, 10}, 90.0f, {30, 0, 10}, {0, -10}},
        {"right, facing +X", {10, 0, 10}, 90.0f, {10, 0, -10}, {10, 0}},
        {"behind, facing -Z", {0, 0, 0}, 180.0f, {0, 0, 40}, {0, 20}},
        {"far ahead-left, on the rim", {0, 0, 0}, 0.0f, {-300, 0, 400}, {-30, -40}},
    };
    for (const Case& c : cases) {
        const glm::vec2 p = desktop::minimap_point(c.target, c.heading, c.world, 100.0f, 50.0f);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.what;
    }
}

}  // namespace

namespace {

// Road pieces are cut where they leave the round map.
TEST(MinimapClip, SegmentsAreCutAtTheRimAndOnesOutsideAreDropped) {
    struct Case {
        const char* what;
        glm::vec2 a, b;
        bool kept;
        glm::vec2 ea, eb;
    };
    const Case cases[] = {
        {"inside", {-1, 0}, {1, 0}, true, {-1, 0}, {1, 0}},
        {"through", {-20, 0}, {20, 0}, true, {-10, 0}, {10, 0}},
        {"one end out", {0, 0}, {0, -30}, true, {0, 0}, {0, -10}},
        {"outside", {-20, 15}, {20, 15}, false, {}, {}},
        {"pointing away", {12, 0}, {30, 0}, false, {}, {}},
        {"a point inside", {3, 3}, {3, 3}, true, {3, 3}, {3, 3}},
    };
    for (const Case& c : cases) {
        glm::vec2 a = c.a, b = c.b;
        ASSERT_EQ(desktop::clip_to_disc(a, b, 10.0f), c.kept) << c.what;
        if (!c.kept) continue;
        EXPECT_NEAR(a.x, c.ea.x, 1e-4f) << c.what;
        EXPECT_NEAR(a.y, c.ea.y, 1e-4f) << c.what;
        EXPECT_NEAR(b.x, c.eb.x, 1e-4f) << c.what;
        EXPECT_NEAR(b.y, c.eb.y, 1e-4f) << c.what;
    }
}

}  // namespace
