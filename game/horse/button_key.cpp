/*
 * Polls one key each frame and passes its press to the object's own button.
 */
#include "game/horse/button_key.h"

#include "engine/runtime/engine.h"
#include "engine/ui/button.h"

namespace game {

void ButtonKey::update() {
    if (!engine().input().key_pressed(key)) return;
    if (auto* button = get_component<engine::Button>()) button->click();
}

}  // namespace game
