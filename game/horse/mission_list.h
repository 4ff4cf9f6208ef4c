#pragma once
// MissionList: the mission buttons of the intro screen. Choosing mission n (1..20) saves it as
// "Level" (which TypingScene's go button reads) and shows the mission's picture, tint and caption
// in MissionIMG and Caption_TXT; the lists are scene data, entry n - 1 for mission n. When the
// screen opens it shows the saved mission, or the prompt (and the scene's own picture) while none
// is chosen.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/texture.h"
#include "engine/scene/registry.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

namespace game {

class MissionList : public engine::Component {
public:
    engine::ComponentRef<engine::RawImage> MissionIMG;
    engine::ComponentRef<engine::Text> Caption_TXT;
    std::vector<engine::TextureRef> Pictures;
    std::vector<engine::Vec4> Tints;
    std::vector<std::string> Captions;
    std::string Prompt;

    void BT_Mission(int mission);

    static void describe(engine::TypeInfo<MissionList>& t) {
        t.field("MissionIMG", &MissionList::MissionIMG)
            .field("Caption_TXT", &MissionList::Caption_TXT)
            .field("Pictures", &MissionList::Pictures)
            .field("Tints", &MissionList::Tints)
            .field("Captions", &MissionList::Captions)
            .field("Prompt", &MissionList::Prompt)
            .handler("BT_Mission", &MissionList::BT_Mission);
    }

protected:
    void start() override;

private:
    void show(int32_t mission);
};

}  // namespace game
