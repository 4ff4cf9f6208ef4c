// The end of a mission: when it comes, what the panel says, and what stops.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/rigid_body.h"
#include "engine/ui/text.h"
#include "game/horse/c_timer.h"
#include "game/horse/horse_collider.h"
#include "game/horse/horse_move.h"
#include "game/horse/mission_end.h"
#include "tests/game/horse/horse_fixture.h"

using namespace game;
using horse_test::HorseFixture;

namespace {

// Ends a mission in each possible way and reads the panel. SetUp builds two horses with scorers, a
// clock and the panel's texts, hands their handles to MissionEnd, and only then activates the
// first horse, the clock and MissionEnd. From there a test changes the clock or a horse's finish
// flag and runs frames, during which MissionEnd notices the end, sums the scorers, fills the panel
// and stops horse, clock and controls.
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
        auto text = [&](const char* name) { return eng.create_object(name, &panel).add_component<engine::Text>().handle<engine::Text>(); };
        controls = &eng.create_object("Controls");
        auto& end_obj = make("End");
        end = &end_obj.add_component<MissionEnd>();
        end->timer = clock->handle<cTimer>();
        for (auto* h : horses) {
            end->horses.push_back(h->get_component<HorseAnim>()->handle<HorseAnim>());
            end->scorers.push_back(h->get_component<HorseCollider>()->handle<HorseCollider>());
        }
        end->Panel_Obj = panel.handle();
        end->Title_TXT = text("Title");
        end->Score_TXT = text("Score");
        end->Counters_TXT = text("Counters");
        end->Controls_Obj = {controls->handle()};
        // Only the first horse is switched on, as in play; the second stays inactive, yet its
        // scorer is still in the list that gets summed.
        horses[0]->set_active(true);
        clock_obj.set_active(true);
        end_obj.set_active(true);
        frames(2);
    }
    HorseCollider& scorer(int i) { return *horses[static_cast<size_t>(i)]->get_component<HorseCollider>(); }
    std::vector<engine::GameObject*> horses;
    cTimer* clock = nullptr;
    MissionEnd* end = nullptr;
    engine::GameObject* controls = nullptr;
};

TEST_F(MissionEndTest, TimeUpSumsBothHorsesAndStopsTheRide) {
    scorer(0).Score = 120;
    scorer(0).GasTank = 1;
    scorer(0).Box = 2;
    scorer(1).Score = 30;
    scorer(1).Box = 1;
    frames(5);
    EXPECT_FALSE(end->IsMissionOver) << "time left, no finish";
    EXPECT_FALSE(end->Panel_Obj->active_self());

    // So little time is left that the clock runs out within the next two frames.
    clock->timer = 0.01f;
    frames(2);
    EXPECT_TRUE(end->IsMissionOver);
    EXPECT_TRUE(end->Panel_Obj->active_self());
    EXPECT_EQ(end->Title_TXT->text, MissionEnd::kTimeUpTitle);
    EXPECT_EQ(end->Score_TXT->text, "SCORE 150");
    // Counters are summed over both horses, boxes 2 + 1 = 3, and those at 0 get no line.
    EXPECT_EQ(end->Counters_TXT->text, "Gas tanks: 1\nBoxes: 3\n");
    EXPECT_FALSE(controls->active_self()) << "the ride controls are put away";
    EXPECT_TRUE(horses[0]->get_component<engine::RigidBody>()->is_kinematic) << "the horse stands still";
    EXPECT_FALSE(horses[0]->get_component<HorseMove>()->enabled());
    EXPECT_FALSE(clock->enabled()) << "the clock holds its last text";
}

TEST_F(MissionEndTest, TheFinishEndsTheMissionAsCompleteAndOnlyOnce) {
    // The clock still has nearly all of its 100 seconds, so the finish flag alone must end the
    // mission.
    horses[0]->get_component<HorseAnim>()->IsLevelComplete = true;
    frames(1);
    EXPECT_EQ(end->Title_TXT->text, MissionEnd::kCompleteTitle);
    EXPECT_EQ(end->Counters_TXT->text, "Nothing smashed");
    scorer(0).Score = 999;  // later changes (a prop still rolling into the horse) leave the panel alone
    // The failure flag now rises too, but the mission is over, so the title must not change to the
    // time-up one.
    clock->IsLevelFailed = true;
    frames(2);
    EXPECT_EQ(end->Title_TXT->text, MissionEnd::kCompleteTitle);
    EXPECT_EQ(end->Score_TXT->text, "SCORE 0");
}

TEST_F(MissionEndTest, BackGoesToTheIntroScene) {
    files.scene("MissionIntro", R"({"objects": [{"name": "Intro_Marker"}]})");
    end->BT_Back();
    // The scene change is looked for after a frame, not straight after the button call.
    frames(1);
    EXPECT_EQ(eng.scene_name(), "MissionIntro");
}

}  // namespace
