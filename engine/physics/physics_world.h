#pragma once
#include "engine/core/subsystem.h"

namespace engine {

class Engine;

class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(Engine& engine) : engine_(engine) {}
    // Runs the fixed steps that `scaled_dt` of game time holds, each followed by its events.
    void advance(float /*scaled_dt*/) {}

private:
    Engine& engine_;
};

}  // namespace engine
