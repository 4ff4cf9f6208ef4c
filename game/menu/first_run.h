#pragma once
// The menu's first-run seeding for a start that skips the menu.
//
// The menu seeds a fresh store when it first runs (level 1 unlocked, the gold, the drift coins,
// truck 1 owned and chosen, the upgrade lines, the spins). A start that opens another scene
// directly (the level or its loading screen) runs the same blocks first, so it finds the values
// the menu would have left: truck 1 on level 1. Each block keeps its own guard key, so on a store
// the menu has seeded this writes nothing.
#include <string_view>

namespace engine {
class Pref_Store;
}

namespace game {

// Call before opening `first_scene` as the first scene of a run.
void prepare_first_scene(engine::Pref_Store& prefs, std::string_view first_scene);

}  // namespace game
