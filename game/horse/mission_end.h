#pragma once
// MissionEnd: ends a horse mission. When the countdown runs out (cTimer.IsLevelFailed) or a horse
// reaches the finish volume (HorseAnim.IsLevelComplete) it opens Panel_Obj with the result, the
// score of both horses and their smashed counters, stops the horses and the clock, and hides the
// ride controls; BT_Back returns to the intro scene. The countdown's and the horses' own flags are
// only read here.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "game/horse/c_timer.h"
#include "game/horse/horse_anim.h"
#include "game/horse/horse_collider.h"
#include "game/scene_names.h"

namespace game {

class MissionEnd : public engine::Component {
public:
    static constexpr const char* kCompleteTitle = "MISSION COMPLETE";
    static constexpr const char* kTimeUpTitle = "TIME UP";

    engine::ComponentRef<cTimer> timer;
    std::vector<engine::ComponentRef<HorseAnim>> horses;
    std::vector<engine::ComponentRef<HorseCollider>> scorers;
    engine::ObjectRef Panel_Obj;
    engine::ComponentRef<engine::Text> Title_TXT;
    engine::ComponentRef<engine::Text> Score_TXT;
    engine::ComponentRef<engine::Text> Counters_TXT;
    std::vector<engine::ObjectRef> Controls_Obj;
    std::string intro_scene{scenes::kMissionIntro};
    bool IsMissionOver = false;

    void BT_Back();

    static void describe(engine::TypeInfo<MissionEnd>& t) {
        t.field("timer", &MissionEnd::timer)
            .field("horses", &MissionEnd::horses)
            .field("scorers", &MissionEnd::scorers)
            .field("Panel_Obj", &MissionEnd::Panel_Obj)
            .field("Title_TXT", &MissionEnd::Title_TXT)
            .field("Score_TXT", &MissionEnd::Score_TXT)
            .field("Counters_TXT", &MissionEnd::Counters_TXT)
            .field("Controls_Obj", &MissionEnd::Controls_Obj)
            .field("intro_scene", &MissionEnd::intro_scene)
            .field("IsMissionOver", &MissionEnd::IsMissionOver)
            .handler("BT_Back", &MissionEnd::BT_Back);
    }

protected:
    void update() override;

private:
    void finish(bool complete);
};

}  // namespace game
