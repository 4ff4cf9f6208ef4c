#pragma once
// Balls that hang where the level placed them (a kinematic body) until something touches them.
//   Ball_Move        on any collision of its own object, releases its own body to the physics;
//   Ball_Move_Start  a release plate: on any collision of its own object, releases every ball of
//                    `Ball` in list order, provided its first entry is set and still exists; with
//                    the first one empty or gone it releases none. A later entry that is missing
//                    or gone is skipped and the others are still released. Either gap is logged
//                    once (the first time).
// A released ball never returns to held.
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class Ball_Move : public engine::Component {
public:
    static void describe(engine::TypeInfo<Ball_Move>&) {}

protected:
    void on_collision_enter(const engine::Collision& collision) override;
};

class Ball_Move_Start : public engine::Component {
public:
    std::vector<engine::ObjectRef> Ball;

    static void describe(engine::TypeInfo<Ball_Move_Start>& t) { t.field("Ball", &Ball_Move_Start::Ball); }

protected:
    void on_collision_enter(const engine::Collision& collision) override;

private:
    bool gap_logged_ = false;

    void log_gap_once(const char* what);
};

}  // namespace game
