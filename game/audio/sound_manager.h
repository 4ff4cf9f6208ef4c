#pragma once
// Sound_Manager: the game's one audio component, on the scene object "SOUND".
//
// Every scene carries a "SOUND" object first in its order; the first manager created keeps its
// object across scene loads and becomes its engine's `instance`, later copies destroy their own object at
// creation. Callers look the object up by name each time and skip the sound when it is absent;
// nobody keeps a reference across frames.
//
// Music follows the store's "MUSIC" switch (menu music 0.7, level music 0.3, 0 for off); every
// one-shot follows "SOUND" (0 plays, anything else is silent). The manager also pays the
// free-spin reward of a finished rewarded video and counts its cool-down "ENABLE_TIME" down
// once per second of scaled game time, because it is the one object alive in every scene.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"
#include "game/run_state.h"

namespace game {

class Sound_Manager : public engine::Component {
public:
    using SourceRef = engine::ComponentRef<engine::AudioSource>;

    SourceRef BG_Sound;       // menu music; expected to loop from creation, only its volume changes
    SourceRef BT_Sound;       // button click
    SourceRef BT_Sound_2;     // alert or dialog opening
    SourceRef BT_Buy_Sound;
    SourceRef BT_SpinWheel;
    SourceRef LVL_Complete;
    SourceRef GAME_OVER;
    SourceRef Clock;
    // The engine's surviving manager; null until the first one is created, and again once it is gone.
    static Sound_Manager* instance(engine::Engine& e) { return live_instance<Sound_Manager>(e); }
    SourceRef Playarea_BG;                         // level music; its clip is drawn from Playarea_Clip
    std::vector<engine::AudioClipRef> Playarea_Clip;
    SourceRef Horn_S;
    SourceRef POINT_Collect_S;

    // Music.
    void BG_Play();
    void BG_Stop();
    void PlayareaBG_Sound();

    // One-shots: each restarts its source from the beginning when "SOUND" reads 0.
    void BT_CLICK_Sound();
    void Alert_Open_Sound();
    void BT_BUY_CLICK_Sound();
    void BT_Spin_CLICK_Sound();
    void LVL_Complete_Sound();
    void GameOver_Sound();
    void PointCollect_Sound();
    void Horn_Sound();
    void ClockAlert_Sound();

    static void describe(engine::TypeInfo<Sound_Manager>& t);

protected:
    void on_create() override;
    void start() override;
    void update() override;
    void on_destroy() override;

private:
    // One tick per second of scaled game time until "ENABLE_TIME" has reached 0.
    engine::Routine Enable_Delay();
    void play_one_shot(const SourceRef& source);

    // The running cool-down; a second reward restarts it instead of adding a second chain.
    engine::RoutineId enable_delay_ = 0;
};

}  // namespace game
