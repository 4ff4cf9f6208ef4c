// WAV files as the audio system reads them.
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto clip = engine::parse_wav(std::span<const uint8_t>(data, size), "fuzz", error);
    if (clip && (clip->samples.empty() || clip->sample_rate <= 0 || (clip->channels != 1 && clip->channels != 2)))
        __builtin_trap();  // a clip that loads must be playable
    return 0;
}
