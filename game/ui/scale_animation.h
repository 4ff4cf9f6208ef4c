#pragma once
// Scale_Animation: a pulsing element. A pulse Routine swells it toward 120 % for 0.4 s of scaled
// game time, lets it shrink back toward 100 % for 0.4 s and starts the next pulse; each rendered
// frame the scale closes 5 % of its gap to the current target.
//
// Enabling the component starts a pulse; so does its first run through Scale_Ani_Start, which
// then refuses further starts until Scale_Ani_Stop. The two pulses of the first activation
// toggle together and look like one. Disabling the component freezes the scale where it is
// (its pulse Routines go on but nothing applies them); deactivating the element ends them.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class Scale_Animation : public engine::Component {
public:
    void Scale_Ani_Start();
    void Scale_Ani_Stop();

    bool growing() const { return Scaling; }

    static void describe(engine::TypeInfo<Scale_Animation>& t) {
        t.handler("Scale_Ani_Start", &Scale_Animation::Scale_Ani_Start)
            .handler("Scale_Ani_Stop", &Scale_Animation::Scale_Ani_Stop);
    }

protected:
    void on_enable() override;
    void start() override;
    void update() override;

private:
    bool Start_Stop = true;  // a call of Scale_Ani_Start may start a pulse
    bool Scaling = false;    // the growing half of a pulse

    engine::Routine Delay_Scale();
};

}  // namespace game
