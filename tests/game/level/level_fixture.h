#pragma once
// A small world for the level components' behaviour tests: an engine on a throw-away assets
// folder with an in-memory store, a captured log, its own shared state of the level, and helpers
// to build objects whose fields are wired before they are first activated (as a scene file does).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/registry.h"
#include "game/audio/sound_manager.h"
#include "game/game_types.h"
#include "game/level/checkpoint_plus.h"
#include "game/level/play_area.h"
#include "tests/engine/scene/scene_fixture.h"

namespace level_test {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

// Frames of kFrameSeconds that make up `seconds` of game time, plus one for the wait to be seen.
inline int frames_for(float seconds) { return static_cast<int>(seconds / kFrameSeconds) + 2; }

class LevelFixture : public ::testing::Test {
protected:
    LevelFixture() : eng(make_config(files)) {}

    void SetUp() override {
        game::register_game_types();
        log = std::make_shared<engine::MemorySink>();
        engine::Log::global().add_sink(log);
    }
    void TearDown() override { engine::Log::global().remove_sink(log.get()); }

    // Inactive, so that fields can be wired before creation; activate with set_active(true).
    engine::GameObject& make(std::string name, engine::GameObject* parent = nullptr) {
        auto& o = eng.create_object(std::move(name), parent);
        o.set_active(false);
        return o;
    }

    void frames(int n = 1, float dt = kFrameSeconds) {
        for (int i = 0; i < n; ++i) eng.frame(dt);
    }
    void run_seconds(float seconds) { frames(frames_for(seconds)); }

    // A "SOUND" object whose manager has a source on every field (each on its own child).
    game::Sound_Manager& make_sound(engine::GameObject* parent = nullptr) {
        auto& root = make("SOUND", parent);
        auto& sound = root.add_component<game::Sound_Manager>();
        auto source = [&](const char* name) {
            auto& child = eng.create_object(name, &root);
            auto& s = child.add_component<engine::AudioSource>();
            s.clip = clip;
            return s.handle<engine::AudioSource>();
        };
        sound.BG_Sound = source("BG_Sound");
        sound.BT_Sound = source("BT_Sound");
        sound.BT_Sound_2 = source("BT_Sound_2");
        sound.BT_Buy_Sound = source("BT_Buy_Sound");
        sound.BT_SpinWheel = source("BT_SpinWheel");
        sound.LVL_Complete = source("LVL_Complete");
        sound.GAME_OVER = source("GAME_OVER");
        sound.Clock = source("Clock");
        sound.Playarea_BG = source("Playarea_BG");
        sound.Horn_S = source("Horn_S");
        sound.POINT_Collect_S = source("POINT_Collect_S");
        return sound;
    }

    engine::Pref_Store& prefs() { return eng.prefs(); }
    int32_t get(std::string_view key) { return prefs().get_int(key); }

    bool logged(std::string_view part) const {
        const auto& l = log->lines();
        return std::any_of(l.begin(), l.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
    }
    size_t count_logged(std::string_view line) const {
        const auto& l = log->lines();
        return static_cast<size_t>(std::count(l.begin(), l.end(), std::string(line)));
    }

    test_support::TempAssets files;
    engine::Engine eng;
    std::shared_ptr<engine::MemorySink> log;
    // A clip long enough that a one-shot is still playing when a test looks.
    engine::AudioClipRef clip = make_clip("tone", 10.0);

    static engine::AudioClipRef make_clip(std::string name, double seconds) {
        auto c = std::make_shared<engine::AudioClip>();
        c->name = std::move(name);
        c->sample_rate = 8000;
        c->channels = 1;
        c->samples.assign(static_cast<size_t>(seconds * c->sample_rate), 0);
        return c;
    }

private:
    static engine::EngineConfig make_config(const test_support::TempAssets& f) {
        engine::EngineConfig c;
        c.assets_dir = f.dir();
        return c;
    }
};

}  // namespace level_test
