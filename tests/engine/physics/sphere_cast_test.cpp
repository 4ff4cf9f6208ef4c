// Sweeping a sphere through the physics world: what it meets first, what it passes by, and which
// colliders it never sees (triggers, the body it starts from).
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

using namespace engine;

namespace {

GameObject& box(Engine& eng, const std::string& name, Vec3 at, Vec3 size, bool trigger = false, bool body = false) {
    auto& o = eng.create_object(name);
    o.transform().set_position(at);
    auto& c = o.add_component<BoxCollider>();
    c.size = size;
    c.is_trigger = trigger;
    if (body) o.add_component<RigidBody>().use_gravity = false;
    return o;
}

class SphereCastTest : public ::testing::Test {
protected:
    Engine eng;
};

TEST_F(SphereCastTest, StopsWhereTheSphereFirstTouchesAndCatchesWhatAThinRayMisses) {
    box(eng, "Wall", {0, 0, 10}, {4, 4, 1});
    // A pole just off the line of travel: a ray along the line passes it, a fat sphere does not.
    box(eng, "Pole", {0.5f, 0, 5}, {0.2f, 4, 0.2f});
    RaycastHit hit;
    ASSERT_TRUE(eng.physics().raycast({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
    EXPECT_EQ(hit.game_object->name(), "Wall");

    struct Case {
        float radius;
        const char* first;
        float centre_distance;  // how far the centre travels before touching
    };
    for (const Case& c : {Case{0.1f, "Wall", 9.4f}, Case{0.3f, "Wall", 9.2f}, Case{0.5f, "Pole", 4.9f - 0.3f}}) {
        SCOPED_TRACE(c.radius);
        ASSERT_TRUE(eng.physics().sphere_cast({0, 0, 0}, c.radius, {0, 0, 3}, 20.0f, hit));
        EXPECT_EQ(hit.game_object->name(), c.first);
        EXPECT_NEAR(hit.distance, c.centre_distance, 0.02f);
        EXPECT_LT(hit.normal.z, -0.5f) << "the normal faces back along the sweep";
        EXPECT_FALSE(hit.rigidbody) << "static scenery has no body";
    }
    // The pole stands at the sphere's side: the touch point lies on the sphere's flank, not ahead of it.
    ASSERT_TRUE(eng.physics().sphere_cast({0, 0, 0}, 0.5f, {0, 0, 1}, 20.0f, hit));
    EXPECT_NEAR(hit.point.x, 0.4f, 0.05f);

    // Short of the wall, or pointing away, it meets nothing.
    EXPECT_FALSE(eng.physics().sphere_cast({0, 0, 0}, 0.3f, {0, 0, 1}, 9.0f, hit));
    EXPECT_FALSE(eng.physics().sphere_cast({0, 0, 0}, 0.3f, {0, 0, -1}, 20.0f, hit));
    // Degenerate sweeps are refused rather than guessed at.
    EXPECT_FALSE(eng.physics().sphere_cast({0, 0, 0}, 0.0f, {0, 0, 1}, 20.0f, hit));
    EXPECT_FALSE(eng.physics().sphere_cast({0, 0, 0}, 0.3f, {0, 0, 0}, 20.0f, hit));
    EXPECT_FALSE(eng.physics().sphere_cast({0, 0, 0}, 0.3f, {0, 0, 1}, 0.0f, hit));
}

TEST_F(SphereCastTest, PassesTriggersAndTheBodyItStartsFrom) {
    box(eng, "Wall", {0, 0, 10}, {4, 4, 1});
    box(eng, "Finish", {0, 0, 5}, {4, 4, 1}, true);
    // The rider's horse: a body with a second collider on a child, around the sweep's start.
    GameObject& horse = box(eng, "Horse", {0, 0, 0}, {1, 2, 2.5f}, false, true);
    GameObject& head = eng.create_object("Head");
    head.transform().set_parent(&horse);
    head.transform().set_local_position({0, 0, 1.5f});
    head.add_component<SphereCollider>().radius = 0.4f;
    eng.frame(1.0f / 50.0f);

    RaycastHit hit;
    ASSERT_TRUE(eng.physics().sphere_cast({0, 0, 0}, 0.3f, {0, 0, 1}, 20.0f, hit, &horse));
    EXPECT_EQ(hit.game_object->name(), "Wall") << "neither the trigger nor the horse's own colliders stop it";
    EXPECT_NEAR(hit.distance, 9.2f, 0.02f);

    // Without the exemption the sweep starts inside the horse and stops at once.
    ASSERT_TRUE(eng.physics().sphere_cast({0, 0, 0}, 0.3f, {0, 0, 1}, 20.0f, hit));
    EXPECT_EQ(hit.rigidbody.get(), horse.get_component<RigidBody>());
    EXPECT_NEAR(hit.distance, 0.0f, 1e-3f);

    // Another body counts like scenery, and the hit names the child collider it met.
    GameObject& other = box(eng, "Cart", {0, 0, -6}, {1, 1, 1}, false, true);
    GameObject& load = eng.create_object("Load");
    load.transform().set_parent(&other);
    load.transform().set_local_position({0, 0, 1.0f});
    load.add_component<SphereCollider>().radius = 0.4f;
    eng.frame(1.0f / 50.0f);
    ASSERT_TRUE(eng.physics().sphere_cast({0, 0, 0}, 0.3f, {0, 0, -1}, 20.0f, hit, &horse));
    EXPECT_EQ(hit.game_object->name(), "Load");
    EXPECT_EQ(hit.collider.get(), load.get_component<SphereCollider>());
    EXPECT_EQ(hit.rigidbody.get(), other.get_component<RigidBody>());
    EXPECT_NEAR(hit.distance, 6.0f - 1.0f - 0.4f - 0.3f, 0.02f);
}

}  // namespace
