/*
 * Mirrors the stored truck number onto a list of models. The first run shows the choice, after
 * which update compares the store with INDEX, the last value handled, and calls show only when
 * they differ.
 */
#include "game/menu/truck_selected_chk.h"

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/menu/menu_support.h"
#include "game/progress/keys.h"

namespace game {

using namespace menu;

void Truck_Selected_CHK::start() {
    INDEX = keys::get(engine().prefs(), keys::SELECTED_TRUCK);
    show(INDEX);
}

void Truck_Selected_CHK::update() {
    const int32_t stored = keys::get(engine().prefs(), keys::SELECTED_TRUCK);
    if (stored == INDEX) return;
    // INDEX keeps the raw stored value, 0 included, so the comparison above stays exact. It moves
    // on even if show finds no model, so a failed number is not retried every frame.
    INDEX = stored;
    show(INDEX);
}

void Truck_Selected_CHK::show(int32_t stored) {
    // Nothing stored yet is truck 1, as the truck panel reads it.
    const int32_t truck = stored == 0 ? 1 : stored;
    // The range test must come first, as it protects the element access; an empty slot also counts
    // as no model.
    const bool has_model = truck >= 1 && static_cast<size_t>(truck) <= Truck_Obj.size() &&
                           Truck_Obj[static_cast<size_t>(truck - 1)];
    if (!has_model) {
        if (!reported_)
            engine::log_line(fmt::format("Truck_Selected_CHK: truck {} has no model ({} in Truck_Obj); model not switched",
                                         truck, Truck_Obj.size()));
        reported_ = true;
        return;
    }
    for (size_t i = 0; i < Truck_Obj.size(); ++i) set_active(Truck_Obj[i], i == static_cast<size_t>(truck - 1));
}

}  // namespace game
