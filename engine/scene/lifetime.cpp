/*
 * Makes an object destroy itself: creation schedules its destruction after `seconds`, with
 * negative delays counted as zero.
 */
#include "engine/scene/lifetime.h"

#include "engine/runtime/engine.h"

namespace engine {

void Lifetime::on_create() { engine().destroy(object(), seconds > 0.0f ? seconds : 0.0f); }

void register_lifetime(Registry& r) { r.add<Lifetime>("Lifetime"); }

}  // namespace engine
