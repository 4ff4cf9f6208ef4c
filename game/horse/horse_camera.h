#pragma once
// HorseCamera: next to a ChaseCamera in the horse scenes; points it at the horse in play (the
// active object tagged "Player"), again whenever the one it follows is hidden by a horse swap.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class HorseCamera : public engine::Component {
public:
    static void describe(engine::TypeInfo<HorseCamera>&) {}

protected:
    void update() override;
};

}  // namespace game
