#pragma once
// Registers every component type of the game with the engine's registry. Idempotent.
namespace game {

void register_game_types();

}  // namespace game
