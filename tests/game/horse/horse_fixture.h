#pragma once
// A small world for the horse mode's behaviour tests: the level tests' world (an engine on a
// throw-away assets folder, an in-memory store, a captured log) with the bomb and effect
// templates the horse spawns, a horse with its five clips, and look-ups by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/pref_store.h"
#include "game/game_types.h"
#include "game/horse/horse_anim.h"
#include "tests/game/level/level_fixture.h"

namespace horse_test {

using level_test::kFrameSeconds;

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

class HorseFixture : public level_test::LevelFixture {
protected:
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

    // Exactly `seconds` of frames (rounded), for checks close to a timer's end.
    void run_seconds(float seconds) { frames(static_cast<int>(seconds / kFrameSeconds + 0.5f)); }

    std::vector<engine::GameObject*> named(std::string_view name) const {
        std::vector<engine::GameObject*> out;
        eng.for_each_object([&](engine::GameObject& o) {
            if (o.name() == name && !o.is_destroy_pending()) out.push_back(&o);
        });
        return out;
    }
    size_t count_named(std::string_view name) const { return named(name).size(); }
};

}  // namespace horse_test
