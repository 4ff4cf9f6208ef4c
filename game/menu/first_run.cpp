#include "game/menu/first_run.h"

#include "engine/prefs/pref_store.h"
#include "game/menu/car_upgrade.h"
#include "game/menu/splash.h"
#include "game/menu/truck_select.h"
#include "game/scene_names.h"

namespace game {

namespace {

constexpr std::string_view kMenuScene = scenes::kMenu;

}  // namespace

void prepare_first_scene(engine::Pref_Store& prefs, std::string_view first_scene) {
    if (first_scene == kMenuScene) return;  // the menu seeds itself
    // In the menu scene's order of first runs, so that the key two blocks write (the control
    // type) ends as a fresh menu start leaves it.
    Splash::seed_first_run(prefs);
    Truck_Select::seed_first_run(prefs);
    CAR_UPGRADE::seed_first_run(prefs);
}

}  // namespace game
