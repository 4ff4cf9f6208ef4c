// Culling and the sun's shadow box: what the camera sees is never culled, what lies behind it
// or beyond its far plane is, and the shadow box covers the near part of the view.
#include <gtest/gtest.h>

#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "desktop/window/frustum.h"

using desktop::BoundingSphere;
using desktop::Frustum;
using engine::Mat4;
using engine::Vec3;

namespace {

// A camera at the origin looking along -Z (GL's eye convention), 60 degrees, 1 to 100 m.
Mat4 camera() {
    return glm::perspectiveRH_NO(glm::radians(60.0f), 16.0f / 9.0f, 1.0f, 100.0f) *
           glm::lookAtRH(Vec3(0.0f), Vec3(0, 0, -1), Vec3(0, 1, 0));
}

struct CullCase {
    const char* name;
    Vec3 centre;
    float radius;
    bool seen;
};

TEST(Frustum, KeepsWhatTheCameraMaySeeAndDropsTheRest) {
    const Frustum f(camera());
    const CullCase cases[] = {
        {"straight ahead", {0, 0, -20}, 1, true},
        {"behind", {0, 0, 20}, 1, false},
        {"beyond the far plane", {0, 0, -130}, 5, false},
        {"straddling the far plane", {0, 0, -102}, 5, true},
        {"far to the left", {-80, 0, -20}, 2, false},
        {"big sphere reaching into view from the left", {-30, 0, -20}, 25, true},
        {"above the view", {0, 60, -20}, 2, false},
    };
    for (const auto& c : cases) EXPECT_EQ(f.may_see({c.centre, c.radius}), c.seen) << c.name;
}

// A shadow caster counts when its shadow, swept down along the sun to the lowest receiver, may
// fall into the view; the camera stands 2 m above flat ground at y = -2.
TEST(Frustum, KeepsShadowCastersWhoseShadowMayFallIntoTheView) {
    const Frustum f(camera());
    const Vec3 sun = glm::normalize(Vec3(0.5f, -1.0f, 0.0f));  // falls to the right as it goes down
    constexpr float kGround = -2.0f;
    const CullCase cases[] = {
        {"in view", {0, 0, -20}, 1, true},
        {"behind the camera", {0, 0, 15}, 1, false},
        {"above the view, shadow falls ahead", {0, 40, -30}, 1, true},
        {"left of the view, shadow falls into it", {-30, 25, -20}, 1, true},
        {"right of the view, shadow falls away", {30, 0, -20}, 1, false},
        {"far left and low: shadow ends on the ground first", {-60, -1, -20}, 1, false},
    };
    for (const auto& c : cases) {
        const BoundingSphere s{c.centre, c.radius};
        EXPECT_EQ(f.may_see_swept(s, sun, desktop::shadow_reach(s, sun, kGround)), c.seen) << c.name;
    }
    // A sun that does not go down reaches without end; a caster under the floor throws nothing.
    EXPECT_EQ(desktop::shadow_reach({Vec3(0.0f), 1.0f}, Vec3(1, 0, 0), kGround), std::numeric_limits<float>::max());
    EXPECT_EQ(desktop::shadow_reach({Vec3(0, -10, 0), 1.0f}, sun, kGround), 0.0f);
}

TEST(Frustum, WorldSphereFollowsScaleAndRotation) {
    const Mat4 world = glm::rotate(glm::translate(Mat4(1.0f), Vec3(5, 0, 0)), glm::radians(90.0f), Vec3(0, 1, 0)) *
                       glm::scale(Mat4(1.0f), Vec3(10, 1, 1));
    const BoundingSphere s = desktop::world_sphere(world, Vec3(-0.5f), Vec3(0.5f));
    EXPECT_NEAR(s.centre.x, 5.0f, 1e-4f);
    // The long side (10 m) is turned onto Z: the sphere must still hold its ends.
    EXPECT_GE(s.radius, 5.0f);
    EXPECT_LT(s.radius, 5.2f);
}

TEST(ShadowFit, BoxCoversTheNearViewAndStaysPutForSmallMoves) {
    const Vec3 sun = glm::normalize(Vec3(0.3f, -1.0f, 0.5f));
    const auto fit = desktop::fit_shadow(camera(), 1.0f, 100.0f, 40.0f, sun, 2048, 100.0f);
    const Frustum box(fit.view_projection);
    // Points the camera sees within the shadow distance fall inside the sun's box.
    for (Vec3 p : {Vec3(0, 0, -5), Vec3(0, 0, -39), Vec3(-15, -8, -30), Vec3(12, 6, -25)})
        EXPECT_TRUE(box.may_see({p, 0.0f})) << p.x << " " << p.y << " " << p.z;
    EXPECT_FALSE(box.may_see({Vec3(0, 0, -95), 0.0f}));
    // A step smaller than a texel does not move the box (no crawling shadow edges).
    // (A texel is about 4 cm here; an unsnapped box would follow the 5 mm step.)
    const Mat4 nudged = camera() * glm::translate(Mat4(1.0f), Vec3(0.005f, 0, 0));
    const auto again = desktop::fit_shadow(nudged, 1.0f, 100.0f, 40.0f, sun, 2048, 100.0f);
    // Across the light, that is: a move along it changes only depths.
    auto across = [sun](Vec3 p) { return p - glm::dot(p, sun) * sun; };
    EXPECT_LT(glm::length(across(again.centre) - across(fit.centre)), 5e-4f);
}

}  // namespace
