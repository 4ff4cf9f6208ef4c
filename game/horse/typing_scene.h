#pragma once
// TypingScene: the mission intro screen. It reads the saved mission number "Level" every frame;
// its go button (goClick) loads the horse scene of missions 1 to 20 and does nothing for any
// other number (a never-written key reads 0). The pictures are scene data: the intro shows what
// the scene (or the mission list) puts into MissionIMG.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/render/texture.h"
#include "engine/scene/registry.h"
#include "engine/ui/raw_image.h"
#include "game/scene_names.h"

namespace game {

class TypingScene : public engine::Component {
public:
    static constexpr int32_t kMissionCount = scenes::kMissionCount;

    engine::ComponentRef<engine::RawImage> MissionIMG;
    engine::TextureRef Barrel, Box, BrickWall, CharacterGroup, Character, Container, Container_2, FoodBar, GasTank,
        Hydrant, MetalFence, Sign_Bord, Umrella, WoodFence, WoodFence_1;

    // The scene of a mission, or empty outside 1..20.
    static std::string_view scene_for(int32_t mission);

    void goClick();

    int32_t current_level() const { return CurrentLevel; }

    static void describe(engine::TypeInfo<TypingScene>& t);

protected:
    void update() override;

private:
    int32_t CurrentLevel = 0;
};

}  // namespace game
