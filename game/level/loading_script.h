#pragma once
// Loading_Script: the loading screen's one component. It loads "PlayArea" in the background with
// activation held, and meanwhile counts a progress bar from 0 to 99, one step per frame (a wait
// of 0.003 s of scaled game time). At 99 it allows the activation: the level replaces the loading
// screen then, or as soon as the engine has finished loading it. The bar shows the counter, not
// the engine's loading progress. A level that fails to load is reported on the screen and the
// menu comes back.
#include <memory>

#include "engine/core/component.h"
#include "engine/runtime/engine.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/level/hud_text.h"

namespace game {

class Loading_Script : public engine::Component {
public:
    engine::ComponentRef<engine::Image> Fill_Bar;  // filled image, fill amount 0 to 1
    engine::ComponentRef<engine::Text> Count_TXT;

    static void describe(engine::TypeInfo<Loading_Script>& t);

protected:
    void start() override;
    void update() override;

private:
    engine::Routine LoadNewScene();
    engine::Routine BackToMenu();
    void show_count();

    std::shared_ptr<engine::AsyncSceneLoad> async;
    float counter = 0.0f;  // shown progress, percent
    bool load_failed_ = false;
    HudBuffer count_text_{};
};

}  // namespace game
