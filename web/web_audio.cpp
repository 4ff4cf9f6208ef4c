/*
 * Forwards engine sound calls to the page's Module.haulerAudio object through small inline
 * JavaScript functions. The first play of a clip uploads its samples under a new number, and later
 * plays send just that number with the source id. Only available() checks that the object exists,
 * so it must return true before a backend is created; even the destructor calls into it.
 */
#include "web/web_audio.h"

#include <emscripten.h>

namespace web {

namespace {

// clang-format off
EM_JS(int, js_audio_available, (), { return Module.haulerAudio && Module.haulerAudio.available() ? 1 : 0; });
// HEAP16 is indexed in 16-bit units, so the byte address is halved: 100 stereo frames at address
// 4096 span elements 2048 to 2248. The subarray is a view of program memory, not a copy.
EM_JS(void, js_audio_upload, (int clip, const int16_t* samples, int frames, int channels, int rate), {
  Module.haulerAudio.upload(clip, HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels), frames, channels, rate);
});
EM_JS(void, js_audio_play, (double id, int clip, float volume, int loop), { Module.haulerAudio.play(id, clip, volume, !!loop); });
EM_JS(void, js_audio_stop, (double id), { Module.haulerAudio.stop(id); });
EM_JS(void, js_audio_volume, (double id, float volume), { Module.haulerAudio.volume(id, volume); });
EM_JS(void, js_audio_close, (), { Module.haulerAudio.close(); });
// clang-format on

}  // namespace

WebAudioBackend::WebAudioBackend() = default;
// The body runs before clips_ is destroyed, so the page closes while the samples are still alive.
WebAudioBackend::~WebAudioBackend() { js_audio_close(); }

bool WebAudioBackend::available() { return js_audio_available() != 0; }

void WebAudioBackend::play(engine::AudioSourceId id, const engine::AudioClipRef& clip, float volume, bool loop) {
    if (!clip || clip->channels < 1 || clip->channels > 2 || clip->sample_rate <= 0 || clip->frames() == 0) return;
    auto it = clips_.find(clip.get());
    if (it == clips_.end()) {
        const int number = next_clip_++;
        js_audio_upload(number, clip->samples.data(), static_cast<int>(clip->frames()), clip->channels, clip->sample_rate);
        // Holding the reference also stops the address used as key from being reused by another
        // clip, which would then play the wrong sound.
        it = clips_.emplace(clip.get(), std::make_pair(number, clip)).first;
    }
    // Source ids stay far below 2^53, so a JavaScript number holds them exactly.
    js_audio_play(static_cast<double>(id), it->second.first, volume, loop ? 1 : 0);
}

void WebAudioBackend::stop(engine::AudioSourceId id) { js_audio_stop(static_cast<double>(id)); }

void WebAudioBackend::set_volume(engine::AudioSourceId id, float volume) {
    js_audio_volume(static_cast<double>(id), volume);
}

}  // namespace web
