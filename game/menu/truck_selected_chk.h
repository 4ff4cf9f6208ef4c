#pragma once
// Truck_Selected_CHK: shows the model of the stored truck choice: element n - 1 of Truck_Obj for
// truck n, the others hidden. It follows a new choice in the frame after it is stored.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"

namespace game {

class Truck_Selected_CHK : public engine::Component {
public:
    std::vector<engine::ObjectRef> Truck_Obj;  // element n - 1: the model of truck n

    static void describe(engine::TypeInfo<Truck_Selected_CHK>& t) { t.field("Truck_Obj", &Truck_Selected_CHK::Truck_Obj); }

protected:
    void start() override;
    void update() override;
    // Coming back into view (the home panel hides the showroom while another panel is up).
    void on_enable() override { update(); }

private:
    int32_t INDEX = 0;
    bool reported_ = false;  // a truck without a model is logged once, not every frame

    void show(int32_t truck);
};

}  // namespace game
