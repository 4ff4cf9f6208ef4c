// Level_Manager: the level's track, and for levels 1 to 10 the time, coin draw and sky.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "game/level/level_manager.h"
#include "game/level/play_area.h"
#include "game/progress/keys.h"
#include "tests/game/level/level_fixture.h"

using namespace game;
using level_test::LevelFixture;

namespace {

// Builds a level root with 15 tracks and two skies, activates it with a chosen level number, and
// checks what Level_Manager switched on or wrote. The level number travels through the preference
// store, and the results come back through the track objects, the engine's render settings and the
// shared PlayArea state. Values planted in that state before a build show which fields the manager
// leaves alone.
constexpr int kLevels = 15;

class LevelManagerTest : public LevelFixture {
protected:
    // The skies are compared by reference, so both must be the very objects handed to the manager.
    engine::MaterialRef odd_sky = material("Sky_Odd");
    engine::MaterialRef even_sky = material("Sky_Even");

    static engine::MaterialRef material(const char* name) {
        auto m = std::make_shared<engine::Material>();
        m->name = name;
        return m;
    }

    struct World {
        engine::ObjectHandle root;
        std::vector<engine::ObjectHandle> tracks;
    };
    // Stores the level number before activation, because the manager reads it when it starts.
    // skies below 2 shortens the sky list, and empty_track is the zero-based slot to leave unset,
    // with -1 for none.
    World build(int level, size_t skies = 2, int empty_track = -1) {
        prefs().set_int(keys::LVL_NO, level);
        World w;
        auto& root = make("Level");
        w.root = root.handle();
        auto& lm = root.add_component<Level_Manager>();
        for (int i = 0; i < kLevels; ++i) {
            auto& t = eng.create_object("Track", &root);
            t.set_active(false);
            w.tracks.push_back(t.handle());
            // The empty handle still takes its slot, so the tracks behind it keep their indexes.
            lm.Lvl_Track.push_back(i == empty_track ? engine::ObjectHandle() : t.handle());
        }
        lm.Sky = {odd_sky, even_sky};
        lm.Sky.resize(skies);
        root.set_active(true);
        frames();
        return w;
    }
    void clear(World& w) {
        eng.destroy(*w.root.get());
        frames();
    }
};

// The clock is the level controller's alone: whichever of the two runs first, the layout selector
// leaves it as it was.
TEST_F(LevelManagerTest, LevelsOneToTenGetTheirCoinRangeAndSkyAndKeepTheClock) {
    struct Row {
        int32_t low, high;
    };
    // The upper bound is exclusive: level 1 may draw 250 to 299 but not 300.
    const Row rows[10] = {{250, 300},  {370, 420},  {450, 530},   {550, 620},   {650, 750},
                          {800, 920},  {925, 1050}, {1100, 1300}, {1320, 1500}, {1500, 1800}};
    for (int level = 1; level <= 10; ++level) {
        const Row& r = rows[level - 1];
        PlayArea::state(eng).timeLeft = 77.0f;
        World w = build(level);
        EXPECT_FLOAT_EQ(PlayArea::state(eng).timeLeft, 77.0f) << level;
        EXPECT_GE(PlayArea::state(eng).LVL_Coin, r.low) << level;
        EXPECT_LT(PlayArea::state(eng).LVL_Coin, r.high) << level;
        // Skies alternate from the first entry: level 1 takes index 0, level 2 index 1, level 3
        // index 0 again.
        EXPECT_EQ(eng.render_settings().sky(), level % 2 == 1 ? odd_sky : even_sky) << level;
        for (int i = 0; i < kLevels; ++i) EXPECT_EQ(w.tracks[i]->active_self(), i == level - 1) << level;
        clear(w);
    }
}

TEST_F(LevelManagerTest, LaterLevelsGetOnlyTheirTrack) {
    // Sky, clock and coins are planted beforehand, so an unwanted write by level 12 would show.
    eng.render_settings().set_sky(odd_sky);
    PlayArea::state(eng).timeLeft = 12.0f;
    PlayArea::state(eng).LVL_Coin = 34;
    World w = build(12);
    EXPECT_TRUE(w.tracks[11]->active_self());
    EXPECT_FLOAT_EQ(PlayArea::state(eng).timeLeft, 12.0f);
    EXPECT_EQ(PlayArea::state(eng).LVL_Coin, 34);
    EXPECT_EQ(eng.render_settings().sky(), odd_sky);
}

TEST_F(LevelManagerTest, AnEmptyTrackEntryIsSkippedAndTheRestRuns) {
    // Level 4 uses track index 3, which is the slot left empty here; coins and sky must still be
    // set.
    World w = build(4, 2, 3);
    for (auto& t : w.tracks) EXPECT_FALSE(t->active_self());
    EXPECT_GE(PlayArea::state(eng).LVL_Coin, 550);
    EXPECT_EQ(eng.render_settings().sky(), even_sky);
}

TEST_F(LevelManagerTest, OutOfRangeLevelOrMissingSkyLogsAndSkipsThatStep) {
    PlayArea::state(eng).timeLeft = 5.0f;
    World none = build(0);
    EXPECT_TRUE(logged("no track entry for LVL_NO 0"));
    EXPECT_FLOAT_EQ(PlayArea::state(eng).timeLeft, 5.0f);
    clear(none);

    eng.render_settings().set_sky(nullptr);
    // Level 6 wants sky index 1, but the list holds one entry. The track and the coins still come
    // through, and the sky stays at the null set above.
    World w = build(6, 1);
    EXPECT_TRUE(w.tracks[5]->active_self());
    EXPECT_GE(PlayArea::state(eng).LVL_Coin, 800);
    EXPECT_EQ(eng.render_settings().sky(), nullptr);
    EXPECT_TRUE(logged("no sky material 1 for LVL_NO 6"));
}

}  // namespace
