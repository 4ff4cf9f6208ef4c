// Which trigger and collision entries exist, who receives them, and what a collision carries.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

using namespace engine;

namespace {

constexpr float step = 1.0f / 50.0f;

struct Entry {
    std::string receiver;  // the object whose component got the call
    std::string other;     // the other collider's object
    bool trigger;
    uint64_t physics_step;
    Collision collision;
};

std::vector<Entry> g_entries;

class Recorder : public Component {
protected:
    void on_trigger_enter(Collider& other) override {
        g_entries.push_back({object().name(), other.object().name(), true, engine().physics().step_count(), {}});
    }
    void on_collision_enter(const Collision& c) override {
        g_entries.push_back({object().name(), c.game_object->name(), false, engine().physics().step_count(), c});
    }
};

int count(const std::string& receiver, const std::string& other, bool trigger) {
    int n = 0;
    for (auto& e : g_entries) n += e.receiver == receiver && e.other == other && e.trigger == trigger;
    return n;
}

enum class Body { None, Kinematic, Dynamic };

GameObject& make_box(Engine& eng, const std::string& name, Vec3 at, Body body, bool trigger) {
    auto& o = eng.create_object(name);
    o.transform().set_position(at);
    o.add_component<BoxCollider>().is_trigger = trigger;
    if (body != Body::None) {
        auto& rb = o.add_component<RigidBody>();
        rb.use_gravity = false;
        rb.is_kinematic = body == Body::Kinematic;
    }
    o.add_component<Recorder>();
    return o;
}

class PhysicsEventsTest : public ::testing::Test {
protected:
    void SetUp() override { g_entries.clear(); }
    Engine eng;
    void run(int frames, float dt = step) {
        for (int i = 0; i < frames; ++i) eng.frame(dt);
    }
};

// ---------------------------------------------------------------- the rules

struct RuleCase {
    const char* name;
    Body mover;
    bool mover_trigger;
    Body target;
    bool target_trigger;
    bool collision;  // each side gets one collision entry
    bool trigger;    // each side gets one trigger entry
};
// A failing case names itself in the test output, not as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }


class EventRules : public PhysicsEventsTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(EventRules, OneEntryEachSideExactlyWhenTheRulesAllowIt) {
    const RuleCase& c = GetParam();
    // The mover passes through (or stops at) the target: 4 m at 4 m/s.
    auto& mover = make_box(eng, "Mover", {-2.5f, 0, 0}, c.mover, c.mover_trigger);
    make_box(eng, "Target", {0, 0, 0}, c.target, c.target_trigger);
    if (c.mover == Body::Dynamic) mover.get_component<RigidBody>()->set_velocity({4, 0, 0});
    for (int i = 0; i < 60; ++i) {
        if (c.mover == Body::Kinematic) {
            Vec3 p = mover.transform().position();
            mover.transform().set_position(p + Vec3(4.0f * step, 0, 0));
        }
        eng.frame(step);
    }
    EXPECT_EQ(count("Mover", "Target", false), c.collision ? 1 : 0);
    EXPECT_EQ(count("Target", "Mover", false), c.collision ? 1 : 0);
    EXPECT_EQ(count("Mover", "Target", true), c.trigger ? 1 : 0);
    EXPECT_EQ(count("Target", "Mover", true), c.trigger ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventRules,
    ::testing::Values(
        RuleCase{"DynamicIntoStatic", Body::Dynamic, false, Body::None, false, true, false},
        RuleCase{"DynamicIntoStaticTrigger", Body::Dynamic, false, Body::None, true, false, true},
        RuleCase{"DynamicIntoKinematic", Body::Dynamic, false, Body::Kinematic, false, true, false},
        RuleCase{"DynamicIntoKinematicTrigger", Body::Dynamic, false, Body::Kinematic, true, false, true},
        RuleCase{"DynamicIntoDynamic", Body::Dynamic, false, Body::Dynamic, false, true, false},
        RuleCase{"DynamicTriggerIntoStatic", Body::Dynamic, true, Body::None, false, false, true},
        RuleCase{"KinematicIntoStatic", Body::Kinematic, false, Body::None, false, false, false},
        RuleCase{"KinematicIntoKinematic", Body::Kinematic, false, Body::Kinematic, false, false, false},
        RuleCase{"KinematicIntoStaticTrigger", Body::Kinematic, false, Body::None, true, false, true},
        RuleCase{"KinematicTriggerIntoStatic", Body::Kinematic, true, Body::None, false, false, true},
        RuleCase{"KinematicTriggerIntoKinematic", Body::Kinematic, true, Body::Kinematic, false, false, true},
        RuleCase{"KinematicIntoDynamic", Body::Kinematic, false, Body::Dynamic, false, true, false}),
    [](const ::testing::TestParamInfo<RuleCase>& i) { return std::string(i.param.name); });

TEST_F(PhysicsEventsTest, TwoStaticCollidersOverlappingRaiseNothing) {
    make_box(eng, "A", {0, 0, 0}, Body::None, true);
    make_box(eng, "B", {0.5f, 0, 0}, Body::None, false);
    run(10);
    EXPECT_TRUE(g_entries.empty());
}

TEST_F(PhysicsEventsTest, TriggerEntryNeedsRealOverlapNotBoundingBoxes) {
    // A sphere passing the corner of a trigger box diagonally: their boxes overlap long before
    // (and in this course without) the shapes touching.
    auto& ball = eng.create_object("Ball");
    ball.transform().set_position({-1.0f, 0, -2.8f});
    ball.add_component<SphereCollider>().radius = 0.5f;
    auto& rb = ball.add_component<RigidBody>();
    rb.use_gravity = false;
    ball.add_component<Recorder>();
    make_box(eng, "Pad", {0.0f, 0, 0.0f}, Body::None, true);
    // Along z = x - 1.8 the centre passes the corner (0.5, -0.5) at 0.57 m, above the radius:
    // the bounding boxes overlap on the way, the shapes never do.
    rb.set_velocity(glm::normalize(Vec3(1, 0, 1)) * 3.0f);
    run(150);
    EXPECT_EQ(count("Pad", "Ball", true), 0);
    // Along z = x - 1.3 (0.21 m from the corner) it does enter.
    ball.transform().set_position({-1.0f, 0, -2.3f});
    rb.set_velocity(glm::normalize(Vec3(1, 0, 1)) * 3.0f);
    run(150);
    EXPECT_EQ(count("Pad", "Ball", true), 1);
}

TEST_F(PhysicsEventsTest, InactiveObjectsRaiseNothingAndReenteringCountsAgain) {
    auto& mover = make_box(eng, "Mover", {0, 0, 0}, Body::Kinematic, false);
    auto& pad = make_box(eng, "Pad", {0.2f, 0, 0}, Body::None, true);
    pad.set_active(false);
    run(5);
    EXPECT_TRUE(g_entries.empty());
    pad.set_active(true);
    run(5);
    EXPECT_EQ(count("Pad", "Mover", true), 1);
    // Leaving the world ends the overlap: coming back is a new entry.
    mover.set_active(false);
    run(2);
    mover.set_active(true);
    run(5);
    EXPECT_EQ(count("Pad", "Mover", true), 2);
    EXPECT_EQ(count("Mover", "Pad", true), 2);
}

// ---------------------------------------------------------------- compound bodies

TEST_F(PhysicsEventsTest, EachChildColliderOfABodyReportsItsOwnEntryInTheSameStep) {
    // A body whose two child colliders, one solid and one trigger, reach a bay in the same step.
    auto& root = eng.create_object("Cart");
    root.transform().set_position({-4, 0, 0});
    auto& rb = root.add_component<RigidBody>();
    rb.use_gravity = false;
    root.add_component<Recorder>();
    auto& left = eng.create_object("Left", &root);
    left.transform().set_local_position({0, 0, -1});
    left.add_component<SphereCollider>().radius = 0.3f;
    left.add_component<Recorder>();
    auto& right = eng.create_object("Right", &root);
    right.transform().set_local_position({0, 0, 1});
    auto& rs = right.add_component<SphereCollider>();
    rs.radius = 0.3f;
    rs.is_trigger = true;
    right.add_component<Recorder>();
    auto& bay = make_box(eng, "Bay", {0, 0, 0}, Body::None, true);
    bay.get_component<BoxCollider>()->size = {2, 2, 4};
    rb.set_velocity({5, 0, 0});
    run(50);

    ASSERT_EQ(count("Bay", "Left", true), 1);
    ASSERT_EQ(count("Bay", "Right", true), 1);
    EXPECT_EQ(count("Left", "Bay", true), 1);
    EXPECT_EQ(count("Right", "Bay", true), 1);
    // The body's own object hears both of its colliders' entries.
    EXPECT_EQ(count("Cart", "Bay", true), 2);
    uint64_t steps[2] = {};
    int n = 0;
    for (auto& e : g_entries)
        if (e.receiver == "Bay") steps[n++] = e.physics_step;
    EXPECT_EQ(steps[0], steps[1]);
}

TEST_F(PhysicsEventsTest, ABodyAddedAtRunTimeTakesOverTheCollidersWithItsMass) {
    auto& crate = eng.create_object("Crate");
    auto& handle = eng.create_object("Handle", &crate);
    handle.transform().set_local_position({0, 0, 1.0f});
    crate.add_component<BoxCollider>();
    handle.add_component<SphereCollider>().radius = 0.25f;
    make_box(eng, "Wall", {3, 0, 0}, Body::None, false);
    run(5);
    EXPECT_EQ(crate.transform().position(), Vec3(0.0f));  // static so far

    auto& rb = crate.add_component<RigidBody>();
    rb.mass = 4.0f;
    rb.use_gravity = false;
    rb.add_force({8, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-5f);
    EXPECT_EQ(crate.get_component<BoxCollider>()->attached_rigidbody(), &rb);
    EXPECT_EQ(handle.get_component<SphereCollider>()->attached_rigidbody(), &rb);
    run(80);
    EXPECT_GT(crate.transform().position().x, 1.0f);
    EXPECT_EQ(count("Wall", "Crate", false), 1);
    // The child moved with it as part of one body.
    EXPECT_NEAR(handle.transform().position().x, crate.transform().position().x, 0.1f);
    EXPECT_NEAR(handle.transform().position().z, 1.0f, 0.05f);

    // A ray names the child collider it hit and the body it belongs to.
    RaycastHit hit;
    const Vec3 hp = handle.transform().position();
    ASSERT_TRUE(eng.physics().raycast(hp + Vec3(0, 5, 0), {0, -1, 0}, 10.0f, hit));
    EXPECT_EQ(hit.collider.get(), handle.get_component<SphereCollider>());
    EXPECT_EQ(hit.rigidbody.get(), &rb);
    EXPECT_NEAR(hit.point.y, hp.y + 0.25f, 1e-3f);
}

TEST_F(PhysicsEventsTest, RaycastSkipsTriggers) {
    make_box(eng, "Pad", {0, 0, 0}, Body::None, true);
    make_box(eng, "Floor", {0, -3, 0}, Body::None, false);
    RaycastHit hit;
    ASSERT_TRUE(eng.physics().raycast({0, 5, 0}, {0, -2, 0}, 20.0f, hit));
    EXPECT_EQ(hit.game_object->name(), "Floor");
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_FALSE(eng.physics().raycast({0, 5, 0}, {0, 1, 0}, 20.0f, hit));
}

// ---------------------------------------------------------------- contacts

TEST_F(PhysicsEventsTest, ContactNormalsPointAtEachReceiverWhicheverBodyBulletListsFirst) {
    for (bool ball_first : {true, false}) {
        SCOPED_TRACE(ball_first ? "ball created first" : "ground created first");
        Engine e;
        g_entries.clear();
        auto make_ground = [&] {
            auto& g = e.create_object("Ground");
            g.transform().set_position({0, -0.5f, 0});
            g.add_component<BoxCollider>().size = {20, 1, 20};
            g.add_component<Recorder>();
        };
        auto make_ball = [&] {
            auto& b = e.create_object("Ball");
            b.transform().set_position({1.0f, 2.0f, -2.0f});
            b.add_component<SphereCollider>().radius = 0.5f;
            b.add_component<RigidBody>();
            b.add_component<Recorder>();
        };
        if (ball_first) {
            make_ball();
            make_ground();
        } else {
            make_ground();
            make_ball();
        }
        for (int i = 0; i < 60; ++i) e.frame(step);
        ASSERT_EQ(count("Ball", "Ground", false), 1);
        ASSERT_EQ(count("Ground", "Ball", false), 1);
        for (auto& en : g_entries) {
            ASSERT_FALSE(en.collision.contacts.empty());
            const float up = en.receiver == "Ball" ? 1.0f : -1.0f;
            for (auto& p : en.collision.contacts) {
                EXPECT_NEAR(p.normal.y, up, 1e-3f) << en.receiver;
                EXPECT_NEAR(p.point.x, 1.0f, 0.05f);
                EXPECT_NEAR(p.point.z, -2.0f, 0.05f);
                EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
            }
            // The ball fell about 1.5 m: roughly 5.4 m/s at impact, seen from each side.
            EXPECT_NEAR(en.collision.relative_velocity.y, up * 5.4f, 0.5f) << en.receiver;
            EXPECT_EQ(en.collision.rigidbody.get() != nullptr, en.receiver == "Ground");
        }
    }
}

// ---------------------------------------------------------------- contacts that persist

// Walks its object forward each frame, as a ridden horse does: the horizontal velocity is set
// afresh, the fall is left to gravity, and the heading is written back to the transform.
class Walker : public Component {
public:
    float speed = 2.0f;

protected:
    void update() override {
        auto* body = get_component<RigidBody>();
        transform().set_rotation(Quat(1, 0, 0, 0));
        const Vec3 v = body->velocity();
        body->set_velocity({0, v.y, speed});
        body->set_angular_velocity(Vec3(0.0f));
    }
};

TEST_F(PhysicsEventsTest, WalkingIntoAPoleAndPushingOnEntersOnceAtEveryFrameRate) {
    for (float fps : {60.0f, 120.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        Engine e;
        g_entries.clear();
        auto& ground = e.create_object("Ground");
        ground.transform().set_position({0, -0.5f, 0});
        ground.add_component<BoxCollider>().size = {40, 1, 40};
        auto& pole = e.create_object("Pole");
        pole.transform().set_position({0, 0, 3.0f});
        auto& pc = pole.add_component<BoxCollider>();
        pc.center = {0, 2.5f, 0};
        pc.size = {0.3f, 5.0f, 0.3f};
        pole.add_component<Recorder>();
        auto& horse = e.create_object("Horse");
        horse.transform().set_position({0, 0.01f, 0});
        auto& hc = horse.add_component<BoxCollider>();
        hc.center = {0, 0.875f, 0};
        hc.size = {0.9f, 1.75f, 2.4f};
        auto& rb = horse.add_component<RigidBody>();
        rb.mass = 450.0f;
        rb.never_sleep = true;
        horse.add_component<Walker>();
        horse.add_component<Recorder>();
        const int frames = static_cast<int>(fps * 6.0f);  // reaches the pole after 0.9 s, then leans on it
        for (int i = 0; i < frames; ++i) e.frame(1.0f / fps);
        ASSERT_LT(horse.transform().position().z, 1.9f) << "the pole held the horse";
        EXPECT_EQ(count("Horse", "Pole", false), 1);
        EXPECT_EQ(count("Pole", "Horse", false), 1);
        EXPECT_EQ(count("Horse", "Ground", false), 1) << "standing on the ground is one contact";

        // Backing off well clear and walking in again is a new collision.
        horse.get_component<Walker>()->speed = -2.0f;
        for (int i = 0; i < static_cast<int>(fps); ++i) e.frame(1.0f / fps);
        horse.get_component<Walker>()->speed = 2.0f;
        for (int i = 0; i < static_cast<int>(fps * 2.0f); ++i) e.frame(1.0f / fps);
        EXPECT_EQ(count("Horse", "Pole", false), 2);
    }
}

// ---------------------------------------------------------------- handlers that change the world

class DestroyOther : public Component {
public:
    bool deactivate = false;

protected:
    void on_trigger_enter(Collider& other) override {
        if (deactivate)
            other.object().set_active(false);
        else
            engine().destroy(other.object());
    }
};

TEST_F(PhysicsEventsTest, AHandlerThatRemovesTheOtherObjectStopsItsRemainingEntries) {
    for (bool deactivate : {false, true}) {
        SCOPED_TRACE(deactivate ? "deactivate" : "destroy");
        Engine e;
        g_entries.clear();
        // Two pads on the same spot, each removing what enters: the mover reaches both in one
        // step, and whichever pad hears of it first takes it out of the world before the other
        // pad's entry (or the mover's own) is delivered.
        for (const char* name : {"First", "Second"}) {
            auto& pad = e.create_object(name);
            pad.add_component<BoxCollider>().is_trigger = true;
            pad.add_component<DestroyOther>().deactivate = deactivate;
            pad.add_component<Recorder>();
        }
        auto& mover = e.create_object("Mover");
        mover.transform().set_position({-2, 0, 0});
        mover.add_component<BoxCollider>();
        auto& rb = mover.add_component<RigidBody>();
        rb.use_gravity = false;
        rb.set_velocity({5, 0, 0});
        mover.add_component<Recorder>();
        for (int i = 0; i < 40; ++i) e.frame(step);
        EXPECT_EQ(count("First", "Mover", true) + count("Second", "Mover", true), 1);
        EXPECT_EQ(count("Mover", "First", true) + count("Mover", "Second", true), 0);
        EXPECT_EQ(e.find("Mover") != nullptr, deactivate);
    }
}

TEST_F(PhysicsEventsTest, AnObjectDestroyedBetweenFramesLeavesTheWorldBeforeTheNextStep) {
    auto& mover = make_box(eng, "Mover", {-1.5f, 0, 0}, Body::Dynamic, false);
    make_box(eng, "Pad", {0, 0, 0}, Body::None, true);
    mover.get_component<RigidBody>()->set_velocity({10, 0, 0});
    run(2);
    eng.destroy(mover);  // takes effect at the end of the next frame, after its steps
    eng.frame(0.1f);     // five steps, the mover would be inside the pad from the first
    EXPECT_TRUE(g_entries.empty());
    EXPECT_EQ(eng.find("Mover"), nullptr);
    run(5);
    EXPECT_TRUE(g_entries.empty());
}

}  // namespace
