#pragma once
// Every key and game-pad button a player has, by the name scripts use, and what pressing one
// does. The window turns its devices' events into these; a script presses the same ones, so a
// script can reach every screen a player can.
//
// Most stand for an engine key (the keyboard's and the pad's own go through one KeyRouter, so a
// key held on both goes down once). Beyond those: F3 shows the physics shapes, F9 the advert test
// panel. While a full-screen advert is up it takes the keys: the back key (Escape, the device's
// back, the pad's B and Back) closes it, F9 still works, every other press is dropped (letting
// go still reaches the game).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.h"
#include "launch/key_router.h"

namespace engine {
class Engine;
}
namespace sdk::test {
class TestAdverts;
}

namespace launch {

enum class PlayerKey : uint8_t {
    Escape, Back, Up, Down, Left, Right, W, A, S, D, Space, Shift, K, B, C, F3, F9,
    PadA, PadB, PadX, PadY, PadBack, PadLeftShoulder, PadRightShoulder, PadUp, PadDown, PadLeft, PadRight,
    Count
};

struct PlayerKeyInfo {
    PlayerKey key;
    std::string_view name;               // as scripts write it
    std::optional<engine::Key> engine_key;  // none: the front end's own (F3, F9)
    KeyRouter::Source source;
};

// The pad: the D-pad steers and drives like the arrow keys, A is Space (the brake), B and Back
// are the back key; for the horse the right shoulder runs (Shift), X kicks (K), Y throws a bomb
// (B) and the left shoulder swaps horses (C). "back" is the device's own back key.
inline constexpr std::array<PlayerKeyInfo, static_cast<size_t>(PlayerKey::Count)> kPlayerKeys = {{
    {PlayerKey::Escape, "escape", engine::Key::Back, KeyRouter::Keyboard},
    {PlayerKey::Back, "back", engine::Key::Back, KeyRouter::Keyboard},
    {PlayerKey::Up, "up", engine::Key::Up, KeyRouter::Keyboard},
    {PlayerKey::Down, "down", engine::Key::Down, KeyRouter::Keyboard},
    {PlayerKey::Left, "left", engine::Key::Left, KeyRouter::Keyboard},
    {PlayerKey::Right, "right", engine::Key::Right, KeyRouter::Keyboard},
    {PlayerKey::W, "w", engine::Key::W, KeyRouter::Keyboard},
    {PlayerKey::A, "a", engine::Key::A, KeyRouter::Keyboard},
    {PlayerKey::S, "s", engine::Key::S, KeyRouter::Keyboard},
    {PlayerKey::D, "d", engine::Key::D, KeyRouter::Keyboard},
    {PlayerKey::Space, "space", engine::Key::Space, KeyRouter::Keyboard},
    {PlayerKey::Shift, "shift", engine::Key::Shift, KeyRouter::Keyboard},
    {PlayerKey::K, "k", engine::Key::K, KeyRouter::Keyboard},
    {PlayerKey::B, "b", engine::Key::B, KeyRouter::Keyboard},
    {PlayerKey::C, "c", engine::Key::C, KeyRouter::Keyboard},
    {PlayerKey::F3, "f3", std::nullopt, KeyRouter::Keyboard},
    {PlayerKey::F9, "f9", std::nullopt, KeyRouter::Keyboard},
    {PlayerKey::PadA, "pad-a", engine::Key::Space, KeyRouter::PadButton},
    {PlayerKey::PadB, "pad-b", engine::Key::Back, KeyRouter::PadButton},
    {PlayerKey::PadX, "pad-x", engine::Key::K, KeyRouter::PadButton},
    {PlayerKey::PadY, "pad-y", engine::Key::B, KeyRouter::PadButton},
    {PlayerKey::PadBack, "pad-back", engine::Key::Back, KeyRouter::PadButton},
    {PlayerKey::PadLeftShoulder, "pad-left-shoulder", engine::Key::C, KeyRouter::PadButton},
    {PlayerKey::PadRightShoulder, "pad-right-shoulder", engine::Key::Shift, KeyRouter::PadButton},
    {PlayerKey::PadUp, "pad-up", engine::Key::Up, KeyRouter::PadButton},
    {PlayerKey::PadDown, "pad-down", engine::Key::Down, KeyRouter::PadButton},
    {PlayerKey::PadLeft, "pad-left", engine::Key::Left, KeyRouter::PadButton},
    {PlayerKey::PadRight, "pad-right", engine::Key::Right, KeyRouter::PadButton},
}};

std::optional<PlayerKey> player_key_named(std::string_view name);
// The names, in the table's order.
std::vector<std::string> player_key_names();

// One engine's player keys. Main thread.
class PlayerKeys {
public:
    PlayerKeys(engine::Engine& engine, sdk::test::TestAdverts& ads) : engine_(engine), ads_(ads) {}

    // A key or button went down or up.
    void set(PlayerKey k, bool down);
    // The devices' merged keys, for the front end's sticks and triggers and for letting go of
    // everything when an advert comes up.
    KeyRouter& router() { return router_; }
    // Whether a full-screen advert takes the player's input now.
    bool advert_up() const;

private:
    engine::Engine& engine_;
    sdk::test::TestAdverts& ads_;
    KeyRouter router_;
};

}  // namespace launch
