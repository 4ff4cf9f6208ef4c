#include "game/horse/mission_list.h"

#include "engine/core/engine.h"
#include "game/horse/typing_scene.h"
#include "game/progress/keys.h"

namespace game {

void MissionList::start() { show(keys::get(engine().prefs(), keys::Level)); }

void MissionList::BT_Mission(int mission) {
    if (mission < 1 || mission > TypingScene::kMissionCount) return;
    keys::set(engine().prefs(), keys::Level, mission);
    show(mission);
}

void MissionList::show(int32_t mission) {
    const bool chosen = mission >= 1 && mission <= TypingScene::kMissionCount;
    const size_t i = chosen ? static_cast<size_t>(mission - 1) : 0;
    if (auto* caption = Caption_TXT.get()) caption->set_text(chosen && i < Captions.size() ? Captions[i] : Prompt);
    if (auto* picture = MissionIMG.get()) {
        picture->texture = chosen && i < Pictures.size() ? Pictures[i] : engine::TextureRef{};
        picture->color = chosen && i < Tints.size() ? Tints[i] : engine::Vec4(1.0f);
    }
}

}  // namespace game
