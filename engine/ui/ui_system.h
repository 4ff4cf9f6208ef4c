#pragma once
#include "engine/core/subsystem.h"

namespace engine {

class Engine;

class UiSystem : public Subsystem {
public:
    explicit UiSystem(Engine& engine) : engine_(engine) {}

private:
    Engine& engine_;
};

}  // namespace engine
