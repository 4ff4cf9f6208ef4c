// World positions through a hierarchy: whatever the parents' poses, a child's world position is its
// local position carried through each parent's scale, rotation and position in turn.
#include <gtest/gtest.h>

#include "engine/runtime/engine.h"

using namespace engine;

namespace {

struct Pose {
    Vec3 position{0.0f};
    Vec3 euler{0.0f};  // degrees
    Vec3 scale{1.0f};
};

// Written out by hand, without the transform's matrices.
Vec3 carry(const Pose& p, Vec3 local) { return p.position + euler_to_quat(p.euler) * (p.scale * local); }

TEST(TransformHierarchy, ChildWorldPositionCarriesThroughEveryParent) {
    struct Case {
        const char* what;
        Pose grandparent;
        bool nested;  // the parent hangs under the grandparent
        Pose parent;
        Vec3 local;
    };
    const Case cases[] = {
        {"plain group at the root", {}, false, {Vec3(3, -2, 40)}, Vec3(0.5f, 0, -7)},
        {"group at the origin", {}, false, {}, Vec3(-1, 2, 3)},
        {"turned group", {}, false, {Vec3(1, 0, 0), Vec3(0, 90, 0)}, Vec3(0, 0, 2)},
        {"scaled group", {}, false, {Vec3(0, 1, 0), Vec3(0), Vec3(2, 3, 0.5f)}, Vec3(1, 1, 1)},
        {"plain group under a turned one", {Vec3(5, 0, 5), Vec3(0, -90, 0)}, true, {Vec3(0, 0, 1)}, Vec3(0, 0, 1)},
        {"plain group under a scaled one", {Vec3(0), Vec3(0), Vec3(2)}, true, {Vec3(1, 0, 0)}, Vec3(1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine eng;
        GameObject& top = eng.create_object("Top");
        GameObject& group = eng.create_object("Group", c.nested ? &top : nullptr);
        GameObject& child = eng.create_object("Child", &group);
        for (auto [o, pose] : {std::pair{&top, c.grandparent}, std::pair{&group, c.parent}}) {
            o->transform().set_local_position(pose.position);
            o->transform().set_local_euler_angles(pose.euler);
            o->transform().set_local_scale(pose.scale);
        }
        child.transform().set_local_position(c.local);
        Vec3 want = carry(c.parent, c.local);
        if (c.nested) want = carry(c.grandparent, want);
        const Vec3 got = child.transform().position();
        EXPECT_LT(glm::distance(got, want), 1e-5f) << got.x << ", " << got.y << ", " << got.z;
        // And the way back: placing the child at a world position reads back as that position.
        child.transform().set_position(Vec3(7, 8, 9));
        EXPECT_LT(glm::distance(child.transform().position(), Vec3(7, 8, 9)), 1e-4f);
    }
}

}  // namespace
