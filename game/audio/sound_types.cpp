/*
 * Adds one component type to the registry the caller passes in.
 */
#include "game/audio/sound_types.h"

#include "engine/scene/registry.h"
#include "game/audio/sound_manager.h"

namespace game {

void register_sound_types(engine::Registry& r) { r.add<Sound_Manager>("Sound_Manager"); }

}  // namespace game
