#pragma once
// Registers the menu scene's component types (main menu, truck selection, upgrade shop, paint,
// fortune wheel, progress labels). Idempotent.
namespace engine {
class Registry;
}

namespace game {

void register_menu_types(engine::Registry& r);

}  // namespace game
