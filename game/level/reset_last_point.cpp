#include "game/level/reset_last_point.h"

#include <string_view>

#include "engine/runtime/engine.h"

namespace game {

namespace {

constexpr std::string_view kResetMarker = "CAR_RESET_POS";

}  // namespace

void RESET_LAST_POINT::on_trigger_enter(engine::Collider&) {
    Col_Enter = true;
    if (auto* marker = engine().find(kResetMarker)) {
        marker->transform().set_position(transform().position());
        marker->transform().set_rotation(transform().rotation());
    }
}

}  // namespace game
