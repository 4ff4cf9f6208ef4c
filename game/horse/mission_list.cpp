/*
 * Keeps the saved mission number and the intro picture in step: a button press stores the number
 * and then calls the same show() that start() uses for the stored one.
 */
#include "game/horse/mission_list.h"

#include "engine/runtime/engine.h"
#include "game/horse/typing_scene.h"
#include "game/progress/keys.h"

namespace game {

void MissionList::start() { show(keys::get(engine().prefs(), keys::Level)); }

void MissionList::BT_Mission(int mission) {
    // Rejected before the write, so a bad button argument leaves the saved mission and the screen
    // as they were.
    if (mission < 1 || mission > TypingScene::kMissionCount) return;
    keys::set(engine().prefs(), keys::Level, mission);
    show(mission);
}

void MissionList::show(int32_t mission) {
    const bool chosen = mission >= 1 && mission <= TypingScene::kMissionCount;
    const size_t i = chosen ? static_cast<size_t>(mission - 1) : 0;
    if (auto* caption = Caption_TXT.get()) caption->set_text(chosen && i < Captions.size() ? Captions[i] : Prompt);
    // Until a mission is chosen the picture stays as the scene drew it.
    auto* picture = MissionIMG.get();
    if (!chosen || !picture) return;
    // A list too short for this mission leaves the picture or tint already showing; the caption
    // falls back to Prompt instead.
    if (i < Pictures.size()) picture->texture = Pictures[i];
    if (i < Tints.size()) picture->color = Tints[i];
}

}  // namespace game
