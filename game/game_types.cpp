/*
 * Gathers the registration functions of the game's areas behind one call and hands each the same
 * global registry.
 */
#include "game/game_types.h"

#include "engine/scene/registry.h"
#include "game/ads/ads_types.h"
#include "game/actors/actor_types.h"
#include "game/audio/sound_types.h"
#include "game/horse/horse_types.h"
#include "game/level/level_types.h"
#include "game/menu/menu_types.h"
#include "game/ui/widget_types.h"

namespace game {

void register_game_types() {
    [[maybe_unused]] auto& r = engine::Registry::global();
    // A new component belongs in its area's function; only a new area needs a line here.
    register_sound_types(r);
    register_level_types(r);
    register_menu_types(r);
    register_widget_types(r);
    register_ads_types(r);
    register_horse_types(r);
    register_actor_types(r);
}

}  // namespace game
