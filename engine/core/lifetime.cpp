/*
 * Asks the engine to destroy its object on creation, passing zero for negative `seconds`.
 */
#include "engine/core/lifetime.h"

#include "engine/runtime/engine.h"

namespace engine {

void Lifetime::on_create() { engine().destroy(object(), seconds > 0.0f ? seconds : 0.0f); }

void register_core_types(Registry& r) { r.add<Lifetime>("Lifetime"); }

}  // namespace engine
