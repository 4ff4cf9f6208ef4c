#pragma once
// AudioClip: decoded 16-bit PCM sound, mono or stereo, from assets/audio/NAME.wav (RIFF/WAVE).
// Clips are shared and never change once loaded; a backend may hand `samples` to the device
// without copying, and the shared pointer keeps them alive while it plays.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/field_traits.h"

namespace engine {

struct AudioClip {
    std::string name;
    int sample_rate = 0;           // frames per second
    int channels = 0;              // 1 or 2
    std::vector<int16_t> samples;  // interleaved

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    // Seconds.
    double duration() const { return sample_rate > 0 ? static_cast<double>(frames()) / sample_rate : 0.0; }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// Decodes a WAV file's bytes: PCM (or extensible PCM), 16 bits, 1 or 2 channels. Null with
// `error` set for anything else, including a data chunk cut short.
std::shared_ptr<AudioClip> parse_wav(std::span<const uint8_t> bytes, std::string name, std::string& error);
// Reads and decodes a file; null with `error` set when it cannot be read or decoded.
std::shared_ptr<AudioClip> load_wav_file(const std::string& path, std::string name, std::string& error);

// Scene value: the clip's name (the file name under assets/audio without ".wav"); "" or null
// for none. A clip that cannot be loaded fails the scene load.
template <>
struct FieldTraits<AudioClipRef> : ScalarTraitsBase<AudioClipRef> {
    static void load(AudioClipRef& f, const nlohmann::json& j, LoadContext& ctx);
    static std::optional<ScriptValue> value(const AudioClipRef& f, int) {
        return ScriptValue(f ? f->name : std::string("null"));
    }
    static bool parse(AudioClipRef& f, std::string_view text, int, Engine& e, std::string& err);
};

}  // namespace engine
