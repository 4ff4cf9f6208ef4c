#pragma once
// Shared by the fuzz targets: a scratch copy of the game's assets in which one folder is real
// (so that the input can be written into it) and everything else links to assets/.
//
// Each target defines LLVMFuzzerTestOneInput. Under the fuzz preset libFuzzer drives it; in every
// other build replay_main.cpp feeds it each file of its seed and regression folders.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/runtime/engine.h"

namespace fuzz {

class ScratchAssets {
public:
    // `real_folder` ("scenes", "templates" or "" for none) is a folder of its own holding links to
    // the assets' files, so that the input can be added beside them.
    explicit ScratchAssets(const std::string& real_folder);
    ~ScratchAssets();
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    const std::string& dir() const { return dir_; }
    void write(const std::string& relative, const uint8_t* data, size_t size) const;
    engine::EngineConfig config() const;

private:
    std::string dir_;
};

// A scratch directory of its own, emptied by clear().
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& dir() const { return dir_; }
    void clear() const;

private:
    std::string dir_;
};

// The game's component types, registered once per process.
void register_types_once();

// Frames a target runs after a successful load: enough for first runs and a physics step.
inline constexpr int frames_after_load = 2;
inline constexpr float frame_seconds = 1.0f / 60.0f;

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
