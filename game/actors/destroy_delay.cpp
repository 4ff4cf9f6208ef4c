/*
 * Asks the engine once, at start, to remove the object after a fixed delay.
 */
#include "game/actors/destroy_delay.h"

#include "engine/runtime/engine.h"

namespace game {

void Destroy_Delay::start() { engine().destroy(object(), kDelaySeconds); }

}  // namespace game
