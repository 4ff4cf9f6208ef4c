#pragma once
// MissionEnd: ends a horse mission. When the countdown runs out (cTimer.IsLevelFailed) or a horse
// reaches the finish volume (HorseAnim.IsLevelComplete) it opens Panel_Obj with the result, the
// score of both horses and their smashed counters, stops the horses and the clock, and hides the
// ride controls. At the finish the mission's own goal (MissionGoal, when the scene has one) is
// checked: a finish short of it fails the mission and the panel says how far it got. BT_Back
// returns to the intro scene, BT_Retry plays the mission again, BT_Next plays the next one (the
// intro after the last); Next_Obj is shown only for a mission won. The countdown's and the
// horses' own flags are only read here.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "game/horse/c_timer.h"
#include "game/horse/horse_anim.h"
#include "game/horse/horse_collider.h"
#include "game/horse/mission_goal.h"
#include "game/scene_names.h"

namespace game {

class MissionEnd : public engine::Component {
public:
    static constexpr const char* kCompleteTitle = "MISSION COMPLETE";
    static constexpr const char* kTimeUpTitle = "TIME UP";
    static constexpr const char* kShortTitle = "MISSION FAILED";

    engine::ComponentRef<cTimer> timer;
    std::vector<engine::ComponentRef<HorseAnim>> horses;
    std::vector<engine::ComponentRef<HorseCollider>> scorers;
    engine::ObjectRef Panel_Obj;
    engine::ComponentRef<engine::Text> Title_TXT;
    engine::ComponentRef<engine::Text> Score_TXT;
    engine::ComponentRef<engine::Text> Counters_TXT;
    std::vector<engine::ObjectRef> Controls_Obj;
    engine::ComponentRef<MissionGoal> goal;
    engine::ComponentRef<engine::Text> Goal_TXT;  // the goal's outcome on the panel
    engine::ObjectRef Next_Obj;
    std::string intro_scene{scenes::kMissionIntro};
    bool IsMissionOver = false;
    bool IsMissionWon = false;

    void BT_Back();
    void BT_Retry();
    void BT_Next();

    static void describe(engine::TypeInfo<MissionEnd>& t) {
        t.field("timer", &MissionEnd::timer)
            .field("horses", &MissionEnd::horses)
            .field("scorers", &MissionEnd::scorers)
            .field("Panel_Obj", &MissionEnd::Panel_Obj)
            .field("Title_TXT", &MissionEnd::Title_TXT)
            .field("Score_TXT", &MissionEnd::Score_TXT)
            .field("Counters_TXT", &MissionEnd::Counters_TXT)
            .field("Controls_Obj", &MissionEnd::Controls_Obj)
            .field("goal", &MissionEnd::goal)
            .field("Goal_TXT", &MissionEnd::Goal_TXT)
            .field("Next_Obj", &MissionEnd::Next_Obj)
            .field("intro_scene", &MissionEnd::intro_scene)
            .field("IsMissionOver", &MissionEnd::IsMissionOver)
            .field("IsMissionWon", &MissionEnd::IsMissionWon)
            .handler("BT_Back", &MissionEnd::BT_Back)
            .handler("BT_Retry", &MissionEnd::BT_Retry)
            .handler("BT_Next", &MissionEnd::BT_Next);
    }

protected:
    void update() override;

private:
    void finish(bool at_finish);
    void open(const std::string& scene);
};

}  // namespace game
