#include "game/game_types.h"

#include "engine/scene/registry.h"

namespace game {

void register_game_types() {
    [[maybe_unused]] auto& r = engine::Registry::global();
}

}  // namespace game
