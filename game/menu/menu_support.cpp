/*
 * Looks the sound manager up by object name for each menu sound, holding no pointer between calls,
 * and remembers reported faults as bits.
 */
#include "game/menu/menu_support.h"

#include "engine/core/log.h"
#include "game/audio/sound_manager.h"

namespace game::menu {

void play_menu_sound(engine::Engine& e, SoundOp op) {
    auto* obj = e.find(kSoundObjectName);
    if (!obj) return;
    if (auto* sound = obj->get_component<Sound_Manager>()) (sound->*op)();
}

void click_sound(engine::Engine& e) { play_menu_sound(e, &Sound_Manager::BT_CLICK_Sound); }
void alert_sound(engine::Engine& e) { play_menu_sound(e, &Sound_Manager::Alert_Open_Sound); }
void buy_sound(engine::Engine& e) { play_menu_sound(e, &Sound_Manager::BT_BUY_CLICK_Sound); }

bool FaultLatch::first(unsigned bit) {
    // Bit 3 gives mask 8. `bit` must be below the width of unsigned, since a larger shift is
    // undefined.
    const unsigned mask = 1u << bit;
    if (seen_ & mask) return false;
    seen_ |= mask;
    return true;
}

}  // namespace game::menu
