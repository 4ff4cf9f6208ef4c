/*
 * Turns a colour number into a material on the truck's renderer. Both ways in, the stored colour
 * at start and a selection handler, end in repaint, which checks the number, fetches the
 * renderer's material list, swaps slot 0 and hands the list back. A selection is stored before it
 * is painted, so the choice is kept even when repaint gives up.
 */
#include "game/menu/texture_change.h"

#include <utility>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/mesh_renderer.h"
#include "game/progress/keys.h"

namespace game {

namespace {

constexpr int kColourCount = 6;
constexpr int kAlwaysOwnedColour = 1;

// The fold makes one registration per index, shifting from 0-based to 1-based: I = 0 registers
// BT_ColorSelect_1 bound to colour 1.
template <int... I>
void register_selections(engine::TypeInfo<Texture_Change>& t, std::integer_sequence<int, I...>) {
    (t.handler(fmt::format("BT_ColorSelect_{}", I + 1), &Texture_Change::BT_ColorSelect<I + 1>), ...);
}

}  // namespace

void Texture_Change::describe(engine::TypeInfo<Texture_Change>& t) {
    t.field("mats", &Texture_Change::mats).field("Car_Color", &Texture_Change::Car_Color);
    register_selections(t, std::make_integer_sequence<int, kColourCount>{});
}

void Texture_Change::start() { apply_stored(); }

void Texture_Change::apply_stored() {
    const int32_t stored = keys::get(engine().prefs(), keys::CAR_COLOR);
    repaint(stored == 0 ? kAlwaysOwnedColour : stored);
}

void Texture_Change::select(int colour) {
    auto& p = engine().prefs();
    // Ownership flags sit at colour - 1, so colour 4 reads element 3. Colour 1 short-circuits, so
    // its flag is not consulted.
    if (colour != kAlwaysOwnedColour && keys::get(p, keys::CAR_1_COLOR_TEXTURE[colour - 1]) != 1) return;
    keys::set(p, keys::CAR_COLOR, colour);
    repaint(colour);
}

void Texture_Change::repaint(int colour) {
    // Guards the index below: the stored number can be out of range, and Car_Color may hold fewer
    // materials than there are colours.
    if (colour < 1 || colour > static_cast<int>(Car_Color.size())) {
        engine::log_line(fmt::format("Texture_Change: colour {} has no material ({} in Car_Color); not repainted", colour,
                                     Car_Color.size()));
        return;
    }
    auto* renderer = get_component<engine::MeshRenderer>();
    if (!renderer) {
        engine::log_line(fmt::format("Texture_Change: \"{}\" has no mesh renderer; not repainted", object().name()));
        return;
    }
    mats = renderer->materials();
    if (mats.empty()) {
        engine::log_line(fmt::format("Texture_Change: \"{}\" has no material slot; not repainted", object().name()));
        return;
    }
    mats[0] = Car_Color[static_cast<size_t>(colour - 1)];
    renderer->set_materials(mats);
}

}  // namespace game
