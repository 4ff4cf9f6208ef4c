#pragma once
// Destroy_Delay: removes its object 3 seconds (scaled game time) after its first run; for the
// short-lived effects spawned from templates.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class Destroy_Delay : public engine::Component {
public:
    static constexpr float kDelaySeconds = 3.0f;

    static void describe(engine::TypeInfo<Destroy_Delay>&) {}

protected:
    void start() override;
};

}  // namespace game
