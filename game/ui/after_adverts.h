#pragma once
// After_Adverts: keeps a panel out from under adverts. On a panel's object (next to its
// Canvas): while a full-screen advert is up (UiSystem::Cover) or one of the ad facade's
// promotion panels is shown, the panel's Canvas is switched off; once they have all closed it
// comes back, so the player sees the panel after them, never beneath them. A Canvas that
// something else switched off is left off.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class After_Adverts : public engine::Component {
public:
    // True while this component holds the panel's Canvas off (scripts read it).
    bool Holding = false;

    static void describe(engine::TypeInfo<After_Adverts>& t) { t.field("Holding", &After_Adverts::Holding); }

protected:
    void on_enable() override { update(); }
    void update() override;

private:
    bool advert_up() const;
};

}  // namespace game
