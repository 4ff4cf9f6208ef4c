/*
 * Turns WAV files into 16-bit clips and lets scene fields refer to a clip by name. load_wav_file
 * checks and reads the file, parse_wav walks its chunks, and read_format validates the format
 * before a sample is interpreted. Failures come back as null with a text in the caller's error
 * string, to which load_wav_file adds the path. The field functions at the end go through the
 * audio system instead of reading files, so fields with the same name share one cached clip.
 */
#include "engine/audio/audio_clip.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/audio/audio_system.h"
#include "engine/runtime/engine.h"

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// read_format reads up to byte 15 of a plain chunk, and bytes 24 and 25 of an extensible one;
// these minimum sizes keep both reads inside the chunk.
constexpr size_t kFmtMinSize = 16;
constexpr size_t kFmtExtensibleMinSize = 40;
constexpr size_t kSubFormatOffset = 24;  // within an extensible fmt chunk
constexpr uint16_t kBitsPerSample = 16;
// Below this a clip holds no audible sound, only a header written wrong.
constexpr uint32_t kMinSampleRate = 4000;
constexpr uint32_t kMaxSampleRate = 384000;
// A clip larger than this is refused rather than read into memory.
constexpr std::streamoff kMaxFileBytes = 256LL * 1024 * 1024;

// Built byte by byte, so the little-endian file values come out right on any host and p needs no
// alignment.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
    // Each byte is widened before the shift; a top byte of 0x80 or more shifted as an int would
    // reach the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
// The array of five accepts only four-letter literals with their terminator. The caller must make
// sure that four bytes can be read at p.
bool tag_is(const uint8_t* p, const char (&tag)[5]) {
    return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

// A chunk's tag for a message; bytes of a damaged file may be anything.
std::string printable_tag(const uint8_t* p) {
    std::string s(4, '?');
    for (size_t i = 0; i < 4; ++i)
        if (p[i] >= 0x20 && p[i] < 0x7f) s[i] = static_cast<char>(p[i]);
    return s;
}

struct Format {
    uint16_t channels = 0;
    uint32_t sample_rate = 0;
};

std::optional<Format> read_format(std::span<const uint8_t> body, std::string& error) {
    if (body.size() < kFmtMinSize) {
        error = "fmt chunk too short";
        return std::nullopt;
    }
    const uint8_t* p = body.data();
    uint16_t tag = u16(p);
    if (tag == kFormatExtensible) {
        if (body.size() < kFmtExtensibleMinSize) {
            error = "extensible fmt chunk too short";
            return std::nullopt;
        }
        // The sub-format is a 16-byte GUID whose first two bytes hold the ordinary format tag;
        // only those are compared.
        tag = u16(p + kSubFormatOffset);
    }
    if (tag != kFormatPcm) {
        error = "not PCM (format " + std::to_string(tag) + ")";
        return std::nullopt;
    }
    Format f{u16(p + 2), u32(p + 4)};
    const uint16_t block_align = u16(p + 12);
    const uint16_t bits = u16(p + 14);
    if (bits != kBitsPerSample) {
        error = std::to_string(bits) + "-bit samples (only 16-bit)";
        return std::nullopt;
    }
    if (f.channels != 1 && f.channels != 2) {
        error = std::to_string(f.channels) + " channels (only mono or stereo)";
        return std::nullopt;
    }
    if (f.sample_rate < kMinSampleRate || f.sample_rate > kMaxSampleRate) {
        error = "sample rate " + std::to_string(f.sample_rate);
        return std::nullopt;
    }
    // With 16-bit samples a frame is 2 bytes for mono and 4 for stereo. parse_wav computes its
    // frame size from the channels alone and relies on this check.
    if (block_align != f.channels * 2) {
        error = "block alignment " + std::to_string(block_align) + " does not match the channels";
        return std::nullopt;
    }
    return f;
}

}  // namespace

std::shared_ptr<AudioClip> parse_wav(std::span<const uint8_t> bytes, std::string name, std::string& error) {
    // The length test comes first, since the tags are read from bytes 0 to 11. The RIFF size in
    // bytes 4 to 7 is not consulted.
    if (bytes.size() < 12 || !tag_is(bytes.data(), "RIFF") || !tag_is(bytes.data() + 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return nullptr;
    }
    std::optional<Format> format;
    std::span<const uint8_t> data;
    bool have_data = false;
    size_t pos = 12;
    // A chunk header takes 8 bytes; fewer left over at the end are ignored.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* head = bytes.data() + pos;
        const size_t size = u32(head + 4);
        const size_t body = pos + 8;
        // Compared by subtraction because body + size could wrap where size_t has 32 bits. The
        // loop condition guarantees body <= bytes.size(), so the difference cannot go below zero.
        if (size > bytes.size() - body) {
            error = "chunk \"" + printable_tag(head) + "\" is cut short (file truncated)";
            return nullptr;
        }
        if (tag_is(head, "fmt ")) {
            // A second format would reinterpret samples already taken under the first.
            if (format || have_data) {
                error = format ? "more than one fmt chunk" : "fmt chunk after the data chunk";
                return nullptr;
            }
            format = read_format(bytes.subspan(body, size), error);
            if (!format) return nullptr;
        } else if (tag_is(head, "data") && !have_data) {
            // A view into the caller's bytes, copied only once the whole file has been checked.
            // Later data chunks are skipped like unknown ones.
            data = bytes.subspan(body, size);
            have_data = true;
        }
        // A 5-byte body at 20 puts the next header at 26. If the last pad byte is absent, pos ends
        // one past the end and the loop stops.
        pos = body + size + (size & 1);  // chunks are padded to an even length
    }
    if (!format) {
        error = "no fmt chunk";
        return nullptr;
    }
    if (!have_data) {
        error = "no data chunk";
        return nullptr;
    }
    const size_t frame_bytes = static_cast<size_t>(format->channels) * 2;
    if (data.size() < frame_bytes) {
        error = "data chunk holds no whole sample";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = format->channels;
    clip->sample_rate = static_cast<int>(format->sample_rate);
    // A trailing partial frame is dropped.
    const size_t count = data.size() / frame_bytes * format->channels;
    // For stereo, 11 bytes give 11 / 4 = 2 frames and so 4 samples; the last 3 bytes are left out.
    clip->samples.resize(count);
    // The cast restores the sign: bytes FF FF read as 65535 and become -1.
    for (size_t i = 0; i < count; ++i) clip->samples[i] = static_cast<int16_t>(u16(data.data() + 2 * i));
    return clip;
}

std::shared_ptr<AudioClip> load_wav_file(const std::string& path, std::string name, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // On Linux a directory can be opened as a stream but has no usable size. A path that does not
    // exist passes this test and fails at the open below.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = path + " is not a file";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure; it must be caught before the cast to size_t turns it into a huge
    // length.
    if (size < 0 || size > kMaxFileBytes) {
        error = path + " is too large";
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    // A file that shrank after its size was taken gives a short read, which fails here. An empty
    // file reads successfully and is rejected by parse_wav.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read " + path;
        return nullptr;
    }
    auto clip = parse_wav(bytes, std::move(name), error);
    if (!clip) error = path + ": " + error;
    return clip;
}

void FieldTraits<AudioClipRef>::load(AudioClipRef& f, const nlohmann::json& j, LoadContext& ctx) {
    // Cleared first, so null and "" end with no clip whatever the field held before.
    f.reset();
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (!j.is_string()) ctx.fail("expected an audio clip name");
    f = ctx.engine.audio().load_clip(j.get<std::string>());
    if (!f) ctx.fail("no usable audio clip \"" + j.get<std::string>() + "\" (assets/audio/NAME.wav)");
}

bool FieldTraits<AudioClipRef>::parse(AudioClipRef& f, std::string_view text, int, Engine& e, std::string& err) {
    if (text.empty()) {
        f.reset();
        return true;
    }
    // Loaded into a local, so a failed load leaves the field with its previous clip.
    AudioClipRef clip = e.audio().load_clip(text);
    if (!clip) {
        err = "no usable audio clip \"" + std::string(text) + "\"";
        return false;
    }
    f = std::move(clip);
    return true;
}

}  // namespace engine
