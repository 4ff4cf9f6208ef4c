#pragma once
// Registers the sound manager under its scene name.
namespace engine {
class Registry;
}

namespace game {

void register_sound_types(engine::Registry& r);

}  // namespace game
