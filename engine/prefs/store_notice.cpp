/*
 * Prefixes the store's fallback reason for the player; in_memory() stores are non-persistent too,
 * but give no reason.
 */
#include "engine/prefs/store_notice.h"

#include "engine/prefs/pref_store.h"

namespace engine {

std::string unsaved_progress_notice(const Pref_Store& store) {
    if (store.persistent() || store.memory_reason().empty()) return {};
    return "Progress will not be saved: " + store.memory_reason();
}

}  // namespace engine
