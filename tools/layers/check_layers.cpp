// check_layers --root DIR: fails (exit 1) on every #include that runs up a layer, as the table in
// tools/layers/include_layers.txt says; 2 when the table cannot be read.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/layers/include_layers.h"

// Reads the rule table under the chosen root, parses it, then checks that same root's tree and
// prints one line per refused include. A bad argument or malformed table also ends with 2, so 1 is
// left for refused includes.
int main(int argc, char** argv) {
    std::filesystem::path root = ".";
    for (int i = 1; i < argc; ++i) {
        // A trailing --root without a value fails the second test and gets the usage message.
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
            root = argv[++i];
        } else {
            std::fprintf(stderr, "usage: check_layers [--root DIR]\n");
            return 2;
        }
    }
    const std::filesystem::path table = root / "tools/layers/include_layers.txt";
    std::ifstream in(table);
    if (!in) {
        std::fprintf(stderr, "check_layers: cannot read %s\n", table.string().c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto rules = layers::parse_rules(text.str(), error);
    // Going on would hide the error: the rules come back empty, check_tree then finds nothing, and
    // the exit code would be 0.
    if (!error.empty()) {
        std::fprintf(stderr, "check_layers: %s: %s\n", table.string().c_str(), error.c_str());
        return 2;
    }
    const auto found = layers::check_tree(root, rules);
    for (const auto& v : found)
        std::printf("%s:%d: includes %s, which the row \"%s\" of %s does not allow\n", v.file.c_str(), v.line,
                    v.include.c_str(), v.rule.c_str(), "tools/layers/include_layers.txt");
    std::printf("check_layers: %zu include(s) running up a layer\n", found.size());
    // The count itself would not do as a status: POSIX keeps its low 8 bits, so 256 would read as
    // 0.
    return found.empty() ? 0 : 1;
}
