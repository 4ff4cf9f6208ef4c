#pragma once
// Binary generated files (models, textures): written only when their bytes change, or, with
// --check, compared with what the generator makes now.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace asset_files {

inline std::vector<uint8_t> read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes (or checks) every file; returns the process exit code. `tool` names the generator in
// the messages.
inline int write_or_check(const std::vector<std::pair<std::filesystem::path, std::vector<uint8_t>>>& files, bool check,
                          const char* tool) {
    int stale = 0;
    for (const auto& [path, bytes] : files) {
        if (read_bytes(path) == bytes) continue;
        if (check) {
            std::fprintf(stderr, "%s: %s is out of date: run %s\n", tool, path.string().c_str(), tool);
            ++stale;
            continue;
        }
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", tool, path.string().c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.string().c_str());
    }
    return stale ? 1 : 0;
}

// The common command line: [--root DIR] [--check]. False after printing the usage.
inline bool parse_args(int argc, char** argv, const char* tool, std::filesystem::path& root, bool& check) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--root" && i + 1 < argc) root = argv[++i];
        else if (a == "--check") check = true;
        else {
            std::fprintf(stderr, "usage: %s [--root DIR] [--check]\n", tool);
            return false;
        }
    }
    return true;
}

}  // namespace asset_files
