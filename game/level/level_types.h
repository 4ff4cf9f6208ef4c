#pragma once
// Registers the level play components (the level controller, layout selector, checkpoint chain,
// finish and failure triggers, drift HUD and loading screen) under their scene names.
namespace engine {
class Registry;
}

namespace game {

void register_level_types(engine::Registry& r);

}  // namespace game
