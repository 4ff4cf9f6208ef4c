#pragma once
#include "engine/core/subsystem.h"

namespace engine {

class Engine;

class AudioSystem : public Subsystem {
public:
    explicit AudioSystem(Engine& engine) : engine_(engine) {}
    float master_volume() const { return master_volume_; }
    void set_master_volume(float v) { master_volume_ = v; }

private:
    Engine& engine_;
    float master_volume_ = 1.0f;
};

}  // namespace engine
