/*
 * Polls the stored switch every frame, so a change made anywhere shows at the next update without
 * any notification.
 */
#include "game/ui/switch_look.h"

#include "engine/runtime/engine.h"
#include "engine/prefs/pref_store.h"

namespace game {

bool Switch_Look::is_on() const { return engine().prefs().get_int(key) == 0; }

void Switch_Look::update() {
    // Without a key the icon and text keep what they had.
    if (key.empty()) return;
    const bool on = is_on();
    if (auto* icon = Icon.get()) {
        const std::string& want = on ? On_Sprite : Off_Sprite;
        if (icon->sprite != want) icon->sprite = want;
    }
    if (auto* text = State_TXT.get()) text->set_text(on ? On_Text : Off_Text);
}

}  // namespace game
