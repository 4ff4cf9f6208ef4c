/*
 * Compares, each frame and on enabling, whether an advert is up with whether the Canvas is already
 * held off, and switches the Canvas when the two disagree.
 */
#include "game/ui/after_adverts.h"

#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "game/ads/aio_ads_manager.h"

namespace game {

bool After_Adverts::advert_up() const {
    if (engine().ui().cover().full_screen) return true;
    if (auto* facade = AIO_Ads_Manager::instance(engine()))
        for (const auto& panel : facade->ADS_Canvas_Obj)
            if (const auto* o = panel.get(); o && o->active_in_hierarchy()) return true;
    return false;
}

void After_Adverts::update() {
    auto* canvas = get_component<engine::Canvas>();
    if (!canvas) return;
    const bool up = advert_up();
    // Holding is set only along with a switch-off made here; the branch below relies on that to
    // know the Canvas is its own to restore.
    if (up && !Holding && canvas->enabled()) {
        canvas->set_enabled(false);
        Holding = true;
    } else if (!up && Holding) {
        canvas->set_enabled(true);
        Holding = false;
    }
}

}  // namespace game
