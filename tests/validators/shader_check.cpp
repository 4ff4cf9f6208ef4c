// Compiles and links every variant of every window shader program with the reference GLSL
// compiler (glslangValidator), once as GLSL 3.30 and once as GLSL ES 3.00, from exactly the text
// link_program() hands the driver. A desktop driver forgives much that a GLES 3 device and the
// browser refuse, so the window tests alone would not notice.
// Usage: shader_check WORK_DIR. Exits 77 (skipped) when glslangValidator is not on PATH.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "desktop/window/scene_shaders.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSkipped = 77;

std::string find_on_path(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        fs::path candidate = fs::path(dirs.substr(start, end - start)) / tool;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

// Runs the compiler with its output sent to `log`; true when it exits 0.
bool run(const std::string& tool, const std::vector<std::string>& args, const fs::path& log) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (!std::freopen(log.c_str(), "w", stdout) || !std::freopen(log.c_str(), "a", stderr)) _exit(126);
        ::execv(tool.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: shader_check WORK_DIR\n";
        return 2;
    }
    const std::string tool = find_on_path("glslangValidator");
    if (tool.empty()) {
        std::cout << "glslangValidator not found on PATH (Debian: glslang-tools); skipped\n";
        return kSkipped;
    }
    const fs::path work = argv[1];
    std::error_code ec;
    fs::create_directories(work, ec);

    struct Target {
        const char* name;
        const char* version;
    };
    const Target targets[] = {{"glsl330", desktop::shaders::kDesktopVersion}, {"es300", desktop::shaders::kEsVersion}};

    int checked = 0, failed = 0;
    for (const auto& program : desktop::shaders::kPrograms) {
        for (size_t v = 0; v < program.variant_count; ++v) {
            for (const auto& target : targets) {
                const std::string stem = std::string(program.name) + "_v" + std::to_string(v) + "_" + target.name;
                const fs::path vert = work / (stem + ".vert"), frag = work / (stem + ".frag"), log = work / (stem + ".log");
                const std::string head = std::string(target.version) + desktop::shaders::kPrecision;
                if (!write_file(vert, head + program.vertex_prefix + program.vertex) ||
                    !write_file(frag, head + program.fragment_variants[v] + program.fragment)) {
                    std::cerr << "cannot write shader files in " << work << "\n";
                    return 1;
                }
                ++checked;
                // -l links the two stages, so the outputs and inputs between them are checked too.
                if (run(tool, {"-l", vert.string(), frag.string()}, log)) {
                    std::cout << "ok      " << stem << "\n";
                } else {
                    ++failed;
                    std::cout << "FAILED  " << stem << "\n" << read_file(log) << "\n";
                }
            }
        }
    }
    std::cout << checked << " programs compiled and linked, " << failed << " failed\n";
    return failed == 0 && checked > 0 ? 0 : 1;
}
