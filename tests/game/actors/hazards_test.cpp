// Hammer, pole, spinning props and held balls.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/actors/ball_release.h"
#include "game/actors/hammer_pole.h"
#include "game/actors/spinners.h"
#include "tests/game/actors/actor_fixture.h"

using namespace engine;

namespace {

// Checks moving obstacles and held balls by building them inactive, setting their fields,
// activating them and running fixed frames. The hammer and pole tests depend on a timer that
// alternates two phases of three seconds, so they first run to the phase they need. Rotations are
// compared by the absolute dot product of quaternions, because q and -q are the same rotation. The
// ball tests build on this class and drop crates to cause real contacts, then read the kinematic
// flag to see whether a ball was let go.
class HazardTest : public actor_test::ActorFixture {
protected:
    float pitch(const GameObject& o) const { return o.transform().local_euler_angles().x; }
};

TEST_F(HazardTest, PhaseTimerIsThreeSecondsOnThreeOffInGameTime) {
    GameObject& o = make("Hammer");
    auto& h = o.add_component<game::Move_Hammer>();
    o.set_active(true);
    frames();
    // The checks sit 0.1 s to either side of the switch at 3 s: 2.9 s is still the first phase,
    // 3.1 s is the second. The later runs add 3 s each and reach 6.1 s and 9.1 s, so they stay
    // clear of the switches too.
    run_seconds(2.9f);
    EXPECT_TRUE(h.moving_first_phase());
    run_seconds(0.2f);
    EXPECT_FALSE(h.moving_first_phase());
    eng.set_time_scale(0.0f);
    // 600 frames would be 10 s at normal scale, enough to pass several switches if the timer
    // ignored the time scale.
    frames(600);
    EXPECT_FALSE(h.moving_first_phase());  // the timer stands still
    eng.set_time_scale(1.0f);
    run_seconds(3.0f);
    EXPECT_TRUE(h.moving_first_phase());
    run_seconds(3.0f);
    EXPECT_FALSE(h.moving_first_phase());  // and repeats
}

TEST_F(HazardTest, HammerTurnsByItsFoldedPitchInEachPhase) {
    struct Case {
        bool first_phase;
        float start_pitch;  // degrees, set as a local rotation
        bool turns;
        float sign;  // of the turn about its own X
    };
    const Case cases[] = {
        {true, 0.0f, true, -1},   {true, 80.0f, true, -1},    {true, 80.5f, false, 0}, {true, -10.0f, false, 0},
        {true, 100.0f, true, -1},  // reads 80 (folded, with yaw and roll 180)
        {false, -10.0f, true, 1}, {false, 45.0f, true, 1},    {false, -85.0f, true, 1},
        {false, -90.0f, false, 0},  // reads exactly 270: the only reading inside the pause window
    };
    for (const auto& c : cases) {
        GameObject& o = make("Hammer");
        auto& h = o.add_component<game::Move_Hammer>();
        o.set_active(true);
        frames();
        // 3.1 s of frames carries the timer just past the switch into the second phase.
        if (!c.first_phase) run_seconds(3.1f);
        ASSERT_EQ(h.moving_first_phase(), c.first_phase);
        // The pose is set only after the phase is reached, since the hammer may already have
        // turned on the way there. Exactly one frame then runs before the comparison.
        o.transform().set_local_euler_angles(Vec3(c.start_pitch, 0, 0));
        const Quat before = o.transform().local_rotation();
        h.value = 2.0f;
        frames();
        // With value 2 the first phase turns by -2 degrees about the hammer's own X and the second
        // by +2. From 80.5 in the first phase nothing may change, so the rotation before the frame
        // is itself the expected one.
        const Quat expected = c.turns ? rotate_about_own_axis(before, Vec3(1, 0, 0), 2.0f * c.sign) : before;
        EXPECT_NEAR(std::abs(glm::dot(o.transform().local_rotation(), expected)), 1.0f, 1e-6)
            << (c.first_phase ? "first" : "second") << " phase from " << c.start_pitch;
        eng.destroy(o);
        frames();
    }
}

TEST_F(HazardTest, HammerSwingsThroughTheWholeSecondPhaseAndStopsInTheFirst) {
    GameObject& o = make("Hammer");
    auto& h = o.add_component<game::Move_Hammer>();
    h.value = 1.0f;
    o.transform().set_local_euler_angles(Vec3(-10.0f, 0, 0));  // reads 350: above 80
    o.set_active(true);
    // First phase: it never moves.
    const Quat start = o.transform().local_rotation();
    while (h.moving_first_phase()) frames();
    EXPECT_NEAR(std::abs(glm::dot(o.transform().local_rotation(), start)), 1.0f, 1e-4);
    // Second phase: it turns every frame, through the top and past 270 (reported pitches never
    // fall between 90 and 270, so the pause window is never met).
    int turned = 0, frames_in_phase = 0;
    while (!h.moving_first_phase()) {
        const Quat q = o.transform().local_rotation();
        const float x = pitch(o);
        // The small margin lets readings of 90 and 270 pass despite rounding. A reading clearly
        // between them would break the assumption that the pause window is never met.
        EXPECT_FALSE(x > 90.0f + 1e-3f && x < 270.0f - 1e-3f) << x;
        frames();
        ++frames_in_phase;
        // One degree per frame gives a dot product of cos(0.5 degrees), about 0.99996, so a frame
        // that turned is easy to tell from one that did not.
        if (std::abs(glm::dot(o.transform().local_rotation(), q)) < 1.0f - 1e-8f) ++turned;
    }
    // Three seconds at 60 frames per second are about 180 frames; the lower bound leaves room for
    // where the switch falls. It also keeps the equality below from passing on an empty phase.
    EXPECT_GT(frames_in_phase, 170);
    EXPECT_EQ(turned, frames_in_phase);
}

TEST_F(HazardTest, PoleTravelsToItsTargetsClosingPointNinePercentPerFrame) {
    struct Case {
        bool down, up;
        float value;
        float end;
    };
    // From height 5 with value 2, down ends at 3 and up at 7. Down wins when both are set, and
    // with neither the end is height 0, not the start. A value of 0 leaves the pole where it is.
    const Case cases[] = {{true, false, 2, 3}, {false, true, 2, 7}, {true, true, 2, 3}, {false, false, 2, 0},
                          {true, false, 0, 5}};
    for (const auto& c : cases) {
        GameObject& o = make("Pole", Vec3(1, 5, 2));
        auto& p = o.add_component<game::Move_Pole>();
        p.down = c.down;
        p.up = c.up;
        p.value = c.value;
        o.set_active(true);
        frames();
        EXPECT_FLOAT_EQ(p.start_height(), 5.0f);
        EXPECT_FLOAT_EQ(p.end_height(), c.end);
        while (p.moving_first_phase()) frames();
        EXPECT_FLOAT_EQ(o.transform().local_position().y, 5.0f);  // at its start all through the first phase
        frames(100);
        // Each frame keeps 0.991 of the remaining gap, and 0.991 to the power 101 is about 0.40,
        // so a pole going from 5 to 3 should be near 3.80. The tolerance of 0.03 covers one frame
        // more or less: even on the longest way, 5 to 0, a step is only about 0.018 by then.
        const float expected = c.end + (5.0f - c.end) * std::pow(1.0f - 0.009f, 100.0f + 1.0f);
        EXPECT_NEAR(o.transform().local_position().y, expected, 0.03f) << c.down << c.up << c.value;
        EXPECT_FLOAT_EQ(o.transform().local_position().x, 1.0f);
        EXPECT_FLOAT_EQ(o.transform().local_position().z, 2.0f);
        eng.destroy(o);
        frames();
    }
}

TEST_F(HazardTest, PropsSpinPerFrameAndTheSensedOnesOnlyAtTimeScaleOne) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> add;
        Vec3 axis;
        float per_frame;  // at time scale 1
        bool only_at_one;
    };
    const Case cases[] = {
        {"RotateObject", [](GameObject& o) { o.add_component<game::RotateObject>().speed = -1.5f; }, {0, 1, 0}, -1.5f,
         false},
        {"Rotation_Obj", [](GameObject& o) { o.add_component<game::Rotation_Obj>(); }, {0, 1, 0}, 0.2f, false},
        {"Rotate_OBJ", [](GameObject& o) { o.add_component<game::Rotate_OBJ>(); }, {0, 0, 1}, 0.1f, true},
        {"Rotate_OBJ right",
         [](GameObject& o) {
             // Swapping the two flags reverses the turn, so a Value of 2 gives -2 degrees per
             // frame and -20 over the ten measured frames.
             auto& r = o.add_component<game::Rotate_OBJ>();
             r.Left = false;
             r.right = true;
             r.Value = 2.0f;
         },
         {0, 0, 1}, -2.0f, true},
        {"Rotate_OBJ neither", [](GameObject& o) { o.add_component<game::Rotate_OBJ>().Left = false; }, {0, 0, 1}, 0.0f,
         true},
        {"Rotate_OBJ_X", [](GameObject& o) { o.add_component<game::Rotate_OBJ_X>().Value = 3.0f; }, {1, 0, 0}, 3.0f,
         true},
    };
    for (const auto& c : cases) {
        for (float scale : {1.0f, 0.5f, 0.0f}) {
            GameObject& o = make(c.what);
            o.transform().set_euler_angles(Vec3(0, 30, 0));  // turns are about its own axes
            c.add(o);
            o.set_active(true);
            eng.set_time_scale(scale);
            // One frame runs before the rotation is recorded, so that start-up is not part of the
            // ten measured frames.
            frames();
            const Quat before = o.transform().local_rotation();
            frames(10);
            // The sensed props need a scale of exactly 1 and stop at 0.5 as well as at 0. The
            // others take their full step per frame even at scale 0.
            const bool turns = !c.only_at_one || scale == 1.0f;
            const Quat expected = rotate_about_own_axis(before, c.axis, turns ? 10 * c.per_frame : 0.0f);
            EXPECT_NEAR(std::abs(glm::dot(o.transform().local_rotation(), expected)), 1.0f, 1e-6)
                << c.what << " at time scale " << scale;
            eng.destroy(o);
            frames();
        }
    }
}

// Physics: a held ball (kinematic) under a plate; a crate dropped on the plate or the ball.
class BallTest : public HazardTest {
protected:
    // Being kinematic keeps the ball up against gravity. It is returned inactive, so the caller
    // can add components before activating it.
    GameObject& ball(const char* name, Vec3 at) {
        GameObject& o = make(name, at);
        o.set_tag("BALL");
        o.add_component<RigidBody>().is_kinematic = true;
        o.add_component<SphereCollider>().radius = 0.5f;
        return o;
    }
    // The crate becomes active at once and starts to fall with the next frames, so everything it
    // should hit must already be in place.
    void drop_crate(Vec3 at) {
        GameObject& o = make("Crate", at);
        o.add_component<RigidBody>().mass = 20.0f;
        o.add_component<BoxCollider>().size = Vec3(0.5f);
        o.set_active(true);
    }
    bool held(GameObject& o) const { return o.get_component<RigidBody>()->is_kinematic; }
};

TEST_F(BallTest, BallHangsUntilTouchedThenFalls) {
    GameObject& b = ball("Ball", Vec3(0, 5, 0));
    b.add_component<game::Ball_Move>();
    b.set_active(true);
    // A second without contact shows that the ball does not release itself.
    frames(60);
    EXPECT_TRUE(held(b));
    EXPECT_FLOAT_EQ(b.transform().position().y, 5.0f);
    drop_crate(Vec3(0, 6.5f, 0));
    frames(60);
    EXPECT_FALSE(held(b));
    EXPECT_LT(b.transform().position().y, 4.0f);
}

// A plate over three held balls, one of whose entries may be gone before a crate lands on it.
struct PlateCase {
    int gone;  // index into the plate's list; -1: none
    bool released;
    const char* logged;  // null: nothing logged
};

class PlateTest : public BallTest, public ::testing::WithParamInterface<PlateCase> {};

TEST_P(PlateTest, ReleasesItsBallsOnlyWhileItsFirstEntryExistsAndLogsAGapOnce) {
    const PlateCase& c = GetParam();
    // The balls hang at z = 0 and the plate lies at z = 10, so a crate on the plate never touches
    // them. A release can only come through the plate's list.
    GameObject* balls[3] = {&ball("Ball_A", Vec3(-3, 5, 0)), &ball("Ball_B", Vec3(0, 5, 0)),
                            &ball("Ball_C", Vec3(3, 5, 0))};
    for (GameObject* o : balls) o->set_active(true);
    GameObject& plate = make("Plate", Vec3(0, 0, 10));
    plate.add_component<BoxCollider>().size = Vec3(2, 0.2f, 2);
    auto& start = plate.add_component<game::Ball_Move_Start>();
    // The list holds handles, so a ball destroyed later leaves a gap in its place instead of
    // shortening the list.
    for (GameObject* o : balls) start.Ball.push_back(o->handle());
    plate.set_active(true);
    if (c.gone >= 0) eng.destroy(*balls[c.gone]);
    frames(30);
    // When ball 0 has been destroyed its pointer must not be used, so ball 1 is looked at instead.
    // The loop below skips the destroyed ball for the same reason.
    EXPECT_TRUE(held(*balls[c.gone == 0 ? 1 : 0]));
    drop_crate(Vec3(0, 1, 10));
    frames(60);
    for (int i = 0; i < 3; ++i) {
        if (i != c.gone) {
            EXPECT_EQ(held(*balls[i]), !c.released) << "ball " << i;
        }
    }
    // The shift of 0.7 in x and z lets this crate come down beside the first one and meet the
    // plate itself.
    drop_crate(Vec3(0.7f, 1, 10.7f));  // a second contact with the plate logs nothing more
    frames(60);
    if (c.logged) {
        EXPECT_EQ(count_logged(std::string("Ball_Move_Start: \"Plate\": ") + c.logged), 1u);
    } else {
        // Searching for the bare component name catches any line it might log, not just the two
        // known messages.
        EXPECT_EQ(count_logged("Ball_Move_Start"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, PlateTest,
    ::testing::Values(PlateCase{-1, true, nullptr},
                      PlateCase{1, true, "a later ball entry is empty or missing; released the others"},
                      PlateCase{0, false, "its first ball entry is empty or missing; released none"}));

TEST_F(BallTest, EmptyPlateReleasesNothingAndSaysSo) {
    GameObject& a = ball("Ball_A", Vec3(-3, 5, 0));
    a.set_active(true);
    GameObject& plate = make("Plate", Vec3(0, 0, 10));
    plate.add_component<BoxCollider>().size = Vec3(2, 0.2f, 2);
    // The ball list stays empty, which counts as a missing first entry and gives the same message
    // as a destroyed one.
    plate.add_component<game::Ball_Move_Start>();
    plate.set_active(true);
    drop_crate(Vec3(0, 1, 10));
    frames(60);
    EXPECT_TRUE(held(a));
    EXPECT_EQ(count_logged("its first ball entry is empty or missing; released none"), 1u);
}

}  // namespace
