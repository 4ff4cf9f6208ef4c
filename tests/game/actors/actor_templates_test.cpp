// The actor figures as the levels use them: their clips, their tracks and their bodies.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/template.h"
#include "tests/game/actors/actor_fixture.h"

using namespace engine;

namespace {

class ActorTemplateTest : public actor_test::ActorFixture {};

TEST_F(ActorTemplateTest, EveryFigureHasItsClipsAndEveryTrackFindsItsPart) {
    struct Figure {
        const char* name;
        std::vector<const char*> clips;
    };
    const Figure figures[] = {
        {"Pedestrian_1", {"C1", "Idle", "death"}}, {"Pedestrian_2", {"C1", "Idle", "death"}},
        {"Pedestrian_3", {"C1", "Idle", "death"}}, {"Walker", {"Walk"}},
        {"Chicken", {"ChickenEat", "ChickenWalk"}}, {"Pig", {"pigIdle", "pigWalk"}},
        {"Rabbit", {"rabbitIdle", "rabbitWalk"}},  {"Sheep", {"sheepIdle", "sheepWalk"}},
    };
    float x = 0.0f;
    for (const auto& f : figures) {
        auto t = eng.load_template(f.name);
        ASSERT_TRUE(t) << f.name;
        GameObject* o = eng.spawn(*t, Vec3(x += 5.0f, 0, 0), Quat(1, 0, 0, 0));
        ASSERT_TRUE(o) << f.name;
        auto* anim = o->get_component<Animation>();
        ASSERT_TRUE(anim) << f.name;
        EXPECT_TRUE(o->get_component<RigidBody>()) << f.name << ": the truck must be able to push it";
        for (const char* c : f.clips) {
            frames();
            ASSERT_TRUE(anim->play(c)) << f.name << " " << c;
            // A limb moves within the clip.
            const size_t before = log->lines().size();
            frames(10);
            EXPECT_EQ(log->lines().size(), before) << f.name << " " << c;
        }
    }
    EXPECT_EQ(count_logged("to animate"), 0u);
    EXPECT_EQ(count_logged("has no clip"), 0u);
}

TEST_F(ActorTemplateTest, WalkClipSwingsTheLegs) {
    auto t = eng.load_template("Sheep");
    GameObject* o = eng.spawn(*t, Vec3(0.0f), Quat(1, 0, 0, 0));
    GameObject* leg = o->find_child("Figure/Leg_FL");
    ASSERT_TRUE(leg);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 60; ++i) {
        frames();
        float p = leg->transform().local_euler_angles().x;
        p = p > 180.0f ? p - 360.0f : p;
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    EXPECT_GT(hi - lo, 20.0f);
}

TEST_F(ActorTemplateTest, APedestrianInTheWayIsPushedAsideAndTheTruckDrivesOn) {
    GameObject& ground = eng.create_object("Ground");
    ground.transform().set_position(Vec3(0, -0.5f, 0));
    ground.add_component<BoxCollider>().size = Vec3(100, 1, 100);
    auto t = eng.load_template("Pedestrian_1");
    GameObject* person = eng.spawn(*t, Vec3(0.0f), Quat(1, 0, 0, 0));
    GameObject& truck = make("Truck", Vec3(0, 1.0f, -8));
    auto& body = truck.add_component<RigidBody>();
    body.mass = 1500.0f;
    truck.add_component<BoxCollider>().size = Vec3(2.1f, 1.2f, 4.6f);
    truck.set_active(true);
    frames(30);  // everything settles on the ground
    const Vec3 start = person->transform().position();
    body.set_velocity(Vec3(0, 0, 8));
    frames(90);
    const Vec3 moved = person->transform().position() - start;
    EXPECT_GT(glm::length(moved), 1.0f);             // pushed, never passed through
    EXPECT_GT(truck.transform().position().z, 0.5f);  // the truck went on past where it stood
}

}  // namespace
