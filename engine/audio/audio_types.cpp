/*
 * Puts AudioSource into the given registry under its own name, "AudioSource".
 */
#include "engine/audio/audio_source.h"
#include "engine/scene/engine_types.h"
#include "engine/scene/registry.h"

namespace engine {

void register_audio_types(Registry& r) { r.add<AudioSource>("AudioSource"); }

}  // namespace engine
