/*
 * Copies the saved mission number into CurrentLevel each frame and, on the go button, maps that
 * copy to a scene name and loads it. A press before the first update() still sees 0 and so does
 * nothing.
 */
#include "game/horse/typing_scene.h"

#include <string>

#include "engine/runtime/engine.h"
#include "game/progress/keys.h"
#include "game/scene_names.h"

namespace game {

// Missions count from 1 and the table from 0, so mission 1 reads index 0 and mission 20 index 19.
// The range test must come first: mission 0 would otherwise wrap to a huge size_t index.
std::string_view TypingScene::scene_for(int32_t mission) {
    if (mission < 1 || mission > kMissionCount) return {};
    return scenes::kMissions[static_cast<size_t>(mission - 1)];
}

void TypingScene::update() { CurrentLevel = keys::get(engine().prefs(), keys::Level); }

void TypingScene::goClick() {
    const std::string_view scene = scene_for(CurrentLevel);
    if (!scene.empty()) engine().load_scene(std::string(scene));
}

// CurrentLevel is not registered, since update() overwrites it from the store each frame.
void TypingScene::describe(engine::TypeInfo<TypingScene>& t) {
    t.field("MissionIMG", &TypingScene::MissionIMG)
        .field("Barrel", &TypingScene::Barrel)
        .field("Box", &TypingScene::Box)
        .field("BrickWall", &TypingScene::BrickWall)
        .field("CharacterGroup", &TypingScene::CharacterGroup)
        .field("Character", &TypingScene::Character)
        .field("Container", &TypingScene::Container)
        .field("Container_2", &TypingScene::Container_2)
        .field("FoodBar", &TypingScene::FoodBar)
        .field("GasTank", &TypingScene::GasTank)
        .field("Hydrant", &TypingScene::Hydrant)
        .field("MetalFence", &TypingScene::MetalFence)
        .field("Sign_Bord", &TypingScene::Sign_Bord)
        .field("Umrella", &TypingScene::Umrella)
        .field("WoodFence", &TypingScene::WoodFence)
        .field("WoodFence_1", &TypingScene::WoodFence_1)
        .handler("goClick", &TypingScene::goClick);
}

}  // namespace game
