#pragma once
// HorsePause: the pause panel of a horse ride. BT_Pause (the HUD's pause button, which the back
// key clicks) stops the ride: the engine's time scale goes to 0, so the countdown, the horses
// and the physics stand still, the ride controls are hidden and Pause_Obj opens. BT_Resume
// undoes it; BT_Missions and BT_Menu leave for the mission intro or the truck game's menu with
// the time scale back at 1. Once the mission is over (its MissionEnd panel is up) the pause
// button does nothing: the end panel is the way out.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "game/horse/mission_end.h"
#include "game/scene_names.h"

namespace game {

class HorsePause : public engine::Component {
public:
    engine::ObjectRef Pause_Obj;
    engine::ComponentRef<MissionEnd> mission_end;
    std::vector<engine::ObjectRef> Controls_Obj;  // hidden while paused
    std::string intro_scene{scenes::kMissionIntro};
    std::string menu_scene{scenes::kMenu};
    bool IsPaused = false;

    void BT_Pause();
    void BT_Resume();
    void BT_Missions();
    void BT_Menu();

    static void describe(engine::TypeInfo<HorsePause>& t) {
        t.field("Pause_Obj", &HorsePause::Pause_Obj)
            .field("mission_end", &HorsePause::mission_end)
            .field("Controls_Obj", &HorsePause::Controls_Obj)
            .field("intro_scene", &HorsePause::intro_scene)
            .field("menu_scene", &HorsePause::menu_scene)
            .field("IsPaused", &HorsePause::IsPaused)
            .handler("BT_Pause", &HorsePause::BT_Pause)
            .handler("BT_Resume", &HorsePause::BT_Resume)
            .handler("BT_Missions", &HorsePause::BT_Missions)
            .handler("BT_Menu", &HorsePause::BT_Menu);
    }

protected:
    // A scene left while paused must not leave the next one frozen.
    void on_destroy() override;

private:
    std::vector<engine::ObjectRef> hidden_;  // the controls this pause hid, to show again
    void leave(const std::string& scene);
};

// SceneDoor: a button's way into or out of the horse mode. BT_Open clicks, sets the time scale
// to 1, takes down a banner advert (the horse screens keep their lower edge for controls) and
// loads `scene`.
class SceneDoor : public engine::Component {
public:
    std::string scene;

    void BT_Open();

    static void describe(engine::TypeInfo<SceneDoor>& t) {
        t.field("scene", &SceneDoor::scene).handler("BT_Open", &SceneDoor::BT_Open);
    }
};

}  // namespace game
