// A round primitive drops to coarser meshes as it shrinks on screen, never past its last level.
#include <gtest/gtest.h>

#include <limits>

#include "desktop/window/scene_renderer.h"

namespace {

using desktop::GpuMesh;

// Checks both halves of choosing a mesh: distance gives a sphere's radius in pixels, and that
// radius is followed down a linked chain of meshes.
TEST(LevelOfDetail, WalksDownTheChainByScreenRadius) {
    GpuMesh fine, middle, coarse, box;
    fine.coarser = &middle;
    fine.coarser_below = 40.0f;
    middle.coarser = &coarse;
    middle.coarser_below = 12.0f;

    struct Case {
        float pixels;
        const GpuMesh* expected;
    };
    // Each limit is exclusive: 40 keeps the fine mesh, 39 does not. At 11 one call passes both
    // limits, 40 and 12.
    for (const Case& c : {Case{std::numeric_limits<float>::max(), &fine}, Case{40.0f, &fine}, Case{39.0f, &middle},
                          Case{12.0f, &middle}, Case{11.0f, &coarse}, Case{0.1f, &coarse}})
        EXPECT_EQ(desktop::level_of_detail(&fine, c.pixels), c.expected) << c.pixels;
    EXPECT_EQ(desktop::level_of_detail(&box, 0.1f), &box);
}

TEST(LevelOfDetail, ScreenRadiusShrinksWithDistanceAndIsUnboundedAroundTheEye) {
    const desktop::BoundingSphere s{engine::Vec3(0.0f), 2.0f};
    // 2 * 600 / 100 = 12 pixels; doubling the distance halves it.
    EXPECT_FLOAT_EQ(desktop::screen_radius(s, 100.0f, 600.0f), 12.0f);
    EXPECT_FLOAT_EQ(desktop::screen_radius(s, 200.0f, 600.0f), 6.0f);
    // At distance 1 the eye is inside the sphere of radius 2.
    EXPECT_EQ(desktop::screen_radius(s, 1.0f, 600.0f), std::numeric_limits<float>::max());
}

}  // namespace
