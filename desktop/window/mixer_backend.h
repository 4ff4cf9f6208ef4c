#pragma once
// The sound device: an AudioBackend on SDL_mixer. Each engine source plays on a mixer channel of
// its own while it sounds; clips are converted once to the device's format and kept with their
// chunks for the backend's life. Create it only after Mix_OpenAudio succeeded, and destroy it
// (with the Engine that owns it) before Mix_CloseAudio.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace desktop {

class MixerBackend : public engine::AudioBackend {
public:
    MixerBackend();
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    void play(engine::AudioSourceId id, const engine::AudioClipRef& clip, float volume, bool loop) override;
    void stop(engine::AudioSourceId id) override;
    void set_volume(engine::AudioSourceId id, float volume) override;

private:
    struct Sound {
        engine::AudioClipRef clip;   // keeps the samples alive when the chunk points into them
        std::vector<uint8_t> pcm;    // device-format copy when the clip's format differs
        Mix_Chunk* chunk = nullptr;  // Mix_QuickLoad_RAW: does not own its buffer
    };
    std::unordered_map<const engine::AudioClip*, std::unique_ptr<Sound>> sounds_;
    std::unordered_map<engine::AudioSourceId, int> channel_of_;
    std::vector<engine::AudioSourceId> owner_of_;  // by channel; 0 for none
    int device_rate_ = 0;
    uint16_t device_format_ = 0;
    int device_channels_ = 0;
    bool full_logged_ = false;

    Mix_Chunk* chunk_for(const engine::AudioClipRef& clip);
    // The channel still sounding for this source, or -1.
    int live_channel(engine::AudioSourceId id) const;
    int free_channel() const;
};

}  // namespace desktop
