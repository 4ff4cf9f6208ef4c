// Rigid bodies: force modes and the fixed step, freezing, bodies following transforms, and
// bit-for-bit reproducible results.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/engine/vehicle/truck_fixture.h"

using namespace engine;

namespace {

// Equal to the physics step, so one eng.frame(step) at normal time scale advances the world by one
// step; the expected velocities below rely on it.
constexpr float step = 1.0f / 50.0f;

// Gravity is off, so any velocity comes from what the test does to the body. The returned
// reference is to a component of an object in eng, so use it only while that engine lives.
RigidBody& floating_box(Engine& eng, const char* name, Vec3 at, float mass = 1.0f) {
    auto& o = eng.create_object(name);
    o.transform().set_position(at);
    o.add_component<BoxCollider>();
    auto& rb = o.add_component<RigidBody>();
    rb.mass = mass;
    rb.use_gravity = false;
    return rb;
}

// At 0.02 s a step, 0.07 s holds three whole steps with half a step left over. The ten seconds
// would hold 500, and the final empty frame proves that the excess was discarded rather than kept
// for later.
TEST(PhysicsStep, RunsTheStepsTheScaledTimeHoldsAndCapsThem) {
    Engine eng;
    for (int i = 0; i < 3; ++i) eng.frame(step / 3.0f);
    EXPECT_EQ(eng.physics().step_count(), 1u);  // three thirds of a step are one step
    eng.frame(0.07f);
    EXPECT_EQ(eng.physics().step_count(), 4u);
    eng.frame(10.0f);  // a hitch: capped, the rest is dropped
    EXPECT_EQ(eng.physics().step_count(), 4u + PhysicsWorld::max_steps_per_frame);
    eng.frame(0.0f);
    EXPECT_EQ(eng.physics().step_count(), 4u + PhysicsWorld::max_steps_per_frame);
}

TEST(PhysicsForces, ForceModesGiveTheirVelocityChange) {
    struct Case {
        ForceMode mode;
        Vec3 value;
        float mass;
        float expected_vx;  // after one step
    };
    // With a mass of 4, Force gives 100 * 0.02 / 4 = 0.5 and Acceleration 2.0, both scaled by the
    // step. Impulse gives 8 / 4 = 2 and VelocityChange 3, independent of the step's length.
    const Case cases[] = {
        {ForceMode::Force, {100, 0, 0}, 4.0f, 100.0f * step / 4.0f},
        {ForceMode::Acceleration, {100, 0, 0}, 4.0f, 100.0f * step},
        {ForceMode::Impulse, {8, 0, 0}, 4.0f, 2.0f},
        {ForceMode::VelocityChange, {3, 0, 0}, 4.0f, 3.0f},
    };
    for (const Case& c : cases) {
        Engine eng;
        RigidBody& rb = floating_box(eng, "B", {0, 0, 0}, c.mass);
        eng.frame(step);
        rb.add_force(c.value, c.mode);
        eng.frame(step);
        EXPECT_NEAR(rb.velocity().x, c.expected_vx, 1e-4f) << static_cast<int>(c.mode);
        eng.frame(step);  // continuous modes act over one step only
        EXPECT_NEAR(rb.velocity().x, c.expected_vx, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST(PhysicsForces, APushInAnyFrameActsOnceWhateverTheFrameRate) {
    // Physics steps at 50 Hz: at these rates some frames run no step, and a push given in one
    // of them must wait for the next step instead of being lost. One body is pushed in each
    // frame of a second, so every phase of frame against step is tried.
    constexpr float push = 40.0f;
    constexpr float mass = 2.0f;
    for (ForceMode mode : {ForceMode::Force, ForceMode::Impulse}) {
        // Force adds 40 * 0.02 / 2 = 0.4 and Impulse 40 / 2 = 20. A lost push would read 0 and one
        // applied twice would read double.
        const float expected = mode == ForceMode::Force ? push * step / mass : push / mass;
        for (float fps : {60.0f, 120.0f, 144.0f}) {
            SCOPED_TRACE(testing::Message() << fps << " fps, mode " << static_cast<int>(mode));
            Engine eng;
            const int frames = static_cast<int>(fps);
            std::vector<RigidBody*> bodies;
            // The bodies stand 3 units apart along X and are pushed along Z, so they travel side
            // by side without disturbing each other.
            for (int i = 0; i < frames; ++i)
                bodies.push_back(&floating_box(eng, "B", {static_cast<float>(i) * 3.0f, 0, 0}, mass));
            eng.frame(1.0f / fps);
            for (int i = 0; i < frames; ++i) {
                bodies[static_cast<size_t>(i)]->add_force({0, 0, push}, mode);
                eng.frame(1.0f / fps);
            }
            // Lets the last pushes reach a step: even at 144 frames a second, five frames last
            // about 0.035 s, longer than one step.
            for (int i = 0; i < 5; ++i) eng.frame(1.0f / fps);
            for (int i = 0; i < frames; ++i)
                EXPECT_NEAR(bodies[static_cast<size_t>(i)]->velocity().z, expected, 1e-4f) << "pushed in frame " << i;
        }
    }
}

TEST(PhysicsForces, PushesGivenWhileTimeStandsStillActTogetherInTheNextStep) {
    Engine eng;
    RigidBody& rb = floating_box(eng, "B", {0, 0, 0});
    eng.frame(step);
    eng.set_time_scale(0.0f);
    // With the time scale at 0 no step runs, so the pushes pile up: 20 * 5 * 0.02 = 2. The mass is
    // 1, so Force and Acceleration must give the same number on their two axes.
    for (int i = 0; i < 20; ++i) {
        rb.add_force({5, 0, 0}, ForceMode::Force);
        rb.add_force({0, 0, 5}, ForceMode::Acceleration);
        eng.frame(step);
    }
    EXPECT_EQ(rb.velocity(), Vec3(0.0f));
    EXPECT_EQ(rb.transform().position(), Vec3(0.0f));
    eng.set_time_scale(1.0f);
    eng.frame(step);
    EXPECT_NEAR(rb.velocity().x, 20 * 5.0f * step, 1e-4f);
    EXPECT_NEAR(rb.velocity().z, 20 * 5.0f * step, 1e-4f);
    eng.frame(step);  // spent in that one step
    EXPECT_NEAR(rb.velocity().x, 20 * 5.0f * step, 1e-4f);
}

TEST(PhysicsForces, ABodyThatLeavesTheWorldOrFreezesBeforeTheStepDropsItsPush) {
    struct Case {
        const char* name;
        // Plain function pointers suffice because the lambdas capture nothing; after_step undoes
        // what before_step did.
        void (*before_step)(RigidBody&);
        void (*after_step)(RigidBody&);
    };
    const Case cases[] = {
        {"deactivated", [](RigidBody& rb) { rb.object().set_active(false); },
         [](RigidBody& rb) { rb.object().set_active(true); }},
        {"frozen", [](RigidBody& rb) { rb.set_kinematic(true); }, [](RigidBody& rb) { rb.set_kinematic(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine eng;
        RigidBody& rb = floating_box(eng, "B", {0, 0, 0});
        eng.frame(step);
        // Stopping time ensures that the push is still pending when the body is deactivated or
        // frozen.
        eng.set_time_scale(0.0f);
        rb.add_force({50, 0, 0}, ForceMode::Force);
        c.before_step(rb);
        eng.set_time_scale(1.0f);
        // This step passes while the body cannot take the push. The two frames after the body is
        // restored would reveal a push that had merely been kept.
        eng.frame(step);
        c.after_step(rb);
        eng.frame(step);
        eng.frame(step);
        EXPECT_EQ(rb.velocity(), Vec3(0.0f));
    }
}

TEST(PhysicsBodies, FreezingHoldsTheBodyAndReleasingLetsItFallAgain) {
    Engine eng;
    test_support::make_ground(eng);
    auto& o = eng.create_object("Ball");
    o.transform().set_position({0, 10, 0});
    o.add_component<SphereCollider>();
    auto& rb = o.add_component<RigidBody>();
    // 0.6 s of falling, so the ball has real speed when it is frozen and the zero velocity checked
    // below means something.
    for (int i = 0; i < 30; ++i) eng.frame(step);
    const float y_frozen = o.transform().position().y;
    ASSERT_LT(y_frozen, 9.0f);
    rb.set_kinematic(true);
    EXPECT_EQ(rb.velocity(), Vec3(0.0f));
    // A dynamic box dropped onto the frozen ball does not move it.
    auto& box = eng.create_object("Box");
    box.transform().set_position({0, y_frozen + 2.0f, 0});
    box.add_component<BoxCollider>();
    box.add_component<RigidBody>().mass = 50.0f;
    for (int i = 0; i < 60; ++i) eng.frame(step);
    // Exact equality: contact with the heavy box may not shift the frozen ball by even one
    // rounding step.
    EXPECT_EQ(o.transform().position().y, y_frozen);
    rb.set_kinematic(false);
    EXPECT_EQ(rb.velocity(), Vec3(0.0f));  // released standing still
    for (int i = 0; i < 10; ++i) eng.frame(step);
    EXPECT_LT(o.transform().position().y, y_frozen - 0.2f);
}

TEST(PhysicsBodies, AKinematicBodyFollowsItsTransformAndPushesWithThatVelocity) {
    Engine eng;
    RigidBody& pusher = floating_box(eng, "Pusher", {-2, 0, 0});
    pusher.set_kinematic(true);
    RigidBody& crate = floating_box(eng, "Crate", {0, 0, 0});
    for (int i = 0; i < 50; ++i) {
        // Moves 0.06 per frame, which over a 0.02 s step is a velocity of 3; 50 frames carry the
        // pusher from -2 to 1. No velocity is ever set, it has to come from the transform's
        // motion.
        pusher.transform().set_position(pusher.transform().position() + Vec3(3.0f * step, 0, 0));
        eng.frame(step);
    }
    EXPECT_NEAR(pusher.velocity().x, 3.0f, 1e-3f);
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);
    EXPECT_GT(crate.transform().position().x, 1.9f);  // pushed ahead of it
    eng.frame(step);
    eng.frame(step);
    EXPECT_EQ(pusher.velocity(), Vec3(0.0f));  // nothing moved it: it stands still
}

TEST(PhysicsBodies, MassBelowTheMinimumIsRaisedWithOneLogLine) {
    auto sink = std::make_shared<MemorySink>();
    // The log is global and outlives this test, so the sink is taken out again at the end.
    Log::global().add_sink(sink);
    Engine eng;
    RigidBody& rb = floating_box(eng, "Feather", {0, 0, 0}, 0.0f);
    rb.add_force({1, 0, 0}, ForceMode::Impulse);
    // Two frames, so that a warning repeated in each step would be counted twice and fail the
    // test.
    eng.frame(step);
    eng.frame(step);
    // The impulse of 1 is divided by the raised mass; the given mass of 0 would make the velocity
    // infinite.
    EXPECT_NEAR(rb.velocity().x, 1.0f / RigidBody::min_mass, 1.0f);
    int lines = 0;
    // A match at index 0 means the line begins with this text; the comparison adds 1 for such a
    // line and 0 otherwise.
    for (auto& l : sink->lines()) lines += l.find("RigidBody on Feather: mass must be at least") == 0;
    EXPECT_EQ(lines, 1);
    Log::global().remove_sink(sink.get());
}

// ---------------------------------------------------------------- determinism

std::vector<float> run_world(int steps) {
    // Each run builds its own engine, so nothing carries over from an earlier run and the inputs
    // are the same each time.
    Engine eng;
    test_support::make_ground(eng, 200.0f);
    auto truck = test_support::make_truck(eng, {0, 0.05f, -20});
    truck.controller->set_input(1.0f, 0.4f, 0.0f);
    std::vector<RigidBody*> bodies{truck.body};
    // Eight layers of five, shifted and turned by index so that the pile topples with many uneven
    // contacts. Piece 7 starts at x 0, y 2.1 and z 0.3. The values derive from i alone, with no
    // random source.
    for (int i = 0; i < 40; ++i) {
        auto& o = eng.create_object("Piece");
        o.transform().set_position({static_cast<float>(i % 5) * 0.7f - 1.4f, 1.0f + static_cast<float>(i / 5) * 1.1f,
                                    static_cast<float>(i % 3) * 0.3f});
        o.transform().set_euler_angles({static_cast<float>(i) * 7.0f, static_cast<float>(i) * 13.0f, 0.0f});
        // Cycles through four collider shapes, ten pieces each, so contacts between different
        // shapes take part in the comparison.
        switch (i % 4) {
            case 0: o.add_component<BoxCollider>().size = {0.6f, 0.6f, 0.6f}; break;
            case 1: o.add_component<SphereCollider>().radius = 0.35f; break;
            case 2: o.add_component<CapsuleCollider>().radius = 0.25f; break;
            default: o.add_component<CylinderCollider>().radius = 0.3f; break;
        }
        bodies.push_back(&o.add_component<RigidBody>());
    }
    for (int i = 0; i < steps; ++i) eng.frame(step);
    std::vector<float> pose;
    // The truck comes first, so its position fills pose[0] to pose[2]; the test below relies on
    // that order. Each body adds seven floats.
    for (auto* rb : bodies) {
        const Vec3 p = rb->transform().position();
        const Quat q = rb->transform().rotation();
        pose.insert(pose.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return pose;
}

TEST(PhysicsDeterminism, TheSameInputsGiveBitIdenticalPosesAfter600Steps) {
    const std::vector<float> a = run_world(600);
    const std::vector<float> b = run_world(600);
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes allows no tolerance, so a difference in the last bit of one float fails. The
    // check after it uses the truck's start at x 0 and z -20 to rule out two runs that match
    // because nothing moved.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // The run did something: the truck drove off and the pile fell.
    EXPECT_GT(std::fabs(a[0]) + std::fabs(a[2] + 20.0f), 10.0f);
}

}  // namespace
