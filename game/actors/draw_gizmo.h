#pragma once
// DrawGizmo: on a path group; while debug drawing is on, draws the group's path as an open
// polyline through its descendants (in the order a pedestrian collects them) with a small wire
// sphere on every node after the first. It has no effect on play. The path is rebuilt every time
// it is drawn, so nodes switched on or off show at once.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/scene/registry.h"

namespace game {

class DrawGizmo : public engine::Component {
public:
    static constexpr float kNodeRadius = 0.1f;  // metres

    // Drawing colour: white, never changed.
    const engine::Vec4 rayColor{1.0f, 1.0f, 1.0f, 1.0f};

    static void describe(engine::TypeInfo<DrawGizmo>&) {}

protected:
    void update() override;

private:
    std::vector<engine::ObjectHandle> path_;  // reused: drawing allocates nothing once grown
};

}  // namespace game
