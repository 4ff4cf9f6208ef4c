#pragma once
// Car_Upgrade_Check: carried by the upgrade panel of the menu scene; it has no fields and no
// behaviour, and is registered only so that the scene can name it.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class Car_Upgrade_Check : public engine::Component {
public:
    static void describe(engine::TypeInfo<Car_Upgrade_Check>&) {}
};

}  // namespace game
