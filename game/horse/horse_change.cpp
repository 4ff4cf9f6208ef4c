/*
 * Swaps the two horses and their canvases on a button press, with the saved key as the only memory
 * of whose turn is next. The four references are checked before anything changes, and the key is
 * written last, after both pairs are switched.
 */
#include "game/horse/horse_change.h"

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "game/progress/keys.h"

namespace game {

void HorseChange::ChangeHorseBT() {
    auto* canvas1 = horsecanvas1.get();
    auto* canvas2 = horsecanvas2.get();
    auto* first = horse.get();
    auto* second = horse1.get();
    // Half a swap would leave two horses (or none) on the field: all four or nothing.
    if (!canvas1 || !canvas2 || !first || !second) {
        engine::log_line("HorseChange: a horse or canvas reference is missing, no swap");
        return;
    }
    auto& store = engine().prefs();
    switch (keys::get(store, keys::HorseChange)) {
        case 0:
            // Activating a horse lets its HorseMove, if it has one, run on_enable, which may copy
            // the partner's pose.
            canvas1->set_enabled(true);
            first->set_active(true);
            canvas2->set_enabled(false);
            second->set_active(false);
            keys::set(store, keys::HorseChange, 1);
            break;
        case 1:
            canvas1->set_enabled(false);
            first->set_active(false);
            canvas2->set_enabled(true);
            second->set_active(true);
            keys::set(store, keys::HorseChange, 0);
            break;
        default: break;
    }
}

}  // namespace game
