// The finish and failure triggers: the parking bay's four wheels, failure volumes by mode, the
// contact rule with balls, and the reset point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "game/level/check_over.h"
#include "game/level/lvl_complete_chk.h"
#include "game/level/over_collision.h"
#include "game/level/play_area.h"
#include "game/level/reset_last_point.h"
#include "game/progress/keys.h"
#include "tests/game/level/level_fixture.h"

using namespace game;
using level_test::LevelFixture;

namespace {

// Checks what happens when something enters a finish, failure or reset volume. Apart from one test
// that lets a ball fall in the physics step, the tests hand-feed the components' trigger and
// collision callbacks with colliders told apart by tag. Finish and failure results are read from
// the level state shared through PlayArea::state, which outlives the volumes, so a test that
// expects several results clears the flag between them. The reset point is judged by the marker
// object it moves.
class TriggerTest : public LevelFixture {
protected:
    // A collider on an object with this tag, to hand to a trigger callback.
    engine::Collider& collider(const std::string& tag) {
        // An empty tag still needs an object name, so the object is called "Untagged" while its
        // tag stays the empty string.
        auto& o = eng.create_object(tag.empty() ? "Untagged" : tag);
        o.set_tag(tag);
        return o.add_component<engine::BoxCollider>();
    }
    // Builds the component under test on its own object; the tag matters where the component looks
    // at its own object as well as at the visitor, as Check_Over does.
    template <class C>
    C& on_object(const std::string& tag = "") {
        auto& o = eng.create_object("Volume");
        o.set_tag(tag);
        return o.add_component<C>();
    }
    // Runs the callback at once, without overlap or a physics step, so its direct effects can be
    // checked on the next line.
    static void enter(engine::Component& c, engine::Collider& who) { engine::ComponentAccess::trigger_enter(c, who); }
};

TEST_F(TriggerTest, TheParkingBayCompletesOnceEachWheelHasBeenInside) {
    struct Case {
        std::vector<std::string> entries;
        bool completes;
    };
    // The two completing rows hold the same wheels in opposite order, so order must not matter.
    // The last row has six entries but just three different wheels, which catches a bay that
    // counts entries instead of telling wheels apart.
    const Case cases[] = {
        {{"FL_WHEEL", "FR_WHEEL", "RL_WHEEL"}, false},
        {{"FL_WHEEL", "FR_WHEEL", "RL_WHEEL", "RR_WHEEL"}, true},
        {{"RR_WHEEL", "RL_WHEEL", "FR_WHEEL", "FL_WHEEL"}, true},
        {{"FL_WHEEL", "FL_WHEEL", "FR_WHEEL", "FR_WHEEL", "RL_WHEEL", "Player"}, false},
    };
    std::vector<engine::Collider*> wheels;
    for (const char* tag : {"FL_WHEEL", "FR_WHEEL", "RL_WHEEL", "RR_WHEEL", "Player"}) wheels.push_back(&collider(tag));
    auto by_tag = [&](const std::string& tag) -> engine::Collider& {
        for (auto* w : wheels)
            if (w->object().compare_tag(tag)) return *w;
        throw std::runtime_error(tag);
    };
    for (const auto& c : cases) {
        PlayArea::state(eng).CHK_LEVEL_Complete = 0;
        // A bay remembers the wheels it has seen, so each case gets a new one; reusing it would
        // let wheels from the previous row complete the next.
        auto& bay = on_object<LVL_Complete_CHK>("ParkPlace");
        frames();
        for (auto& tag : c.entries) {
            enter(bay, by_tag(tag));
            // The completion comes from the bay's frame update and not from the entry, so a frame
            // has to pass before the flag is read.
            frames();
        }
        EXPECT_EQ(PlayArea::state(eng).CHK_LEVEL_Complete, c.completes ? 1 : 0) << c.entries.size();
        eng.destroy(bay.object());
        frames();
    }
}

TEST_F(TriggerTest, EachWheelEntryIsLoggedAndTheBayFiresOncePerRearRightEntry) {
    auto& bay = on_object<LVL_Complete_CHK>("ParkPlace");
    frames();
    const char* tags[] = {"FL_WHEEL", "FR_WHEEL", "RL_WHEEL", "RR_WHEEL"};
    for (const char* t : tags) enter(bay, collider(t));
    // The whole log is compared before a frame has run, which also shows that the callbacks alone
    // do not write the completion line.
    EXPECT_EQ(log->lines(), (std::vector<std::string>{"Trigger_Enter_1", "Trigger_Enter_2", "Trigger_Enter_3",
                                                     "Trigger_Enter_4"}));
    frames();
    EXPECT_EQ(PlayArea::state(eng).CHK_LEVEL_Complete, 1);
    EXPECT_EQ(count_logged("Level... Completed...."), 1u);

    // With the flag cleared by hand, three idle frames must not raise it again: having all four
    // wheels recorded is no standing condition.
    PlayArea::state(eng).CHK_LEVEL_Complete = 0;
    frames(3);
    EXPECT_EQ(PlayArea::state(eng).CHK_LEVEL_Complete, 0);
    // The other three wheels are still remembered, so one rear right entry is enough. It is a new
    // collider with the same tag, so the tag identifies the wheel and not the object.
    enter(bay, collider("RR_WHEEL"));
    frames();
    EXPECT_EQ(PlayArea::state(eng).CHK_LEVEL_Complete, 1);
    EXPECT_EQ(count_logged("Level... Completed...."), 2u);
}

TEST_F(TriggerTest, FailureVolumesActOnlyInTheLevelModeOnThePlayerAndWhenTaggedGameOver) {
    struct Case {
        int32_t mode;
        const char* who;
        const char* own_tag;
        bool fails;
    };
    // The first row meets the three conditions of mode 2, a Player visitor and the volume's own
    // GameOver tag. Each other row breaks exactly one of them.
    const Case cases[] = {
        {2, "Player", "GameOver", true},  {1, "Player", "GameOver", false}, {0, "Player", "GameOver", false},
        {2, "Player", "", false},         {2, "BALL", "GameOver", false},
    };
    for (const auto& c : cases) {
        PlayArea::state(eng).CHK_GameOver = 0;
        prefs().set_int(keys::MODE_TYPE, c.mode);
        auto& volume = on_object<Check_Over>(c.own_tag);
        enter(volume, collider(c.who));
        EXPECT_EQ(PlayArea::state(eng).CHK_GameOver, c.fails ? 1 : 0) << c.mode << " " << c.who << " " << c.own_tag;
    }
}

TEST_F(TriggerTest, AHazardRemovesABallAndFailsTheLevelOnAnyOtherContactInEitherMode) {
    auto& hazard = on_object<Over_Collision>();
    auto& ball = eng.create_object("Ball");
    ball.set_tag("BALL");
    engine::Collision hit;
    // The callback gets a hand-made contact in which just the other object is filled in, so the
    // hazard has to recognise the ball through that handle.
    hit.game_object = ball.handle();
    engine::ComponentAccess::collision_enter(hazard, hit);
    frames();
    EXPECT_EQ(eng.find("Ball"), nullptr);
    EXPECT_EQ(PlayArea::state(eng).CHK_GameOver, 0);

    // Unlike Check_Over, the hazard must fail the level in mode 1 too, and for a visitor without a
    // tag as well as for the player.
    for (int32_t mode : {2, 1}) {
        PlayArea::state(eng).CHK_GameOver = 0;
        prefs().set_int(keys::MODE_TYPE, mode);
        enter(hazard, collider("Player"));
        EXPECT_EQ(PlayArea::state(eng).CHK_GameOver, 1) << mode;
        PlayArea::state(eng).CHK_GameOver = 0;
        enter(hazard, collider(""));
        EXPECT_EQ(PlayArea::state(eng).CHK_GameOver, 1) << mode;
    }
}

TEST_F(TriggerTest, ARollingBallMeetingAHazardInThePhysicsStepDisappears) {
    auto& hazard = eng.create_object("Hazard");
    hazard.add_component<engine::BoxCollider>().size = engine::Vec3(4.0f, 1.0f, 4.0f);
    hazard.add_component<Over_Collision>();
    auto& ball = eng.create_object("Ball");
    ball.set_tag("BALL");
    ball.transform().set_position(engine::Vec3(0.0f, 3.0f, 0.0f));
    ball.add_component<engine::RigidBody>();
    ball.add_component<engine::SphereCollider>();
    // 120 frames are two seconds of game time, enough for the ball to drop from y 3 onto the
    // hazard box.
    frames(120);
    EXPECT_EQ(eng.find("Ball"), nullptr);
    EXPECT_EQ(PlayArea::state(eng).CHK_GameOver, 0);
}

TEST_F(TriggerTest, AResetPointMovesTheMarkerToItself) {
    auto& point = on_object<RESET_LAST_POINT>();
    point.transform().set_position(engine::Vec3(5.0f, 1.0f, -7.0f));
    point.transform().set_euler_angles(engine::Vec3(0.0f, 90.0f, 0.0f));
    enter(point, collider(""));
    EXPECT_TRUE(point.Col_Enter) << "no marker: only the flag";

    // The marker is created after the point's first entry, so this passes only if the point looks
    // it up when it is entered.
    auto& marker = eng.create_object("CAR_RESET_POS");
    enter(point, collider("Player"));
    EXPECT_LT(glm::length(marker.transform().position() - engine::Vec3(5.0f, 1.0f, -7.0f)), 1e-4f);
    EXPECT_NEAR(marker.transform().euler_angles().y, 90.0f, 1e-3f);
}

}  // namespace
