#pragma once
// Truck_Select: the truck selection panel. Seeds the truck economy on a fresh install, shows one
// truck model at a time with its price and lock, and sells trucks for drift coins. The choice is
// stored in "SELECTED_TRUCK" at once while browsing, owned or not; the level reads it from there.
//
// Truck numbers are 1-based: model element i of Truck_Obj is truck i + 1.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/menu/menu_support.h"

namespace engine {
class Pref_Store;
}

namespace game {

class Truck_Select : public engine::Component {
public:
    std::vector<engine::ObjectRef> Truck_Obj;
    engine::ComponentRef<engine::Text> BuyValue_TXT;
    engine::ObjectRef buy_Lock_Obj;
    engine::ObjectRef StartBTN;  // carries the panel's start button
    engine::ObjectRef Not_Enough_Can;
    engine::ComponentRef<engine::Button> EndlessMode_BT;
    engine::ObjectRef Mode_Lock_Obj;
    engine::ObjectRef Spin_Obj_Can;

    void BT_TRUCK_Next();
    void BT_TRUCK_Prev();
    void Buy_Truck();
    void Display_ADS();

    int32_t shown_truck() const { return INDEX; }
    int32_t shown_price() const { return Buy_Value; }

    static void describe(engine::TypeInfo<Truck_Select>& t);

    // This panel's first-run block (a fresh install's values, each block under its own guard key).
    static void seed_first_run(engine::Pref_Store& p);

protected:
    void start() override;
    void update() override;

private:
    int32_t INDEX = 1;
    int32_t Buy_Value = 0;
    menu::FaultLatch faults_;

    void CHECK_Buy_OR_NOT();
    void show_model();
    void remember_choice();
};

}  // namespace game
