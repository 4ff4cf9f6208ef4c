#pragma once
#include "engine/core/subsystem.h"
#include "engine/scene/scene_stage.h"

namespace engine {

class Engine;

class RenderSettings : public Subsystem {
public:
    explicit RenderSettings(Engine& engine) : engine_(engine) {}
    void apply_scene_settings(const SceneSettings&) {}

private:
    Engine& engine_;
};

}  // namespace engine
