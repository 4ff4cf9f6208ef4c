// The pedestrians of the real level scene: they stand on the ground as placed, so one that stands
// still is unmoved at the first stuck check and is put back then, 10 s in (a figure that settled
// after its start would count as moved and be put back only at the second check, 20 s in).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/actors/player_movement.h"
#include "game/game_types.h"
#include "game/progress/keys.h"

using namespace engine;
namespace keys = game::keys;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class LevelPedestrians : public ::testing::Test {
protected:
    void SetUp() override {
        game::register_game_types();
        Log::global().add_sink(log);
    }
    void TearDown() override { Log::global().remove_sink(log.get()); }

    static bool under(const GameObject& o, const GameObject& root) {
        for (const GameObject* p = o.transform().parent(); p; p = p->transform().parent())
            if (p == &root) return true;
        return false;
    }

    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
    Engine eng;
};

TEST_F(LevelPedestrians, OneStandingStillIsPutBackAtTheFirstStuckCheck) {
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto& p = eng.prefs();
        p.set_int(keys::DEFAULT_VALUES1, 100);
        p.set_int(keys::SELECTED_TRUCK, 1);
        p.set_int(keys::LVL_NO, level);
        p.set_int(keys::MODE_TYPE, 2);
        ASSERT_TRUE(eng.load_scene_now("PlayArea")) << (log->lines().empty() ? "" : log->lines().back());

        // The level's track is still hidden: its pedestrians have not run yet.
        char track[32];
        std::snprintf(track, sizeof track, "TRACKS/LVL_%02d", level);
        const GameObject* root = eng.find_path(track);
        ASSERT_NE(root, nullptr) << track;
        std::vector<game::PlayerMovement*> all;
        eng.find_all(all);
        std::vector<game::PlayerMovement*> standing;
        for (auto* m : all) {
            if (!under(m->object(), *root)) continue;  // another level's
            m->Walk = false;
            m->curentObj = 1;  // a reset sets it back to 0
            standing.push_back(m);
        }
        ASSERT_FALSE(standing.empty());
        eng.frame(kFrame);
        std::vector<float> start_y;
        for (auto* m : standing) start_y.push_back(m->transform().position().y);

        for (int i = 0; i < static_cast<int>(9.5f / kFrame); ++i) eng.frame(kFrame);
        for (size_t i = 0; i < standing.size(); ++i) {
            EXPECT_EQ(standing[i]->curentObj, 1) << standing[i]->object().name() << ": put back before 10 s";
            EXPECT_NEAR(standing[i]->transform().position().y, start_y[i], 1e-5f) << standing[i]->object().name();
        }
        for (int i = 0; i < static_cast<int>(1.0f / kFrame); ++i) eng.frame(kFrame);
        for (auto* m : standing) EXPECT_EQ(m->curentObj, 0) << m->object().name() << ": not put back at 10 s";
    }
}

}  // namespace
