#pragma once
// Speedometer: the HUD's speed read-out for the player's truck (the Vehicle_Controller driven by
// the player, found by itself as the chase camera finds it). Every frame it writes the speed in
// whole km/h into `Speed_TXT` and turns `Needle` about the screen normal from `needle_zero_deg`
// at 0 km/h to `needle_full_deg` at `full_scale_kmh` (degrees, positive counter-clockwise; faster
// than full scale stays at full scale). Reversing reads as a positive speed.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/scene/field_traits.h"
#include "engine/ui/text.h"

namespace engine {

template <class T>
struct TypeInfo;
class Vehicle_Controller;

// The needle's angle for a speed (km/h, either sign).
float speedometer_needle_deg(float speed_kmh, float full_scale_kmh, float zero_deg, float full_deg);

class Speedometer : public Component {
public:
    ComponentRef<Text> Speed_TXT;
    ObjectRef Needle;
    float full_scale_kmh = 160.0f;
    float needle_zero_deg = 120.0f;
    float needle_full_deg = -120.0f;

    static void describe(TypeInfo<Speedometer>& t);

protected:
    void update() override;

private:
    ComponentHandle<Vehicle_Controller> found_;
    std::vector<Vehicle_Controller*> scratch_;  // kept: looking for the truck allocates nothing
    std::array<char, 16> buf_{};
};

}  // namespace engine
