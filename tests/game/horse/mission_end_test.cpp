// The end of a mission: when it comes, what the panel says, and what stops.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/rigid_body.h"
#include "engine/ui/text.h"
#include "game/horse/c_timer.h"
#include "game/horse/horse_collider.h"
#include "game/horse/horse_move.h"
#include "game/horse/mission_end.h"
#include "game/horse/mission_goal.h"
#include "game/progress/keys.h"
#include "game/horse/typing_scene.h"
#include "tests/game/horse/horse_fixture.h"

using namespace game;
using horse_test::HorseFixture;

namespace {

// Builds two horses, a clock, a result panel and a MissionEnd wired to them by handle, then brings
// the ride to its end and reads the panel. A ride ends when the clock runs out or when
// IsLevelComplete is raised on a horse's HorseAnim, and frames must run before the panel shows it.
// The goal tests add a MissionGoal to the same world and reuse the horses, clock and panel. Only
// the first horse is activated, yet the counts of both are summed.
class MissionEndTest : public HorseFixture {
protected:
    void SetUp() override {
        HorseFixture::SetUp();
        for (const char* name : {"Horse", "Horse1"}) {
            auto& h = make_horse(name);
            h.add_component<engine::RigidBody>();
            h.add_component<HorseMove>();
            h.add_component<HorseCollider>();
            horses.push_back(&h);
        }
        auto& clock_obj = make("Clock");
        clock = &clock_obj.add_component<cTimer>();
        clock->timer = 100.0f;
        auto& panel = make("Panel_Obj");
        // Each text is a child of the panel and comes back as a handle, the form the MissionEnd
        // fields take.
        auto text = [&](const char* name) { return eng.create_object(name, &panel).add_component<engine::Text>().handle<engine::Text>(); };
        controls = &eng.create_object("Controls");
        auto& end_obj = make("End");
        end = &end_obj.add_component<MissionEnd>();
        end->timer = clock->handle<cTimer>();
        for (auto* h : horses) {
            // Both lists follow the order of the horses. The look-ups are dereferenced unchecked,
            // so they rely on make_horse adding HorseAnim and on the loop above adding
            // HorseCollider.
            end->horses.push_back(h->get_component<HorseAnim>()->handle<HorseAnim>());
            end->scorers.push_back(h->get_component<HorseCollider>()->handle<HorseCollider>());
        }
        end->Panel_Obj = panel.handle();
        end->Title_TXT = text("Title");
        end->Score_TXT = text("Score");
        end->Counters_TXT = text("Counters");
        end->Controls_Obj = {controls->handle()};
        end->Goal_TXT = text("Goal");
        end->Next_Obj = eng.create_object("Next", &panel).handle();
        // Activation comes after all the wiring, so no object runs a frame with its fields half
        // filled. The second horse stays inactive.
        horses[0]->set_active(true);
        clock_obj.set_active(true);
        end_obj.set_active(true);
        // Two frames barely touch the 100 seconds, so each test starts with the ride still going.
        frames(2);
    }
    // Index 0 is the active horse and 1 the inactive one; the index is not range-checked.
    HorseCollider& scorer(int i) { return *horses[static_cast<size_t>(i)]->get_component<HorseCollider>(); }
    std::vector<engine::GameObject*> horses;
    cTimer* clock = nullptr;
    MissionEnd* end = nullptr;
    engine::GameObject* controls = nullptr;
};

TEST_F(MissionEndTest, TimeUpSumsBothHorsesAndStopsTheRide) {
    // The panel adds the horses up: 120 + 30 gives "SCORE 150" and 2 + 1 gives "Boxes: 3".
    // Counters left at zero, such as Umbrella, get no line.
    scorer(0).Score = 120;
    scorer(0).GasTank = 1;
    scorer(0).Box = 2;
    scorer(1).Score = 30;
    scorer(1).Box = 1;
    frames(5);
    EXPECT_FALSE(end->IsMissionOver) << "time left, no finish";
    EXPECT_FALSE(end->Panel_Obj->active_self());

    clock->timer = 0.01f;
    // Two frames leave room for the clock to pass zero in one and for MissionEnd to react in the
    // next.
    frames(2);
    EXPECT_TRUE(end->IsMissionOver);
    EXPECT_TRUE(end->Panel_Obj->active_self());
    EXPECT_EQ(end->Title_TXT->text, MissionEnd::kTimeUpTitle);
    EXPECT_EQ(end->Score_TXT->text, "SCORE 150");
    EXPECT_EQ(end->Counters_TXT->text, "Gas tanks: 1\nBoxes: 3\n");
    EXPECT_FALSE(controls->active_self()) << "the ride controls are put away";
    EXPECT_TRUE(horses[0]->get_component<engine::RigidBody>()->is_kinematic) << "the horse stands still";
    EXPECT_FALSE(horses[0]->get_component<HorseMove>()->enabled());
    EXPECT_FALSE(clock->enabled()) << "the clock holds its last text";
}

TEST_F(MissionEndTest, TheFinishEndsTheMissionAsCompleteAndOnlyOnce) {
    // One horse's flag is enough to end the ride. No MissionGoal is linked here, so the finish
    // counts as complete whatever the counters hold.
    horses[0]->get_component<HorseAnim>()->IsLevelComplete = true;
    frames(1);
    EXPECT_EQ(end->Title_TXT->text, MissionEnd::kCompleteTitle);
    EXPECT_EQ(end->Counters_TXT->text, "Nothing smashed");
    scorer(0).Score = 999;  // later changes (a prop still rolling into the horse) leave the panel alone
    // A late time-up is raised on top of the finish; the first outcome has to stand, so the title
    // stays and the score still reads 0 instead of 999.
    clock->IsLevelFailed = true;
    frames(2);
    EXPECT_EQ(end->Title_TXT->text, MissionEnd::kCompleteTitle);
    EXPECT_EQ(end->Score_TXT->text, "SCORE 0");
}

TEST_F(MissionEndTest, BackGoesToTheIntroScene) {
    files.scene("MissionIntro", R"({"objects": [{"name": "Intro_Marker"}]})");
    // The old panel goes with its scene, so the end pointer must not be used once the next frame
    // has run.
    end->BT_Back();
    frames(1);
    EXPECT_EQ(eng.scene_name(), "MissionIntro");
}

// A scene shared by missions 7 and 13: each has its own goal and its own props.
class MissionGoalTest : public MissionEndTest {
protected:
    // Level is stored before the goal object becomes active, because the mission played decides
    // which entry the goal takes. The frame at the end lets it switch the props and write the HUD
    // text.
    MissionGoal& make_goal(int32_t mission, std::vector<std::string> goals = {"Umbrella", "Score"}) {
        keys::set(prefs(), keys::Level, mission);
        auto& o = make("Goal");
        auto& g = o.add_component<MissionGoal>();
        // Missions, Goals, Targets, Captions and Placements run in parallel: entry 0 is mission 7
        // with 6 umbrellas and Mission_07, entry 1 is mission 13 with a score of 400 and
        // Mission_13. A caller that passes its own goals must keep this order.
        g.Missions = {7, 13};
        g.Goals = std::move(goals);
        g.Targets = {6, 400};
        g.Captions = {"Blow 6 umbrellas away", "Scare the crowd: score 400"};
        for (const char* name : {"Mission_07", "Mission_13"}) {
            auto& props = eng.create_object(name);
            // The props start hidden, so a shown group proves that the goal switched it on.
            props.set_active(false);
            g.Placements.push_back(props.handle());
        }
        for (int i = 0; i < 2; ++i) g.scorers.push_back(scorer(i).handle<HorseCollider>());
        hud = &eng.create_object("Goal_TXT").add_component<engine::Text>();
        g.Goal_TXT = hud->handle<engine::Text>();
        // MissionEnd has been running since SetUp; linking the goal now is early enough, as the
        // tests end the ride later.
        end->goal = g.handle<MissionGoal>();
        o.set_active(true);
        frames(1);
        return g;
    }
    // Ends the ride through the first horse while the clock still has time, so the result depends
    // on the goal and not on the countdown.
    void finish() {
        horses[0]->get_component<HorseAnim>()->IsLevelComplete = true;
        frames(1);
    }
    engine::Text* hud = nullptr;
};

TEST_F(MissionGoalTest, OnlyThePlayedMissionsPropsAreShownAndItsCountIsOnTheHud) {
    auto& g = make_goal(7);
    EXPECT_TRUE(g.Placements[0]->active_self());
    EXPECT_FALSE(g.Placements[1]->active_self());
    // 2 + 1 gives the 3 in "3/6"; mixing in the 5 boxes would give 8.
    scorer(0).Umbrella = 2;
    scorer(1).Umbrella = 1;  // the second horse's count adds up
    scorer(0).Box = 5;       // other props do not count
    frames(1);
    EXPECT_EQ(hud->text, "Blow 6 umbrellas away  3/6");
}

// One ride to the finish line. Both counts are given in every case, so a high value of the one
// that does not matter can be shown to have no effect.
struct FinishCase {
    int32_t mission;
    int32_t umbrellas, score;
    bool won;
    const char* goal_text;
};
// GoogleTest finds this by argument-dependent look-up, so it has to stay in the namespace of
// FinishCase; without it a failing case would be printed as raw bytes.
void PrintTo(const FinishCase& c, std::ostream* os) {
    *os << "mission " << c.mission << ", " << c.umbrellas << " umbrellas, score " << c.score;
}

class MissionGoalFinish : public MissionGoalTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(MissionGoalFinish, TheFinishWinsOnlyWithTheGoalMet) {
    const auto& c = GetParam();
    make_goal(c.mission);
    // The counts go in after make_goal and before finish, whose single frame has to see them.
    scorer(0).Umbrella = c.umbrellas;
    scorer(0).Score = c.score;
    finish();
    EXPECT_TRUE(end->IsMissionOver);
    EXPECT_EQ(end->IsMissionWon, c.won);
    EXPECT_EQ(end->Title_TXT->text, c.won ? MissionEnd::kCompleteTitle : MissionEnd::kShortTitle);
    EXPECT_EQ(end->Goal_TXT->text, c.goal_text);
    EXPECT_EQ(end->Next_Obj->active_self(), c.won) << "next only after a win";
}

// The cases sit on both sides of each target: 5 and 6 umbrellas against 6, 399 and 400 points
// against 400. A score of 900 does not rescue mission 7, nor do 20 umbrellas rescue mission 13.
INSTANTIATE_TEST_SUITE_P(Cases, MissionGoalFinish,
                         ::testing::Values(FinishCase{7, 5, 900, false, "Blow 6 umbrellas away  5/6"},
                                           FinishCase{7, 6, 0, true, "Blow 6 umbrellas away  6/6"},
                                           // more than needed reads as the target
                                           FinishCase{7, 9, 0, true, "Blow 6 umbrellas away  6/6"},
                                           FinishCase{13, 20, 399, false, "Scare the crowd: score 400  399/400"},
                                           FinishCase{13, 0, 400, true, "Scare the crowd: score 400  400/400"}));

TEST_F(MissionGoalTest, TimeUpIsTimeUpWhateverTheCount) {
    make_goal(7);
    // The goal is met at 6 of 6, but the clock ends the ride, so it is no win and Next stays
    // hidden.
    scorer(0).Umbrella = 6;
    clock->timer = 0.01f;
    frames(2);
    EXPECT_FALSE(end->IsMissionWon);
    EXPECT_EQ(end->Title_TXT->text, MissionEnd::kTimeUpTitle);
    EXPECT_FALSE(end->Next_Obj->active_self());
}

TEST_F(MissionGoalTest, AMissionWithNoEntryWinsAtTheFinishAsBefore) {
    // Mission 3 is not in the list {7, 13}, so neither group of props is shown and the HUD text
    // stays empty.
    auto& g = make_goal(3);
    EXPECT_FALSE(g.has_goal());
    EXPECT_FALSE(g.Placements[0]->active_self());
    EXPECT_FALSE(g.Placements[1]->active_self());
    EXPECT_EQ(hud->text, "");
    finish();
    EXPECT_TRUE(end->IsMissionWon);
    EXPECT_EQ(end->Goal_TXT->text, "");
}

TEST_F(MissionGoalTest, AGoalThatNothingCountsIsDroppedWithALogLine) {
    // Mission 13 takes entry 1, so the unknown name is the one in use; the valid "Umbrella"
    // belongs to mission 7.
    auto& g = make_goal(13, {"Umbrella", "Spaceship"});
    EXPECT_FALSE(g.has_goal());
    EXPECT_TRUE(logged("\"Spaceship\", which nothing counts"));
    finish();
    EXPECT_TRUE(end->IsMissionWon) << "a scene's slip must not make a mission unwinnable";
}

TEST_F(MissionGoalTest, RetryReplaysTheMissionAndNextPlaysTheFollowingOne) {
    for (const char* name : {"SmallCity", "BigCity", "MissionIntro"})
        files.scene(name, std::string(R"({"objects": [{"name": ")") + name + R"(_Marker"}]})");
    // The panel goes with the scene it opens the next one from: each new scene gets its own.
    auto panel_of_this_scene = [&] { return &make("End").add_component<MissionEnd>(); };
    keys::set(prefs(), keys::Level, 7);
    end->BT_Retry();
    frames(1);
    EXPECT_EQ(eng.scene_name(), "SmallCity");
    EXPECT_EQ(get(keys::Level), 7);

    panel_of_this_scene()->BT_Next();
    frames(1);
    EXPECT_EQ(get(keys::Level), 8);
    EXPECT_EQ(eng.scene_name(), "BigCity");

    // The number after the last one has no scene, so Next opens the intro and leaves Level as it
    // was.
    keys::set(prefs(), keys::Level, TypingScene::kMissionCount);
    panel_of_this_scene()->BT_Next();  // after the last mission the list picks again
    frames(1);
    EXPECT_EQ(eng.scene_name(), "MissionIntro");
    EXPECT_EQ(get(keys::Level), TypingScene::kMissionCount);
}

}  // namespace
