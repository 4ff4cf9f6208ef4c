#pragma once
// PlayerMovement: a pedestrian that walks the nodes of its path group in a closed loop, node 0
// (the group's own position) again after the last one. Each frame, while `Walk` is true, it turns
// to face the node it walks to and steps `speed` × the scaled frame time along its forward axis;
// every `ResetTime` seconds of scaled game time a stuck check puts a pedestrian that has not moved
// at all back at its start pose (ResetMe). It holds no game rule: what a truck does to it is left
// to its physics body.
//
// A pedestrian whose path cannot be walked (no group, no node, a start index outside the path)
// stands still for the whole level, with one log line; a node destroyed later skips the frame's
// step, with one log line.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/scene/registry.h"

namespace game {

class PlayerMovement : public engine::Component {
public:
    float distance = 0.0f;  // metres; a node is reached when strictly closer than this
    engine::ObjectRef pathGroup;
    int32_t curentObj = 0;
    float speed = 2.0f;  // metres per second of scaled game time
    bool Walk = true;

    void ResetMe();

    // The nodes as collected at the first run (transient: read by tests and the gizmo).
    const std::vector<engine::ObjectHandle>& path() const { return path_; }
    bool stands_still() const { return broken_; }

    static void describe(engine::TypeInfo<PlayerMovement>& t) {
        t.field("distance", &PlayerMovement::distance)
            .field("pathGroup", &PlayerMovement::pathGroup)
            .field("curentObj", &PlayerMovement::curentObj)
            .field("speed", &PlayerMovement::speed)
            .field("Walk", &PlayerMovement::Walk)
            .operation("ResetMe", &PlayerMovement::ResetMe);
    }

protected:
    void start() override;
    // The walk moves only the pedestrian itself and reads its path's nodes: it runs beside the
    // other walkers' once the ordered frame steps are done.
    void update() override;
    engine::StepWrites parallel_writes() const override { return engine::StepWrites::OwnObject; }
    bool parallel_reads_steady() const override;

private:
    std::vector<engine::ObjectHandle> path_;
    engine::Vec3 MyLastPosition{0.0f};
    engine::Vec3 MyStartPosition{0.0f};
    engine::Quat MyStartRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float ResetTime = 10.0f;  // seconds of scaled game time between stuck checks
    bool broken_ = false;
    bool lost_node_logged_ = false;

    void GetPath();
    // Moves on to the next node once this one is reached; false when the node it walks to now is
    // gone, else that node's position.
    bool GetSteer(engine::Vec3 position, engine::Vec3& node_position);
    engine::Routine AccidentCheck();
    bool path_usable();
};

}  // namespace game
