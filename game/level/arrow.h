#pragma once
// Arrow: the direction arrow. Every frame while `lookat` is set it turns its forward axis toward
// the active checkpoint, else toward the level's parking place, else stays as it is.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class Arrow : public engine::Component {
public:
    bool lookat = true;

    static void describe(engine::TypeInfo<Arrow>& t) { t.field("lookat", &Arrow::lookat); }

protected:
    void update() override;
};

}  // namespace game
