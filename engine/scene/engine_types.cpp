/*
 * Passes the one global Registry to each module's register function, so that scene loading finds
 * their types by name.
 */
#include "engine/scene/engine_types.h"

#include "engine/scene/registry.h"

namespace engine {

void register_engine_types() {
    auto& r = Registry::global();
    register_lifetime(r);
    register_ui_types(r);
    register_audio_types(r);
    register_anim_types(r);
    register_render_types(r);
    register_physics_types(r);
    register_vehicle_types(r);
}

}  // namespace engine
