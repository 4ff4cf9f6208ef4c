// The preference store opening whatever bytes lie in prefs.sqlite3: checking, moving aside,
// restoring, backing up, then one frame's writes.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/pref_store.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::ScratchDir scratch;
    scratch.clear();
    const std::string file = scratch.dir() + "/" + engine::Pref_Store::file_name;
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto store = engine::Pref_Store::open(scratch.dir());
    const int32_t gold = store->get_int("CURRENT_GOLD");
    store->set_int("CURRENT_GOLD", gold == INT32_MAX ? 0 : gold + 1);
    store->set_float("FUZZ_FLOAT", store->get_float("FUZZ_FLOAT") + 0.5f);
    store->add_int("TOTAL_SPIN", 1);
    const bool saved = store->persistent() && store->flush();
    store.reset();
    // What was saved reads back.
    auto again = engine::Pref_Store::open(scratch.dir());
    if (saved && again->persistent() && again->get_int("TOTAL_SPIN") < 1) __builtin_trap();
    return 0;
}
