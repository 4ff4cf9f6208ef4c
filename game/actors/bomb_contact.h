#pragma once
// BombContact: on a thrown bomb. The bomb removes itself 4 seconds (scaled game time) after its
// first frame; every collision before that creates an explosion effect at the first contact
// point, standing on the struck surface (its up axis along the contact normal). The impact does
// not remove the bomb, so a bouncing bomb explodes at every contact. Without an explosion
// template it only bounces.
#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/template.h"

namespace game {

class BombContact : public engine::Component {
public:
    static constexpr float kLifeSeconds = 4.0f;

    engine::TemplateRef explosionTemplate;

    static void describe(engine::TypeInfo<BombContact>& t) {
        t.field("explosionTemplate", &BombContact::explosionTemplate);
    }

protected:
    void update() override;
    void on_collision_enter(const engine::Collision& collision) override;

private:
    bool removal_requested_ = false;
};

}  // namespace game
