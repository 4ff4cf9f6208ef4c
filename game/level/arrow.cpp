/*
 * Looks its target up by tag each frame, so the arrow moves on when the chain shows another
 * checkpoint and holds no pointer to one that has been destroyed.
 */
#include "game/level/arrow.h"

#include <string_view>

#include "engine/runtime/engine.h"

namespace game {

namespace {

constexpr std::string_view kCheckPointTag = "CheckPoint";
constexpr std::string_view kParkPlaceTag = "ParkPlace";

}  // namespace

void Arrow::update() {
    if (!lookat) return;
    auto* checkpoint = engine().find_with_tag(kCheckPointTag);
    auto* park = engine().find_with_tag(kParkPlaceTag);
    auto* target = checkpoint ? checkpoint : park;
    if (target) transform().look_at(target->transform().position());
}

}  // namespace game
