#include "game/menu/truck_selected_chk.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/menu/menu_support.h"
#include "game/progress/keys.h"

namespace game {

using namespace menu;

namespace {
constexpr size_t kModelsUsed = 2;
}

void Truck_Selected_CHK::start() {
    INDEX = keys::get(engine().prefs(), keys::SELECTED_TRUCK);
    if (Truck_Obj.size() < kModelsUsed) {
        engine::log_line(fmt::format("Truck_Selected_CHK: needs {} models in Truck_Obj, has {}; nothing shown", kModelsUsed,
                                     Truck_Obj.size()));
        return;
    }
    const bool first = INDEX == 1;
    set_active(Truck_Obj[0], first);
    set_active(Truck_Obj[1], !first);
}

}  // namespace game
