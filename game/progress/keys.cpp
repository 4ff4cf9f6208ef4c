/*
 * Forwards typed keys to the preference store, with the key's type choosing between the integer
 * and the float call.
 */
#include "game/progress/keys.h"

#include <fmt/format.h>

#include "engine/prefs/pref_store.h"

namespace game::keys {

// Truck 3 gives the same text as the constant NEW_TRUCK_3_BUY, so both reach one entry.
std::string truck_buy_key(int32_t truck) { return fmt::format("NEW_TRUCK_{}_BUY", truck); }

int32_t get(const engine::Pref_Store& store, IntKey key) { return store.get_int(key); }
float get(const engine::Pref_Store& store, FloatKey key) { return store.get_float(key); }
void set(engine::Pref_Store& store, IntKey key, int32_t value) { store.set_int(key, value); }
void set(engine::Pref_Store& store, FloatKey key, float value) { store.set_float(key, value); }
int32_t add(engine::Pref_Store& store, IntKey key, int32_t delta) { return store.add_int(key, delta); }

}  // namespace game::keys
