#pragma once
// A small world for the horse mode's behaviour tests: an engine on a throw-away assets folder
// (with the bomb and effect templates the horse spawns), an in-memory store, a captured log, and
// helpers for a horse with its five clips and for props.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/pref_store.h"
#include "game/game_types.h"
#include "game/horse/horse_anim.h"
#include "tests/engine/scene/scene_fixture.h"

namespace horse_test {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

// A bomb as the scenes carry it: a body, a ball, and the contact behaviour with its effect.
inline constexpr const char* kBombTemplate = R"({
  "name": "SimpleBomb",
  "components": [
    {"type": "RigidBody", "mass": 0.5},
    {"type": "SphereCollider", "radius": 0.2},
    {"type": "BombContact", "explosionTemplate": "explosion"}
  ]
})";
inline constexpr const char* kEffectTemplate = R"({"name": "%", "components": [{"type": "Destroy_Delay"}]})";

class HorseFixture : public ::testing::Test {
protected:
    HorseFixture() : eng(make_config(files)) {}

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

    // A horse object with the five clips (the gait clips loop; jump and kick play once on a layer of
    // their own, as the scenes give them) and a HorseAnim; inactive until the caller activates it.
    engine::GameObject& make_horse(std::string name = "Horse") {
        auto& horse = make(std::move(name));
        horse.set_tag("Player");
        auto& anim = horse.add_component<engine::Animation>();
        auto clip = [](std::string_view name, float length, bool loop, int32_t layer) {
            engine::AnimationClip c;
            c.name = std::string(name);
            c.length = length;
            c.loop = loop;
            c.layer = layer;
            return c;
        };
        anim.clips = {clip(game::HorseAnim::kIdle, 1.0f, true, 0), clip(game::HorseAnim::kWalk, 1.0f, true, 0),
                      clip(game::HorseAnim::kRun, 0.6f, true, 0), clip(game::HorseAnim::kJump, 0.8f, false, 1),
                      clip(game::HorseAnim::kKick, 0.6f, false, 1)};
        anim.clip = std::string(game::HorseAnim::kIdle);
        horse.add_component<game::HorseAnim>();
        return horse;
    }

    void write_bomb_templates() {
        files.tmpl("SimpleBomb", kBombTemplate);
        for (const char* name : {"explosion", "electricShock", "greenLeaves", "orangeLeaves"}) {
            std::string t = kEffectTemplate;
            t.replace(t.find('%'), 1, name);
            files.tmpl(name, t);
        }
    }

    void frames(int n = 1, float dt = kFrameSeconds) {
        for (int i = 0; i < n; ++i) eng.frame(dt);
    }
    void run_seconds(float seconds) { frames(static_cast<int>(seconds / kFrameSeconds + 0.5f)); }

    size_t count_named(std::string_view name) const {
        size_t n = 0;
        eng.for_each_object([&](engine::GameObject& o) {
            if (o.name() == name && !o.is_destroy_pending()) ++n;
        });
        return n;
    }
    std::vector<engine::GameObject*> named(std::string_view name) const {
        std::vector<engine::GameObject*> out;
        eng.for_each_object([&](engine::GameObject& o) {
            if (o.name() == name && !o.is_destroy_pending()) out.push_back(&o);
        });
        return out;
    }
    size_t count_logged(std::string_view line) const {
        const auto& l = log->lines();
        return static_cast<size_t>(std::count(l.begin(), l.end(), std::string(line)));
    }

    test_support::TempAssets files;
    engine::Engine eng;
    std::shared_ptr<engine::MemorySink> log;

private:
    static engine::EngineConfig make_config(const test_support::TempAssets& f) {
        engine::EngineConfig c;
        c.assets_dir = f.dir();
        return c;
    }
};

}  // namespace horse_test
