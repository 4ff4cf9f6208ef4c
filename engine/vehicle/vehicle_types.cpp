/*
 * Adds five types to the registry it is given, each under a string spelled exactly like its class;
 * renaming a class does not change its string.
 */
#include "engine/scene/engine_types.h"
#include "engine/scene/registry.h"
#include "engine/vehicle/chase_camera.h"
#include "engine/vehicle/minimap.h"
#include "engine/vehicle/speedometer.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

void register_vehicle_types(Registry& r) {
    r.add<Vehicle_Controller>("Vehicle_Controller");
    r.add<Minimap_Component>("Minimap_Component");
    r.add<ChaseCamera>("ChaseCamera");
    r.add<Minimap_Road>("Minimap_Road");
    r.add<Speedometer>("Speedometer");
}

}  // namespace engine
