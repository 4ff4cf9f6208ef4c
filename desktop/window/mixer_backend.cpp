/*
 * Plays engine audio sources on SDL_mixer channels. play() gets the clip as a device-format chunk
 * from chunk_for(), takes an idle channel and records the pairing twice: source to channel in
 * channel_of_, channel to source in owner_of_. A sound that ends by itself leaves both records
 * behind, so play(), stop() and set_volume() go through live_channel(), which accepts a pairing
 * only when both tables agree and the channel still plays. Chunks stay cached by clip address
 * until the destructor.
 */
#include "desktop/window/mixer_backend.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <SDL.h>
#include <SDL_mixer.h>

namespace desktop {

namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

// Clamps before scaling: with MIX_MAX_VOLUME at 128, 0.5 gives 64 and 1.7 gives 128.
int mixer_volume(float v) {
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

}  // namespace

MixerBackend::MixerBackend() {
    Mix_QuerySpec(&device_rate_, &device_format_, &device_channels_);
    // Sized by the count the mixer really granted, so an index here is a valid channel number.
    owner_of_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
}

MixerBackend::~MixerBackend() {
    // Playback stops before the chunks go and before sounds_ releases the buffers they point into.
    Mix_HaltChannel(-1);
    for (auto& [clip, sound] : sounds_)
        if (sound->chunk) Mix_FreeChunk(sound->chunk);
}

Mix_Chunk* MixerBackend::chunk_for(const engine::AudioClipRef& clip) {
    // The address is a sound key because the stored clip reference keeps it from being reused.
    if (auto it = sounds_.find(clip.get()); it != sounds_.end()) return it->second->chunk;
    auto sound = std::make_unique<Sound>();
    sound->clip = clip;
    const auto bytes = static_cast<int>(clip->samples.size() * sizeof(int16_t));
    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->sample_rate,
                                         device_format_, static_cast<Uint8>(device_channels_), device_rate_);
    if (needed < 0) {
        std::fprintf(stderr, "hauler: cannot convert the sound \"%s\": %s\n", clip->name.c_str(), SDL_GetError());
    } else if (needed == 0) {
        sound->chunk = Mix_QuickLoad_RAW(
            const_cast<Uint8*>(reinterpret_cast<const Uint8*>(clip->samples.data())), static_cast<Uint32>(bytes));
    } else {
        // SDL converts in place, so the buffer needs room for the largest stage: 1000 bytes with
        // len_mult 2 take 2000.
        sound->pcm.resize(static_cast<size_t>(bytes) * static_cast<size_t>(cvt.len_mult));
        std::memcpy(sound->pcm.data(), clip->samples.data(), static_cast<size_t>(bytes));
        cvt.buf = sound->pcm.data();
        cvt.len = bytes;
        if (SDL_ConvertAudio(&cvt) == 0) {
            sound->pcm.resize(static_cast<size_t>(cvt.len_cvt));
            sound->chunk = Mix_QuickLoad_RAW(sound->pcm.data(), static_cast<Uint32>(sound->pcm.size()));
        } else {
            std::fprintf(stderr, "hauler: cannot convert the sound \"%s\": %s\n", clip->name.c_str(), SDL_GetError());
        }
    }
    Mix_Chunk* chunk = sound->chunk;
    sounds_.emplace(clip.get(), std::move(sound));  // a failed clip is remembered as silent
    return chunk;
}

int MixerBackend::live_channel(engine::AudioSourceId id) const {
    auto it = channel_of_.find(id);
    if (it == channel_of_.end()) return -1;
    const int ch = it->second;
    // If source 5 finished on channel 3 and source 9 took it over, owner_of_[3] is 9 and source 5
    // gets -1.
    if (ch < 0 || static_cast<size_t>(ch) >= owner_of_.size() || owner_of_[static_cast<size_t>(ch)] != id) return -1;
    return Mix_Playing(ch) ? ch : -1;
}

int MixerBackend::free_channel() const {
    for (size_t ch = 0; ch < owner_of_.size(); ++ch)
        if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    return -1;
}

void MixerBackend::play(engine::AudioSourceId id, const engine::AudioClipRef& clip, float volume, bool loop) {
    if (const int ch = live_channel(id); ch >= 0) {
        Mix_HaltChannel(ch);
        owner_of_[static_cast<size_t>(ch)] = 0;
    }
    channel_of_.erase(id);
    if (!clip || clip->samples.empty() || clip->channels <= 0 || clip->sample_rate <= 0) return;
    Mix_Chunk* chunk = chunk_for(clip);
    if (!chunk) return;

    int ch = free_channel();
    if (ch < 0 && static_cast<int>(owner_of_.size()) < kMaxChannels) {
        // Doubles from 32 through 64 and 128 up to the limit of 256.
        const int more = static_cast<int>(owner_of_.size()) * 2;
        owner_of_.resize(static_cast<size_t>(Mix_AllocateChannels(more < kMaxChannels ? more : kMaxChannels)), 0);
        ch = free_channel();
    }
    if (ch < 0) {
        if (!full_logged_) std::fprintf(stderr, "hauler: every mixer channel is busy; a sound is dropped\n");
        full_logged_ = true;
        return;
    }
    // The volume goes first, so the sound never starts at the channel's previous level.
    Mix_Volume(ch, mixer_volume(volume));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return;
    // Recorded only once playback has started, so a failed start leaves no pairing.
    owner_of_[static_cast<size_t>(ch)] = id;
    channel_of_[id] = ch;
}

void MixerBackend::stop(engine::AudioSourceId id) {
    if (const int ch = live_channel(id); ch >= 0) {
        Mix_HaltChannel(ch);
        owner_of_[static_cast<size_t>(ch)] = 0;
    }
    channel_of_.erase(id);
}

void MixerBackend::set_volume(engine::AudioSourceId id, float volume) {
    if (const int ch = live_channel(id); ch >= 0) Mix_Volume(ch, mixer_volume(volume));
}

}  // namespace desktop
