#pragma once
// A small world for the actor components: an engine with the game's types, a captured log and
// helpers that build objects inactive, so that fields are wired before creation (as a scene does).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animation.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "game/game_types.h"

namespace actor_test {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

class ActorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game::register_game_types();
        log = std::make_shared<engine::MemorySink>();
        engine::Log::global().add_sink(log);
    }
    void TearDown() override { engine::Log::global().remove_sink(log.get()); }

    engine::GameObject& make(std::string name, engine::Vec3 position = engine::Vec3(0.0f),
                             engine::GameObject* parent = nullptr) {
        auto& o = eng.create_object(std::move(name), parent);
        o.set_active(false);
        o.transform().set_position(position);
        return o;
    }

    // An animation holding looping clips of these names, none playing by itself.
    engine::Animation& clips(engine::GameObject& o, std::initializer_list<const char*> names) {
        auto& a = o.add_component<engine::Animation>();
        for (const char* n : names) a.clips.push_back({n, 1.0f, true, 0, {}});
        a.play_automatically = false;
        return a;
    }

    void frames(int n = 1, float dt = kFrameSeconds) {
        for (int i = 0; i < n; ++i) eng.frame(dt);
    }
    // Whole frames covering `seconds` of game time at the fixture's frame rate.
    void run_seconds(float seconds) { frames(static_cast<int>(seconds / kFrameSeconds + 0.5f)); }

    size_t count_logged(std::string_view part) const {
        const auto& l = log->lines();
        return static_cast<size_t>(
            std::count_if(l.begin(), l.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; }));
    }

    engine::Engine eng;
    std::shared_ptr<engine::MemorySink> log;
};

}  // namespace actor_test
