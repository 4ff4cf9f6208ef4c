/*
 * Asks for its object's delayed removal once, from start().
 */
#include "game/actors/destroy_delay.h"

#include "engine/core/engine.h"

namespace game {

void Destroy_Delay::start() { engine().destroy(object(), kDelaySeconds); }

}  // namespace game
