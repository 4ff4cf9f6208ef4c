#pragma once
// PlayArea: the controller of the level scene "PlayArea".
//
// At its first run it spawns the selected truck at the selected level's start point, sets the
// countdown for the play mode and starts the level music. Every frame it counts the time down
// (seconds of scaled game time), writes the HUD clock and watches the end conditions, in this
// priority: level complete, game over, time out. Each end freezes the player's truck and runs a
// short Routine (sound, panel, progress, interstitial). Its handlers are bound to the HUD's
// buttons.
//
// LevelRun is the level's shared state, one per engine and scene (scenes and scripts name its
// fields as PlayArea's): the checkpoint chain, the finish and failure triggers and the layout
// selector raise them; only this controller acts on the end flags, in its next frame step. A
// scene load starts them from their defaults, and a level's start resets them here too.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"
#include "engine/scene/template.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/level/hud_text.h"

namespace game {

// Why CHK_GameOver was raised, for the failed panel (Fail_Cause).
enum class FailCause { None, Water, Drop, Hazard, TimeUp };

struct LevelRun {
    int32_t CHK_LEVEL_Complete = 0;  // 1: the level is won
    int32_t CHK_GameOver = 0;        // 1: the truck failed
    FailCause fail_cause = FailCause::None;  // what raised CHK_GameOver, once it is raised
    int32_t LVL_Coin = 0;            // drawn by the layout selector
    float timeLeft = 300.0f;         // seconds of scaled game time
    int32_t Total_LVL_Coin = 0;      // the run's coins; what the double-cash button pays
};

class PlayArea : public engine::Component {
public:
    // ---- shared state of the level: the engine's one LevelRun ----
    static LevelRun& state(engine::Engine& e);

    // ---- scene data ----
    engine::ObjectRef LVL_Complete_Can;
    engine::ObjectRef LVL_Failed_Can;
    engine::ObjectRef Pause_Can;
    engine::ObjectRef RateUS_Can;
    engine::ComponentRef<engine::Text> Time_TXT;
    engine::ComponentRef<engine::Button> DoubleCash_BT;  // carries a pulsing Scale_Animation
    engine::ComponentRef<engine::Button> WatchVideo_BT;  // carries a pulsing Scale_Animation
    // Filled at level start with every vehicle controller in the scene; a scene leaves it empty.
    std::vector<engine::ComponentRef<engine::Vehicle_Controller>> carControllers;
    std::vector<engine::ObjectRef> LVL_CheckPoint_Obj;  // element n - 1: level n's checkpoint set
    std::vector<engine::ObjectRef> LVL_Mode_Obj;        // shown in the level mode only
    std::vector<engine::TemplateRef> ALL_Vehicle_Prefeb;  // element n - 1: truck n
    std::vector<engine::ObjectRef> LVL_START_POS;       // element n - 1: level n's start point
    engine::ObjectRef Minimap_Target;                   // carries the Minimap_Component
    // Bound by the scene for its own use; the controller never touches them.
    engine::ComponentRef<engine::Text> LVL_NO_TXT;
    engine::ComponentRef<engine::Text> LVLCoin_TXT;
    engine::ComponentRef<engine::Text> LVLComp_Time_TXT;
    engine::ComponentRef<engine::Text> LVLComp_TotalCoin_TXT;
    engine::ComponentRef<engine::Text> LVLComp_Track_TXT;
    engine::ComponentRef<engine::Text> CarReset_TXT;
    engine::ComponentRef<engine::Button> Pause_BT;

    // ---- button handlers ----
    void BT_Pause();
    void BT_Resume();
    void BT_Restart();
    void BT_Home();
    void BT_Next();
    void BT_DoubleCash();
    void Watch_Video_Continue_Car();
    void BT_RateUS_YES();
    void BT_RateUS_Later();
    void BT_RateUS_Never();
    void RESET_CAR() {}
    // Puts the player's truck back on the marker "CAR_RESET_POS" (the last reset point passed,
    // the start point until then), standing still.
    void RESET_CAR_Unlimited();

    // Adds coins the run paid (checkpoints, drifting) to the level's total, saturating.
    static void add_run_coins(engine::Engine& e, int32_t coins);

    static void describe(engine::TypeInfo<PlayArea>& t);

protected:
    void start() override;
    void update() override;

private:
    void CheckLVL_POINT(int32_t level);
    void LVL_Complete();
    void GameOver();
    engine::Routine LVL_Complete_Routine();
    engine::Routine GameOver_Routine();
    void BT_Sound();

    void spawn_truck(int32_t level, int32_t truck);
    void set_minimap_target();
    // Kinematic on (frozen) or off for every truck the player drives.
    void freeze_driven_trucks(bool frozen);
    // Makes a used button non-interactable and stops its pulse.
    void retire_button(const engine::ComponentRef<engine::Button>& button);

    void show_level_total();

    int32_t CHK_ALERT_OPEN = 0;  // 1 while a panel is up: no countdown, no end checks
    // An end sequence has started and not been undone by a continue: pause and resume must not
    // reopen the end checks, or the same end would run its sequence again.
    bool ending_ = false;
    float minutes = 0.0f;
    float seconds = 0.0f;
    HudBuffer time_text_{};
};

}  // namespace game
