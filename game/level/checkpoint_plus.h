#pragma once
// CheckPoint_PLUS: one level's checkpoint chain. Only the checkpoint to reach is shown; when a
// trigger reports the player, the next frame step hides it (destroys it, unless it was the last
// one), pays a random 450 to 519 coins and shows the following one. Passing the last checkpoint
// flags the level complete.
//
// CheckpointRun is the chain's shared state, one per engine and scene (scenes and scripts name
// its fields as CheckPoint_PLUS's): CheckPoint_Trigger raises Change_POINT from the physics step,
// the chain consumes it in its frame step, and the progress labels show Current_Point of
// Total_Point. A scene load starts them from zero; the chain's first run resets them too.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"

namespace game {

struct CheckpointRun {
    int32_t Change_POINT = 0;   // 1: a trigger saw the player since the last frame step
    int32_t Current_Point = 0;  // checkpoints passed so far
    int32_t Total_Point = 0;    // checkpoints of the level
};

class CheckPoint_PLUS : public engine::Component {
public:
    std::vector<engine::ObjectRef> CHK_POINT_OBJ;  // the checkpoints in driving order

    static CheckpointRun& state(engine::Engine& e);

    static void describe(engine::TypeInfo<CheckPoint_PLUS>& t);

protected:
    void on_enable() override { reset(); }
    void start() override;
    void update() override;

private:
    void reset();
    void Add_NEW_POINT();

    int32_t POINT_INDEX = 0;  // the checkpoint to reach
};

}  // namespace game
