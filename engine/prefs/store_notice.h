#pragma once
// The one line a player is shown when progress cannot be saved: the store was opened on a data
// directory but fell back to memory. Empty when progress is saved, or when a store in memory was
// asked for (--memory-store, tests).
#include <string>

namespace engine {

class Pref_Store;

std::string unsaved_progress_notice(const Pref_Store& store);

}  // namespace engine
