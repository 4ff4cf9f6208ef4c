#pragma once
// Level_Manager: the level scene holds every level's track at once; at its first run this shows
// the track of the level being played, and for levels 1 to 10 draws its coin amount into
// PlayArea's shared field and picks the sky. Nothing happens afterwards. The level's clock is
// PlayArea's alone (game/level/level_table.h), so the order of the two first runs cannot change it.
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"

namespace game {

class Level_Manager : public engine::Component {
public:
    std::vector<engine::MaterialRef> Sky;         // element 0 for odd levels, 1 for even ones
    std::vector<engine::ObjectRef> Lvl_Track;     // element n - 1: level n's track; may be empty
    std::vector<engine::ObjectRef> Lvl_Reset_Point;

    static void describe(engine::TypeInfo<Level_Manager>& t);

protected:
    void start() override { LVL_Track_Enable(); }

private:
    void LVL_Track_Enable();
};

}  // namespace game
