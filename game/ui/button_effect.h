#pragma once
// Button_Effect: a button that flattens while held. Each rendered frame the height closes 5 % of
// its gap to 80 % while held and to 100 % otherwise; width and depth ease back to 100 %. The
// motion is per frame, not scaled by the frame time.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class Button_Effect : public engine::Component {
public:
    void On_Down() { Scaling = true; }  // bound to the button's pointer-down
    void On_UP() { Scaling = false; }   // bound to its pointer-up

    static void describe(engine::TypeInfo<Button_Effect>& t) {
        t.handler("On_Down", &Button_Effect::On_Down).handler("On_UP", &Button_Effect::On_UP);
    }

protected:
    void update() override;

private:
    bool Scaling = false;
};

}  // namespace game
