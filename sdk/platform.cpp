/*
 * Stores a Platform in the engine's services by type; the copy owns none of its pointers.
 */
#include "sdk/platform.h"

#include <memory>

#include "engine/runtime/engine.h"

namespace sdk {

Platform* platform(engine::Engine& engine) { return engine.services().find<Platform>(); }

void install_platform(engine::Engine& engine, Platform p) {
    engine.services().provide(std::make_unique<Platform>(p));
}

}  // namespace sdk
