#pragma once
// Reading the game's JSON data files (scenes, templates, app.json, materials.json, ...).
//
// Every way a file can be unreadable comes back as false with one message naming the file and
// where in it the trouble is (line and column, and the key path as far as it was read): bad
// syntax, a number beyond the range of a double ("1e999"), or nesting deeper than
// max_json_depth. Nothing here throws.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Arrays and objects inside one another. The game's own files stay below 20 levels; the cap
// keeps every reader of the tree (all of them recurse) far from the end of the stack.
constexpr int max_json_depth = 128;
// A data file larger than this is refused before it is read into memory.
constexpr size_t max_json_file_bytes = 64u * 1024u * 1024u;

// `source` names the text in the message (usually the file's name under assets/).
bool parse_json_text(std::string_view text, const std::string& source, nlohmann::json& out, std::string& error);

// Reads and parses the file at `path`; a missing file, a directory or an over-large file is an
// error like any other. The message begins with `source`.
bool read_json_file(const std::string& path, const std::string& source, nlohmann::json& out, std::string& error);

}  // namespace engine
