// The wandering family: heading draws, turning, per-frame walking, rests and their clips.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/actors/wanderers.h"
#include "tests/game/actors/actor_fixture.h"

using namespace engine;

namespace game {
// Tests the wandering components through their common base, Wanderer. A test picks a member of
// kMembers by index, animal() builds it inactive, and the test sets speed and intervals before
// switching it on, because creation already draws a heading. The probe sets a heading and draws
// the next one on demand, so turning can be tested without waiting for game time. Walking counts
// frames while turning and resting follow game time, which is why several tests change the frame
// length or the time scale.
struct WandererProbe {
    static void set_heading(Wanderer& w, float h) { w.heading = h; }
    static void draw(Wanderer& w) { w.NewHeadingRoutine(); }
};
}  // namespace game

namespace {

using game::Wanderer;
using game::WandererProbe;

// Pairs a name for messages with a function that adds the component and returns it as the base
// type, so one test body serves all kinds.
struct Member {
    const char* name;
    std::function<Wanderer&(GameObject&)> add;
};

// The order matters: tests choose members by index, and the rows of the defaults table follow the
// same order.
const Member kMembers[] = {
    {"WaderMovement", [](GameObject& o) -> Wanderer& { return o.add_component<game::WaderMovement>(); }},
    {"ChickenHandale", [](GameObject& o) -> Wanderer& { return o.add_component<game::ChickenHandale>(); }},
    {"pigHandle", [](GameObject& o) -> Wanderer& { return o.add_component<game::pigHandle>(); }},
    {"RabbitHandle", [](GameObject& o) -> Wanderer& { return o.add_component<game::RabbitHandle>(); }},
    {"sheepHandle", [](GameObject& o) -> Wanderer& { return o.add_component<game::sheepHandle>(); }},
};

class WanderTest : public actor_test::ActorFixture {
protected:
    // Leaves the object inactive for the test to adjust. Clips are added only for a member with a
    // rest clip; otherwise anim keeps whatever an earlier call stored, so it must not be read
    // then.
    Wanderer& animal(const Member& m, bool with_clips = true) {
        GameObject& o = make(m.name);
        Wanderer& w = m.add(o);
        if (with_clips && w.profile().rest_clip) anim = &clips(o, {w.profile().rest_clip, w.profile().walk_clip});
        me = &o;
        return w;
    }
    GameObject* me = nullptr;
    Animation* anim = nullptr;
};

TEST_F(WanderTest, DefaultsFollowTheTable) {
    struct Row {
        float interval;
        bool backward;
        const char* rest;
        float rest_seconds;
    };
    const Row rows[] = {{1.0f, false, nullptr, 0}, {0.5f, false, "ChickenEat", 4}, {0.5f, true, "pigIdle", 8},
                        {0.5f, true, "rabbitIdle", 4}, {0.5f, true, "sheepIdle", 8}};
    for (size_t i = 0; i < std::size(kMembers); ++i) {
        Wanderer& w = animal(kMembers[i], false);
        EXPECT_FLOAT_EQ(w.speed, 5.0f) << kMembers[i].name;
        EXPECT_FLOAT_EQ(w.directionChangeInterval, rows[i].interval) << kMembers[i].name;
        EXPECT_FLOAT_EQ(w.maxHeadingChange, 30.0f) << kMembers[i].name;
        EXPECT_EQ(w.profile().axis == game::WalkAxis::Backward, rows[i].backward) << kMembers[i].name;
        EXPECT_STREQ(w.profile().rest_clip ? w.profile().rest_clip : "", rows[i].rest ? rows[i].rest : "");
        EXPECT_FLOAT_EQ(w.profile().rest_seconds, rows[i].rest_seconds) << kMembers[i].name;
    }
}

TEST_F(WanderTest, NewHeadingIsDrawnWithinTheClampedRangeAndNeverWraps) {
    struct Case {
        float heading, lo, hi;
    };
    // The range is the heading plus or minus 30, cut to 0 to 360: 10 would give -20 to 40 and
    // becomes 0 to 40, and 360 ends at 360 instead of 390.
    const Case cases[] = {{0, 0, 30}, {10, 0, 40}, {180, 150, 210}, {360, 330, 360}};
    Wanderer& w = animal(kMembers[2]);
    me->set_active(true);
    for (const auto& c : cases) {
        float lo = 1e9f, hi = -1e9f;
        // If draws are spread evenly over 60 degrees, about 33 of the 2000 fall in each outermost
        // degree, so missing an end by chance is all but impossible.
        for (int i = 0; i < 2000; ++i) {
            // Set again for each draw, because a draw replaces the heading that the next one would
            // start from.
            WandererProbe::set_heading(w, c.heading);
            WandererProbe::draw(w);
            lo = std::min(lo, w.heading_degrees());
            hi = std::max(hi, w.heading_degrees());
            ASSERT_EQ(w.target_rotation(), Vec3(0, w.heading_degrees(), 0));
        }
        EXPECT_GE(lo, c.lo) << c.heading;
        EXPECT_LE(hi, c.hi) << c.heading;
        EXPECT_LT(lo, c.lo + 1.0f) << c.heading;  // the whole range comes up
        EXPECT_GT(hi, c.hi - 1.0f) << c.heading;
    }
}

TEST_F(WanderTest, CreationFacesAWholeHeadingAndPicksATargetBeforeTheFirstFrame) {
    Wanderer& w = animal(kMembers[1]);
    me->set_active(true);
    const float yaw = me->transform().euler_angles().y;
    EXPECT_NEAR(yaw, std::round(yaw), 1e-3);
    EXPECT_EQ(me->transform().euler_angles().x, 0.0f);
    // The first target is drawn around the starting heading, so the gap is at most the default
    // maxHeadingChange of 30.
    EXPECT_LE(std::abs(w.target_rotation().y - yaw), 30.0f + 1e-3f);
}

TEST_F(WanderTest, WalksItsSpeedPerFrameAlongItsWalkingAxisWhateverTheFrameRate) {
    struct Case {
        int member;
        float fps;
    };
    // Member 0 runs at two rates: one second moves it 0.02 * 60 = 1.2 at 60 frames and 0.6 at 30,
    // since the step is per frame. One second also ends long before a first rest.
    for (const Case c : {Case{0, 60}, Case{0, 30}, Case{1, 60}, Case{2, 30}, Case{3, 60}, Case{4, 60}}) {
        Wanderer& w = animal(kMembers[c.member], false);
        w.speed = 0.02f;
        w.maxHeadingChange = 0.0f;  // holds its heading
        me->set_active(true);
        const Vec3 forward = me->transform().forward();
        const Vec3 start = me->transform().position();
        frames(static_cast<int>(c.fps), 1.0f / c.fps);  // one second
        const Vec3 moved = me->transform().position() - start;
        // Members that walk backward move against their own forward vector, so their projection
        // onto it is negative.
        const float sign = w.profile().axis == game::WalkAxis::Forward ? 1.0f : -1.0f;
        EXPECT_NEAR(glm::dot(moved, forward), sign * 0.02f * c.fps, 1e-3) << kMembers[c.member].name << " " << c.fps;
        eng.destroy(*me);
        frames();
    }
}

TEST_F(WanderTest, TurnsByItsShareOfTheGapClampedToOneAndNotAtAllWhenPaused) {
    Wanderer& w = animal(kMembers[0]);
    w.speed = 0.0f;
    // The share turned in a frame is the frame time times this interval: 0.1 * 2 = 0.2 and 0.5 * 2
    // = 1. A longer interval therefore turns faster.
    w.directionChangeInterval = 2.0f;
    me->set_active(true);
    // A draw around 100 gives a target from 70 to 130, far from the seam at 0 and 360, so the yaws
    // can be compared as plain numbers.
    WandererProbe::set_heading(w, 100.0f);
    WandererProbe::draw(w);
    const float target = w.target_rotation().y;
    me->transform().set_euler_angles(Vec3(0, 100.0f - 25.0f, 0));
    eng.set_time_scale(0.0f);
    frames(10);
    EXPECT_NEAR(me->transform().euler_angles().y, 75.0f, 1e-3);  // no turn at Δt = 0
    EXPECT_FLOAT_EQ(w.target_rotation().y, target);           // and no new heading
    eng.set_time_scale(1.0f);
    frames(1, 0.1f);  // t = 0.2 of the gap
    // With a target of 110, for example, the yaw goes from 75 to 75 + 35 * 0.2 = 82.
    EXPECT_NEAR(me->transform().euler_angles().y, 75.0f + (target - 75.0f) * 0.2f, 1e-2);
    frames(1, 0.5f);  // t = 1: onto the target in one frame
    EXPECT_NEAR(me->transform().euler_angles().y, target, 1e-2);
}

TEST_F(WanderTest, PausedAnimalsKeepWalkingStraight) {
    Wanderer& w = animal(kMembers[4]);
    w.speed = 0.01f;
    me->set_active(true);
    frames();
    eng.set_time_scale(0.0f);
    const Quat facing = me->transform().rotation();
    const Vec3 start = me->transform().position();
    frames(60 * 20);  // long past any rest: the Routines stand still
    EXPECT_FALSE(w.resting());
    EXPECT_EQ(me->transform().rotation(), facing);
    // 1200 frames of 0.01 make 12. The distance equals the path walked only because the heading
    // never changes.
    EXPECT_NEAR(glm::distance(me->transform().position(), start), 0.01f * 60 * 20, 1e-2);
}

TEST_F(WanderTest, AnimalsRestWithTheirClipAndThenWalkAgain) {
    // Starts at 1, because member 0 has no rest clip and never rests.
    for (size_t i = 1; i < std::size(kMembers); ++i) {
        Wanderer& w = animal(kMembers[i]);
        w.speed = 0.01f;
        me->set_active(true);
        const char* rest = w.profile().rest_clip;
        const char* walk = w.profile().walk_clip;
        int frame = 0;
        // The cap of 600 frames ends the loop if no rest comes; began is then 10 and fails the
        // upper bound below.
        while (!w.resting() && frame < 60 * 10) {
            frames();
            ++frame;
            if (!w.resting()) {
                ASSERT_FALSE(anim->is_playing()) << kMembers[i].name << ": no clip is switched before the first rest";
            }
        }
        const float began = static_cast<float>(frame) / 60.0f;
        EXPECT_GE(began, 5.0f - 0.02f) << kMembers[i].name;
        EXPECT_LE(began, 9.0f + 0.05f) << kMembers[i].name;
        EXPECT_TRUE(anim->is_playing(rest)) << kMembers[i].name;
        const Vec3 at = me->transform().position();
        const float heading = w.heading_degrees();
        int rest_frames = 0;
        while (w.resting() && rest_frames < 60 * 10) {
            frames();
            ++rest_frames;
        }
        EXPECT_NEAR(rest_frames / 60.0f, w.profile().rest_seconds, 0.05f) << kMembers[i].name;
        // Compared exactly, and after the frame that ended the rest, so that frame must not move
        // the animal either.
        EXPECT_EQ(me->transform().position(), at) << kMembers[i].name << ": it stood still through the rest";
        EXPECT_FLOAT_EQ(w.heading_degrees(), heading) << kMembers[i].name << ": the heading from before the rest";
        frames(18);  // the 0.3 s fade
        EXPECT_TRUE(anim->is_playing(walk)) << kMembers[i].name;
        EXPECT_FALSE(anim->is_playing(rest)) << kMembers[i].name;
        eng.destroy(*me);
        frames();
    }
}

TEST_F(WanderTest, WalkerNeverRests) {
    Wanderer& w = animal(kMembers[0]);
    w.speed = 0.0f;
    me->set_active(true);
    // 30 s is more than three times the 9 s within which the other members begin to rest.
    for (int i = 0; i < 60 * 30; ++i) {
        frames();
        ASSERT_FALSE(w.resting());
    }
}

}  // namespace
