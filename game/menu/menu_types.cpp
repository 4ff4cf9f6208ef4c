/*
 * Ties the menu's component classes to the names the registry knows them by. Each string repeats
 * its class name, and the scene refers to components by these strings, so changing one here means
 * changing the scene too.
 */
#include "game/menu/menu_types.h"

#include "engine/scene/registry.h"
#include "game/menu/car_upgrade.h"
#include "game/menu/car_upgrade_check.h"
#include "game/menu/fortune_wheel_manager.h"
#include "game/menu/splash.h"
#include "game/menu/text_label.h"
#include "game/menu/texture_change.h"
#include "game/menu/truck_select.h"
#include "game/menu/truck_selected_chk.h"

namespace game {

void register_menu_types(engine::Registry& r) {
    r.add<Splash>("Splash");
    r.add<Truck_Select>("Truck_Select");
    r.add<Truck_Selected_CHK>("Truck_Selected_CHK");
    r.add<CAR_UPGRADE>("CAR_UPGRADE");
    r.add<Car_Upgrade_Check>("Car_Upgrade_Check");
    r.add<Texture_Change>("Texture_Change");
    r.add<FortuneWheelManager>("FortuneWheelManager");
    r.add<Text_Label>("Text_Label");
}

}  // namespace game
