#pragma once
// Registers the horse mode's components (controller, scoring, mission screens and their
// controls) and the bomb and effect helpers it spawns, under their scene names.
namespace engine {
class Registry;
}

namespace game {

void register_horse_types(engine::Registry& r);

}  // namespace game
