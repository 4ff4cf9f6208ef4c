#pragma once
// The browser's sound: an AudioBackend on Web Audio (web/shell.js keeps the context, the
// buffers and the playing nodes). Each clip is copied to an AudioBuffer on its first play and
// kept for the backend's life. Browsers start the context suspended; the page resumes it on the
// first touch, click or key, so sounds played before that are silent rather than queued.
#include <unordered_map>

#include "engine/audio/audio_backend.h"

namespace web {

class WebAudioBackend : public engine::AudioBackend {
public:
    WebAudioBackend();
    ~WebAudioBackend() override;
    WebAudioBackend(const WebAudioBackend&) = delete;
    WebAudioBackend& operator=(const WebAudioBackend&) = delete;

    // False when the browser has no Web Audio: the game runs silent.
    static bool available();

    void play(engine::AudioSourceId id, const engine::AudioClipRef& clip, float volume, bool loop) override;
    void stop(engine::AudioSourceId id) override;
    void set_volume(engine::AudioSourceId id, float volume) override;

private:
    // The clips handed to the page, by the number it knows them by; kept alive while it may
    // still read them.
    std::unordered_map<const engine::AudioClip*, std::pair<int, engine::AudioClipRef>> clips_;
    int next_clip_ = 1;
};

}  // namespace web
