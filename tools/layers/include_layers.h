#pragma once
// The include-layer check: reads the rule table (include_layers.txt beside this file) and finds
// every #include in the source tree that a row refuses. Used by check_layers (a test of the
// default run) and by its own unit test.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

struct Rule {
    std::string folder;                   // "engine", "engine/core"
    std::vector<std::string> allowed;     // folders that may be included
    std::vector<std::string> refused;     // system header prefixes refused ("SDL")
};

struct Violation {
    std::string file;  // relative to the root, '/' separated
    int line = 0;
    std::string include;  // as written, with its quotes or brackets
    std::string rule;     // the folder whose row refuses it
};

// "a/b" holds "a/b/c.h" and "a/b" itself, not "a/bc/d.h".
inline bool under(std::string_view path, std::string_view folder) {
    return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// Rows of the table; an empty result with `error` set when a row is malformed.
inline std::vector<Rule> parse_rules(std::string_view text, std::string& error) {
    std::vector<Rule> rules;
    std::istringstream in{std::string(text)};
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        Rule r;
        if (!(words >> r.folder)) continue;
        for (std::string w; words >> w;) {
            if (w.rfind("!<", 0) == 0) {
                if (w.size() == 2) {
                    error = "line " + std::to_string(n) + ": \"!<\" names no header";
                    return {};
                }
                r.refused.push_back(w.substr(2));
            } else {
                r.allowed.push_back(w);
            }
        }
        if (std::any_of(rules.begin(), rules.end(), [&](const Rule& o) { return o.folder == r.folder; })) {
            error = "line " + std::to_string(n) + ": a second row for \"" + r.folder + "\"";
            return {};
        }
        rules.push_back(std::move(r));
    }
    if (rules.empty()) error = "no rows";
    return rules;
}

// The row a file obeys: the deepest folder that holds it; null for a file no row holds.
inline const Rule* rule_for(std::string_view file, const std::vector<Rule>& rules) {
    const Rule* best = nullptr;
    for (const Rule& r : rules)
        if (under(file, r.folder) && (!best || r.folder.size() > best->folder.size())) best = &r;
    return best;
}

// The includes of one file (`file` relative to the root) that its row refuses. `tree_folders`:
// the root's own folders (tools, tests, ...), whose headers count as this tree's too.
inline std::vector<Violation> check_source(const std::string& file, std::string_view text, const std::vector<Rule>& rules,
                                           const std::vector<std::string>& tree_folders = {}) {
    std::vector<Violation> found;
    const Rule* rule = rule_for(file, rules);
    if (!rule) return found;
    static const std::regex include_line(R"re(^\s*#\s*include\s*([<"])([^>"]+)[>"])re");
    std::istringstream in{std::string(text)};
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include_line)) continue;
        const std::string path = m[2];
        const bool system = m[1] == "<";
        bool refused = false;
        if (system)
            refused = std::any_of(rule->refused.begin(), rule->refused.end(),
                                  [&](const std::string& p) { return path.rfind(p, 0) == 0; });
        // A path that starts in a folder some row names is a header of this tree, however written.
        const bool ours = std::any_of(rules.begin(), rules.end(),
                                      [&](const Rule& r) { return under(path, r.folder.substr(0, r.folder.find('/'))); }) ||
                          std::any_of(tree_folders.begin(), tree_folders.end(),
                                      [&](const std::string& top) { return under(path, top); });
        if (ours)
            refused = refused || std::none_of(rule->allowed.begin(), rule->allowed.end(),
                                              [&](const std::string& a) { return under(path, a); });
        if (!system && path.rfind("../", 0) == 0) refused = true;  // climbs out of the folder unseen
        if (refused) found.push_back({file, n, std::string(system ? "<" : "\"") + path + (system ? ">" : "\""), rule->folder});
    }
    return found;
}

// Every file of the tree under a row's folder, checked.
inline std::vector<Violation> check_tree(const std::filesystem::path& root, const std::vector<Rule>& rules) {
    namespace fs = std::filesystem;
    std::vector<std::string> tops;
    for (const Rule& r : rules) {
        std::string top = r.folder.substr(0, r.folder.find('/'));
        if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
    }
    std::vector<std::string> tree_folders;
    std::error_code list_ec;
    for (fs::directory_iterator it(root, list_ec), end; !list_ec && it != end; it.increment(list_ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory(list_ec) && name.front() != '.' && name != "build") tree_folders.push_back(name);
    }
    std::vector<Violation> found;
    for (const std::string& top : tops) {
        std::error_code ec;
        if (!fs::is_directory(root / top, ec)) continue;
        std::vector<fs::path> files;
        for (fs::recursive_directory_iterator it(root / top, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string ext = it->path().extension().string();
            if (it->is_regular_file(ec) && (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl"))
                files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& p : files) {
            std::ifstream in(p);
            std::stringstream text;
            text << in.rdbuf();
            auto v = check_source(p.lexically_relative(root).generic_string(), text.str(), rules, tree_folders);
            found.insert(found.end(), v.begin(), v.end());
        }
    }
    return found;
}

}  // namespace layers
