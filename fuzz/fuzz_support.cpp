/*
 * Builds throwaway directories under the system's temporary folder and fills one kind with
 * symbolic links to the assets, so that a target can add its input beside them. The directory is
 * made before anything is linked, write() then puts a file into it, config() points an engine at
 * it, and the destructor removes it.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "game/game_types.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

const fs::path assets_root = HAULER_SOURCE_DIR "/assets";

std::string make_temp_dir() {
    std::string pattern = (fs::temp_directory_path() / "hauler-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so `pattern` holds the real directory name once this
    // succeeds.
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

}  // namespace

ScratchAssets::ScratchAssets(const std::string& real_folder) : dir_(make_temp_dir()) {
    for (const auto& entry : fs::directory_iterator(assets_root)) {
        const auto name = entry.path().filename();
        // This folder is made real and only its files are links. Were the folder itself a link, a
        // file added to it would land in the source assets.
        if (!real_folder.empty() && name == real_folder) {
            fs::create_directories(fs::path(dir_) / name);
            for (const auto& file : fs::directory_iterator(entry.path()))
                fs::create_symlink(file.path(), fs::path(dir_) / name / file.path().filename());
        } else {
            fs::create_symlink(entry.path(), fs::path(dir_) / name);
        }
    }
}

ScratchAssets::~ScratchAssets() {
    std::error_code ec;
    // Removes the links, not the files they point to; the error_code overload keeps a file system
    // failure from throwing out of the destructor.
    fs::remove_all(dir_, ec);
}

void ScratchAssets::write(const std::string& relative, const uint8_t* data, size_t size) const {
    // Opening follows links and truncates, so `relative` must not be the name of a linked asset.
    std::ofstream out(fs::path(dir_) / relative, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

engine::EngineConfig ScratchAssets::config() const {
    engine::EngineConfig c;
    c.assets_dir = dir_;
    return c;
}

ScratchDir::ScratchDir() : dir_(make_temp_dir()) {}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void ScratchDir::clear() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir_, ec)) fs::remove_all(entry.path(), ec);
}

void register_types_once() {
    static const bool registered = [] {
        game::register_game_types();
        return true;
    }();
    (void)registered;
}

}  // namespace fuzz
