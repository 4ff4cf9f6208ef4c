/*
 * Collects the engine's cameras into a list and returns the first that passes both tests, else
 * null.
 */
#include "engine/render/camera.h"

#include <vector>

#include "engine/runtime/engine.h"

namespace engine {

Camera* Camera::main(const Engine& engine) {
    std::vector<Camera*> all;
    engine.find_all(all);
    for (auto* c : all)
        if (c->is_main && c->is_active_and_enabled()) return c;
    return nullptr;
}

}  // namespace engine
