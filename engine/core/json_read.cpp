/*
 * Turns JSON text, or a file holding it, into a document tree or into one error message.
 * read_json_file checks the file's status, kind and size, loads its bytes and hands them to
 * parse_json_text, which runs the library's event parser into TrackingSax. There an event first
 * updates a stack of open containers and then goes on to the tree builder. When parsing stops
 * early the stack is left as it stood, and path() turns it into the place named in the message.
 * The caller's tree is written only on success, the error text only on failure.
 */
#include "engine/core/json_read.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace engine {

namespace {

using Json = nlohmann::json;
using DomParser = nlohmann::detail::json_sax_dom_parser<Json>;

// Builds the tree through the library's own builder while keeping the key path and the depth,
// so that an error can say where it happened and nesting has a floor under it.
class TrackingSax {
public:
    // The builder keeps a reference to `out` and fills it as events arrive, so the tree must
    // outlive this object. The false turns off the builder's own throwing on parse errors.
    explicit TrackingSax(Json& out) : dom_(out, false) {}

    // value() returns true every time; the && only makes sure the element is counted before the
    // builder gets it.
    bool null() { return value() && dom_.null(); }
    bool boolean(bool v) { return value() && dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return value() && dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const std::string& s) { return value() && dom_.number_float(v, s); }
    bool string(std::string& v) { return value() && dom_.string(v); }
    bool binary(Json::binary_t& v) { return value() && dom_.binary(v); }
    bool start_object(std::size_t n) { return open(false) && dom_.start_object(n); }
    // The key is noted before its value is read, so a value that fails is reported under its own
    // name. It stays until the next key of the same object replaces it.
    bool key(std::string& k) {
        if (!frames_.empty()) frames_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() { return close() && dom_.end_object(); }
    bool start_array(std::size_t n) { return open(true) && dom_.start_array(n); }
    bool end_array() { return close() && dom_.end_array(); }

    // Returning false ends the parse, with the frames still in place for path().
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) {
        // Syntax errors name their line and column; the others (a number out of range) do not.
        message_ = e.id >= 101 && e.id < 200 ? e.what() : fmt::format("{} at byte {}", e.what(), byte);
        value();  // the path then names the element that could not be read
        return false;
    }

    // Where the reader stands, as "objects[3].children[0].name"; only the innermost levels of a
    // deep one.
    std::string path() const {
        // With 15 open levels the text starts with "..." and the loop runs over frames 3 to 14.
        constexpr size_t shown_levels = 12;
        std::string p = frames_.size() > shown_levels ? "..." : "";
        for (size_t i = frames_.size() > shown_levels ? frames_.size() - shown_levels : 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (f.array) {
                // index counts values already begun, so the current element is index - 1; an array
                // with nothing begun adds no brackets.
                if (f.index > 0) p += fmt::format("[{}]", f.index - 1);
            } else if (!f.key.empty()) {
                if (!p.empty() && p != "...") p += '.';
                p += f.key;
            }
        }
        return p;
    }
    const std::string& message() const { return message_; }
    bool too_deep() const { return too_deep_; }

private:
    struct Frame {
        bool array = false;
        size_t index = 0;  // values seen so far in an array
        std::string key;
    };

    // Counts an element of the innermost array; at the root or inside an object it changes
    // nothing, since there the key gives the place.
    bool value() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        return true;
    }
    // The container is counted as an element of its parent before its own frame is pushed. With
    // 128 frames open the next one is refused before the builder sees it, and too_deep_ records
    // why.
    bool open(bool array) {
        value();
        if (frames_.size() >= static_cast<size_t>(max_json_depth)) {
            too_deep_ = true;
            return false;
        }
        frames_.push_back({array, 0, {}});
        return true;
    }
    bool close() {
        if (!frames_.empty()) frames_.pop_back();
        return true;
    }

    DomParser dom_;
    std::vector<Frame> frames_;
    std::string message_;
    bool too_deep_ = false;
};

}  // namespace

bool parse_json_text(std::string_view text, const std::string& source, nlohmann::json& out, std::string& error) {
    Json doc;
    TrackingSax sax(doc);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const Json::exception& e) {
        // The builder reports through parse_error; this is the net under anything else it throws.
        error = fmt::format("{}: not valid JSON: {}", source, e.what());
        return false;
    }
    if (!ok) {
        const std::string at = sax.path().empty() ? std::string() : fmt::format(" (at {})", sax.path());
        // A refusal in open() does not pass through parse_error, so message() is empty then and
        // the depth has to be tested first.
        if (sax.too_deep())
            error = fmt::format("{}: not valid JSON: nested deeper than {} levels{}", source, max_json_depth, at);
        else
            error = fmt::format("{}: not valid JSON: {}{}", source, sax.message(), at);
        return false;
    }
    out = std::move(doc);
    return true;
}

// `path` is only used to reach the file; messages carry `source` instead.
bool read_json_file(const std::string& path, const std::string& source, nlohmann::json& out, std::string& error) {
    namespace fs = std::filesystem;
    // The error_code overloads report failure through ec where the plain ones would throw.
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = source + ": file not found";
        return false;
    }
    // Links are followed, so a link to a regular file passes. This comes before file_size, which
    // has no portable meaning for a directory.
    if (!fs::is_regular_file(status)) {
        error = source + ": not a file";
        return false;
    }
    const auto size = fs::file_size(path, ec);
    // A file of exactly the limit, 67108864 bytes, is still accepted.
    if (ec || size > max_json_file_bytes) {
        error = ec ? fmt::format("{}: cannot be read ({})", source, ec.message())
                   : fmt::format("{}: larger than {} bytes", source, max_json_file_bytes);
        return false;
    }
    // Binary mode keeps the bytes unchanged, so byte offsets in messages match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = source + ": cannot be opened";
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = source + ": cannot be read";
        return false;
    }
    return parse_json_text(text, source, out, error);
}

}  // namespace engine
