#pragma once
// Truck_Selected_CHK: shows one of two truck models by the stored choice, once, at its first run:
// model 0 for truck 1, model 1 for any other truck.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"

namespace game {

class Truck_Selected_CHK : public engine::Component {
public:
    std::vector<engine::ObjectRef> Truck_Obj;  // only elements 0 and 1 are used

    static void describe(engine::TypeInfo<Truck_Selected_CHK>& t) { t.field("Truck_Obj", &Truck_Selected_CHK::Truck_Obj); }

protected:
    void start() override;

private:
    int32_t INDEX = 0;
};

}  // namespace game
