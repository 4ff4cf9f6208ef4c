/*
 * On each entry, copies this point's world pose onto the one reset marker, so the latest entry
 * wins.
 */
#include "game/level/reset_last_point.h"

#include <string_view>

#include "engine/runtime/engine.h"
#include "game/level/level_table.h"

namespace game {

void RESET_LAST_POINT::on_trigger_enter(engine::Collider&) {
    Col_Enter = true;
    // If the lookup gives null, only Col_Enter changes.
    if (auto* marker = engine().find(levels::kResetMarker)) {
        marker->transform().set_position(transform().position());
        marker->transform().set_rotation(transform().rotation());
    }
}

}  // namespace game
