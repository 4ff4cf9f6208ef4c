#pragma once
namespace engine {
class Registry;
}

namespace game {

// Pedestrians, animals, hazards and props of the level scenes.
void register_actor_types(engine::Registry& r);

}  // namespace game
