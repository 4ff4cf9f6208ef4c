// The actor figures as the levels use them: their clips, their tracks and their bodies.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/template.h"
#include "game/actors/player_movement.h"
#include "game/actors/wanderers.h"
#include "tests/game/actors/actor_fixture.h"

using namespace engine;

namespace {

// Loads the figure templates the levels use and steps them through real frames, so that clips,
// animated parts and bodies that no longer fit together show up. Single figures are checked first
// for their clips, then for limb movement, then for how a body gives way to a moving truck. The
// crowd test stands outside the fixture and builds a fresh engine for each run, so two runs share
// no objects and can be compared float by float.
class ActorTemplateTest : public actor_test::ActorFixture {};

TEST_F(ActorTemplateTest, EveryFigureHasItsClipsAndEveryTrackFindsItsPart) {
    struct Figure {
        const char* name;
        std::vector<const char*> clips;
    };
    // Pairs a template name with the clips the test asks that figure to play; another figure needs
    // only another row here.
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
        // x grows before the spawn, so the figures stand at 5, 10, up to 40 along X and do not
        // push one another.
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
            // These frames let the clip drive its tracks. A problem is expected to show as a new
            // log line, so an unchanged line count is the check.
            frames(10);
            EXPECT_EQ(log->lines().size(), before) << f.name << " " << c;
        }
    }
    // The log is kept from SetUp on, so these counts also cover loading and spawning, which the
    // line counts in the loop do not.
    EXPECT_EQ(count_logged("to animate"), 0u);
    EXPECT_EQ(count_logged("has no clip"), 0u);
}

TEST_F(ActorTemplateTest, WalkClipSwingsTheLegs) {
    auto t = eng.load_template("Sheep");
    GameObject* o = eng.spawn(*t, Vec3(0.0f), Quat(1, 0, 0, 0));
    GameObject* leg = o->find_child("Figure/Leg_FL");
    ASSERT_TRUE(leg);
    float lo = 1e9f, hi = -1e9f;
    // The test starts no clip itself, so the swing has to come from what the template sets going.
    for (int i = 0; i < 60; ++i) {
        frames();
        float p = leg->transform().local_euler_angles().x;
        // Angles read from 0 to 360, so a backward swing of 10 degrees reads 350 and is folded to
        // -10. Unfolded, a small swing across zero would measure as nearly 360.
        p = p > 180.0f ? p - 360.0f : p;
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    EXPECT_GT(hi - lo, 20.0f);
}

TEST_F(ActorTemplateTest, APedestrianInTheWayIsPushedAsideAndTheTruckDrivesOn) {
    GameObject& ground = eng.create_object("Ground");
    ground.transform().set_position(Vec3(0, -0.5f, 0));
    // A box 1 m thick centred at y = -0.5 has its top face at y = 0, where the figure is spawned.
    ground.add_component<BoxCollider>().size = Vec3(100, 1, 100);
    auto t = eng.load_template("Pedestrian_1");
    GameObject* person = eng.spawn(*t, Vec3(0.0f), Quat(1, 0, 0, 0));
    GameObject& truck = make("Truck", Vec3(0, 1.0f, -8));
    auto& body = truck.add_component<RigidBody>();
    body.mass = 1500.0f;
    truck.add_component<BoxCollider>().size = Vec3(2.1f, 1.2f, 4.6f);
    truck.set_active(true);
    frames(30);  // everything settles on the ground
    // Taken after settling, so that dropping into place does not count as being pushed.
    const Vec3 start = person->transform().position();
    // At 8 m/s, 90 frames would carry an unhindered truck 12 m, from z = -8 to 4. Passing 0.5
    // leaves room for what friction and the push take away.
    body.set_velocity(Vec3(0, 0, 8));
    frames(90);
    const Vec3 moved = person->transform().position() - start;
    EXPECT_GT(glm::length(moved), 1.0f);             // pushed, never passed through
    EXPECT_GT(truck.transform().position().z, 0.5f);  // the truck went on past where it stood
}

// The walkers step beside one another: a crowd on the frame's thread alone and one shared out
// among workers end every object's frame in the same place, bit for bit.
TEST(ActorCrowd, WalksTheSameOnAnyNumberOfThreads) {
    game::register_game_types();
    struct Result {
        std::vector<float> poses;
        size_t beside = 0;
        size_t moved = 0;  // walkers more than a metre from where they were spawned
    };
    const auto run = [](size_t workers) {
        Engine eng;
        eng.parallel_steps().configure(workers, 0);
        GameObject& ground = eng.create_object("Ground");
        ground.transform().set_position(Vec3(0, -0.5f, 0));
        ground.add_component<BoxCollider>().size = Vec3(400, 1, 400);
        auto person = eng.load_template("Pedestrian_1");
        auto sheep = eng.load_template("Sheep");
        std::vector<Component*> walkers;
        std::vector<Vec3> spawned;
        for (int i = 0; i < 120; ++i) {
            // Twelve to a row, 6 m apart, with the row taken by integer division: i = 25 stands at
            // x = 6, z = 12.
            const Vec3 at(static_cast<float>(i % 12) * 6.0f, 0.0f, static_cast<float>(i / 12) * 6.0f);
            spawned.push_back(at);
            if (i % 2 == 0) {
                GameObject& path = eng.create_object("Path");
                path.transform().set_position(at);
                eng.create_object("Node", &path).transform().set_position(at + Vec3(0, 0, 4));
                eng.create_object("Node", &path).transform().set_position(at + Vec3(4, 0, 4));
                GameObject* o = eng.spawn(*person, at, Quat(1, 0, 0, 0));
                // Switched off while PlayerMovement is added, so that its path and speeds are set
                // before the component starts.
                o->set_active(false);
                auto& m = o->add_component<game::PlayerMovement>();
                m.pathGroup = path.handle();
                m.distance = 0.6f;
                m.speed = 1.3f;
                o->set_active(true);
                walkers.push_back(&m);
            } else {
                GameObject* o = eng.spawn(*sheep, at, Quat(1, 0, 0, 0));
                walkers.push_back(&o->add_component<game::sheepHandle>());
            }
        }
        for (int f = 0; f < 240; ++f) eng.frame(actor_test::kFrameSeconds);
        Result r;
        for (size_t i = 0; i < walkers.size(); ++i) {
            const Component* w = walkers[i];
            r.moved += glm::length(w->object().transform().position() - spawned[i]) > 1.0f;
            r.beside += w->steps_beside();
            r.beside += w->object().get_component<Animation>()->steps_beside();
        }
        // The visit is not limited to the walkers, so limbs moved by the animations count too.
        // Both runs must visit the objects in the same order for the floats to line up.
        eng.for_each_object([&](GameObject& o) {
            const Vec3 p = o.transform().local_position();
            const Quat q = o.transform().local_rotation();
            r.poses.insert(r.poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        });
        return r;
    };
    const Result alone = run(0);
    const Result shared = run(3);
    // Each of the 120 walkers counts once for itself and once for its Animation. The number is the
    // same without workers, so it tells which steps may run beside others, not which did.
    EXPECT_EQ(alone.beside, 240u);
    EXPECT_EQ(shared.beside, 240u);
    EXPECT_GT(shared.moved, 100u);
    // Asserted first, because the comparison below reads the same number of bytes from both
    // buffers.
    ASSERT_EQ(alone.poses.size(), shared.poses.size());
    EXPECT_EQ(std::memcmp(alone.poses.data(), shared.poses.data(), alone.poses.size() * sizeof(float)), 0);
}

}  // namespace
