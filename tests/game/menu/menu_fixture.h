#pragma once
// A small world for the menu's behaviour tests: an engine with an in-memory store, a captured
// log and helpers to build objects whose fields are wired before they are first activated (as
// a scene file does).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/game_types.h"
#include "tests/engine/scene/scene_fixture.h"

namespace menu_test {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

class MenuFixture : public ::testing::Test {
protected:
    MenuFixture() : eng(make_config(files)) {}

    void SetUp() override {
        game::register_game_types();
        log = std::make_shared<engine::MemorySink>();
        engine::Log::global().add_sink(log);
        // The scene the menu's play buttons go to; its content does not matter here.
        files.scene("Loading", R"({"objects": []})");
    }
    void TearDown() override { engine::Log::global().remove_sink(log.get()); }

    // Objects start inactive so that fields can be wired before creation; call show() after.
    engine::GameObject& make(std::string name, engine::GameObject* parent = nullptr) {
        auto& o = eng.create_object(std::move(name), parent);
        o.set_active(false);
        return o;
    }
    engine::GameObject& make_active(std::string name, engine::GameObject* parent = nullptr) {
        return eng.create_object(std::move(name), parent);
    }

    void frames(int n = 1, float dt = kFrameSeconds) {
        for (int i = 0; i < n; ++i) eng.frame(dt);
    }

    engine::Pref_Store& prefs() { return eng.prefs(); }
    int32_t get(std::string_view key) { return prefs().get_int(key); }
    float get_f(std::string_view key) { return prefs().get_float(key); }

    bool logged(std::string_view part) const {
        const auto& l = log->lines();
        return std::any_of(l.begin(), l.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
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

}  // namespace menu_test
