/*
 * Finds a key by its script name and routes its changes to the test panel, the top advert, the
 * debug drawing or the engine's input. The order of checks in PlayerKeys::set carries the rules:
 * F9 comes before the advert check and F3 after it, so only F9 keeps its own action behind an
 * advert.
 */
#include "launch/player_keys.h"

#include "engine/runtime/engine.h"
#include "engine/render/render_settings.h"
#include "sdk/test_ads/test_adverts.h"

namespace launch {

namespace {

// The game's advert test panel (a scene object), which F9 shows and hides.
constexpr const char* kAdTestPanel = "AD_Test_Panel";

// Runs at compile time: set() indexes the table by enum value, so two swapped rows would make one
// key act as the other.
constexpr bool table_in_enum_order() {
    for (size_t i = 0; i < kPlayerKeys.size(); ++i)
        if (static_cast<size_t>(kPlayerKeys[i].key) != i) return false;
    return true;
}
static_assert(table_in_enum_order(), "kPlayerKeys is indexed by PlayerKey");

}  // namespace

// The match is exact: "pad-a" is found, "Pad-A" is not.
std::optional<PlayerKey> player_key_named(std::string_view name) {
    for (const PlayerKeyInfo& k : kPlayerKeys)
        if (k.name == name) return k.key;
    return std::nullopt;
}

std::vector<std::string> player_key_names() {
    std::vector<std::string> names;
    for (const PlayerKeyInfo& k : kPlayerKeys) names.emplace_back(k.name);
    return names;
}

bool PlayerKeys::advert_up() const { return !ads_.full_screen().empty(); }

void PlayerKeys::set(PlayerKey k, bool down) {
    const PlayerKeyInfo& info = kPlayerKeys[static_cast<size_t>(k)];
    if (k == PlayerKey::F9) {
        if (!down) return;
        if (auto* panel = engine_.find(kAdTestPanel)) panel->set_active(!panel->active_self());
        return;
    }
    // Letting go still reaches the game, so no key stays held behind an advert.
    if (down && advert_up()) {
        // Tests the mapped key, not the PlayerKey, so pad-b closes the advert just as escape does.
        if (info.engine_key == engine::Key::Back) ads_.close_top_by_player();
        return;
    }
    if (k == PlayerKey::F3) {
        if (down) engine_.render_settings().set_debug_drawing(!engine_.render_settings().debug_drawing());
        return;
    }
    if (info.engine_key) router_.set(engine_.input(), *info.engine_key, info.source, down);
}

}  // namespace launch
