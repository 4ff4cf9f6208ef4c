// The preference store's per-frame costs: reads and writes from memory, and the end-of-frame
// flush of a typical frame's changes to a real file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;

// Keys of the sizes the game uses, about as many as it has.
constexpr std::array<std::string_view, 8> hot_keys = {
    "TOTAL_DRIFT_COIN", "LVL_NO",       "CURRENT_GOLD",    "TOTAL_SPIN",
    "SELECTED_TRUCK",   "ENABLE_TIME",  "NEW_TRUCK_2_BUY", "VIDEO_COMPLETED_CHK",
};
constexpr int filler_keys = 60;

// A fresh directory under the system temp dir, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "prefs_bench.XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void fill(engine::Pref_Store& store) {
    for (int n = 0; n < filler_keys; ++n) store.set_int("FILLER_KEY_" + std::to_string(n), n);
    for (std::string_view key : hot_keys) store.set_int(key, 1);
    store.flush();
}

void BM_PrefGet(benchmark::State& state) {
    const auto store = engine::Pref_Store::in_memory();
    fill(*store);
    size_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store->get_int(hot_keys[n++ % hot_keys.size()]));
}
BENCHMARK(BM_PrefGet);

// Memory only: the write and its dirty mark on a store backed by a file, no flush.
void BM_PrefSet(benchmark::State& state) {
    const TempDir dir;
    const auto store = engine::Pref_Store::open(dir.path());
    if (!store->persistent()) {
        state.SkipWithError("no store file in the temp directory");
        return;
    }
    fill(*store);
    int32_t value = 0;
    size_t n = 0;
    for (auto _ : state) store->set_int(hot_keys[n++ % hot_keys.size()], ++value);
}
BENCHMARK(BM_PrefSet);

// One frame's changes (state.range(0) keys) written to the file, the writes included.
void BM_PrefFlush(benchmark::State& state) {
    const TempDir dir;
    const auto store = engine::Pref_Store::open(dir.path());
    if (!store->persistent()) {
        state.SkipWithError("no store file in the temp directory");
        return;
    }
    fill(*store);
    const auto keys = static_cast<size_t>(state.range(0));
    int32_t value = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < keys; ++k) store->set_int(hot_keys[k % hot_keys.size()], ++value);
        if (!store->flush()) {
            state.SkipWithError("flush failed");
            break;
        }
    }
}
BENCHMARK(BM_PrefFlush)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
