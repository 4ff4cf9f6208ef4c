#pragma once
// HorseChange: the horse-swap button's handler. It shows one of two horses with its own UI canvas
// and hides the other, alternating on each press; the saved "HorseChange" says which horse the
// next press shows (0 or never written: `horse`, 1: `horse1`; anything else: the button does
// nothing). When a scene starts the horses stand as the scene places them: the key is read only
// by the next press.
#include "engine/scene/registry.h"
#include "engine/ui/canvas.h"

namespace game {

class HorseChange : public engine::Component {
public:
    engine::ComponentRef<engine::Canvas> horsecanvas1;
    engine::ComponentRef<engine::Canvas> horsecanvas2;
    engine::ObjectRef horse;
    engine::ObjectRef horse1;

    void ChangeHorseBT();

    static void describe(engine::TypeInfo<HorseChange>& t) {
        t.field("horsecanvas1", &HorseChange::horsecanvas1)
            .field("horsecanvas2", &HorseChange::horsecanvas2)
            .field("horse", &HorseChange::horse)
            .field("horse1", &HorseChange::horse1)
            .handler("ChangeHorseBT", &HorseChange::ChangeHorseBT);
    }
};

}  // namespace game
