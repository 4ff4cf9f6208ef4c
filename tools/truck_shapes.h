#pragma once
// The four trucks' dimensions (metres), shared by the level generator (colliders, wheel places,
// the route proof) and the model generator (the drawn bodies), so the two cannot drift apart.
#include <array>

namespace truck_shapes {

struct TruckShape {
    double width, height, length;  // chassis box
    double clearance;              // chassis bottom above the ground
    double wheelbase, track, wheel_radius;
};

inline constexpr std::array<TruckShape, 4> kShapes = {{
    {2.1, 1.1, 4.6, 0.45, 2.9, 1.75, 0.40},  // light pickup
    {2.3, 1.3, 5.4, 0.50, 3.4, 1.90, 0.45},  // box van
    {2.5, 1.5, 6.2, 0.55, 3.9, 2.00, 0.50},  // tipper
    {2.7, 1.7, 7.2, 0.60, 4.4, 2.20, 0.55},  // heavy hauler
}};

}  // namespace truck_shapes
