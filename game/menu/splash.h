#pragma once
// Splash: the controller of the menu scene, on its camera object "Main Camera" (the upgrade shop
// finds it there to open the not-enough dialog).
//
// Its first run seeds the level and gold defaults on a fresh install, resets the per-start
// settings, restores the music state, applies the level locks and page, and asks for a banner
// after one second of scaled game time. Everything else is button handlers. The choice of level
// and mode reaches the level scene through the preference store only.
//
// Canvas panels are shown and hidden by their canvas component (their objects stay active);
// object panels by activating the object.
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"

namespace engine {
class Pref_Store;
}

namespace game {

class Splash : public engine::Component {
public:
    engine::ComponentRef<engine::Canvas> LevelSelect_Can;
    engine::ComponentRef<engine::Canvas> Splash_Can;
    engine::ComponentRef<engine::Canvas> CarSelect_Can;
    engine::ComponentRef<engine::Canvas> NotEnough_Can;
    engine::ComponentRef<engine::Animation> Home_Anim;
    engine::ObjectRef Exit_Obj_Can;
    engine::ObjectRef Splash_Obj;
    engine::ObjectRef RateDialog_Obj;
    engine::ObjectRef NeedVehicle_Can;
    engine::ObjectRef LvlPannel1;
    engine::ObjectRef LvlPannel2;
    std::vector<engine::ComponentRef<engine::Button>> LVL_BTN;  // element i: level i + 1
    std::vector<engine::ObjectRef> Lock_Obj;                    // lock overlay of LVL_BTN[i]

    // Navigation.
    void BT_Play_Click();
    void BT_CarSelect_Back();
    void BT_CarSelect_NEXT();
    void BT_LVLSelect_Back();
    void BT_Quit();
    void BT_Quit_YES();
    void BT_Quit_NO();
    void BT_NotEnough_Open();  // also called by the upgrade shop
    void BT_NotEnough_Close();

    // Mode and level.
    void Mode_Endless();
    void Mode_Level();
    void BT_Play();
    void BT_Set_LVL_Number(int Val);
    template <int N>
    void BT_Level() {
        store_level(N);
        BT_Play();
    }

    // Sound, rating, adverts.
    void Sound_BT();
    void Music_BT();
    void BT_Sound();
    void BT_RateUS();
    void BT_MoreGame();
    void BT_Share();
    void Rate_Popup_Open();
    void Rate_YES();
    void Rate_NO();
    void Call_ADS_FullScreen();

    static void describe(engine::TypeInfo<Splash>& t);

    // This panel's first-run block (a fresh install's values, each block under its own guard key).
    static void seed_first_run(engine::Pref_Store& p);

protected:
    void start() override;
    void update() override;

private:
    void BT_Alert_Sound();
    void CheckSound_Music();
    void apply_level_locks();
    void show_level_page();
    void store_level(int level);
    engine::Routine DelayBanner();
};

}  // namespace game
