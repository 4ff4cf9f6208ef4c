#pragma once
// CAR_UPGRADE: the upgrade panel. Sells ten steps in each of three lines (engine, speed, brake)
// and paint colours 2 to 6 for gold ("CURRENT_GOLD"), cycles the control type and hands out free
// gold. All of its state is in the preference store under the car-1 keys; one set of values
// serves every truck. Buying a colour does not apply it (Texture_Change does).
//
// The three lines and the six colours are one table each (car_upgrade.cpp); the handler names
// below are only the scene's way in.
#include <vector>

#include "engine/core/component.h"
#include "engine/render/texture.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/menu/menu_support.h"

namespace engine {
class Pref_Store;
}

namespace game {

class CAR_UPGRADE : public engine::Component {
public:
    // Elements 0, 1, 2: engine, speed, brake.
    std::vector<engine::ComponentRef<engine::Image>> Fill_Bar;
    std::vector<engine::ComponentRef<engine::Text>> Fill_Value;
    std::vector<engine::ComponentRef<engine::Text>> BUY_TXT_Value;
    std::vector<engine::ObjectRef> ColorPrice_Value;  // price tags of colours 1 to 6
    engine::ComponentRef<engine::Text> Coin_TXT;
    engine::ComponentRef<engine::Text> Coin_TXT2;
    engine::ComponentRef<engine::RawImage> Control_BT;
    engine::ComponentRef<engine::RawImage> Control_BT2;
    std::vector<engine::TextureRef> Control_IMG;  // icons of control types 1, 2, 3
    engine::ComponentRef<engine::Button> FreeCoin_BT;
    std::vector<engine::ComponentRef<engine::Button>> Upgrade_BT;

    // Line 0 engine, 1 speed, 2 brake (BT_Upgrade_Engine, BT_Upgrade_Speed, BT_Upgrade_Brake).
    template <int Line>
    void BT_Upgrade() {
        buy_step(Line);
    }
    // Colour 1 to 6 (BT_Color_1 .. BT_Color_6).
    template <int Colour>
    void BT_Color() {
        buy_colour(Colour);
    }
    void Controll_Click();
    void BT_FreeCoin();
    void Reset_Upgrade();

    static void describe(engine::TypeInfo<CAR_UPGRADE>& t);

    // This panel's first-run block (a fresh install's values, each block under its own guard key).
    static void seed_first_run(engine::Pref_Store& p);

protected:
    void start() override;
    void update() override;

private:
    menu::FaultLatch faults_;

    void buy_step(int line);
    void buy_colour(int colour);
    void ChangeController(int index);
    void open_not_enough();
    engine::Routine Coin_WaitDelay();
};

}  // namespace game
