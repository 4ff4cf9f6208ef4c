#pragma once
// The sound device behind the audio model. The engine tells it what each source plays; the
// backend mixes. A source is named by a stable id; play() on an id that is still sounding
// replaces that sound. Volumes are 0..1 and already include the listener's master volume.
// A non-looping sound ends by itself; stop() is only sent for an explicit stop.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

using AudioSourceId = uint64_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(AudioSourceId id, const AudioClipRef& clip, float volume, bool loop) = 0;
    virtual void stop(AudioSourceId id) = 0;
    virtual void set_volume(AudioSourceId id, float volume) = 0;
};

// Plays nothing and records every call, for headless runs and tests. Keeps the most recent
// kMaxEvents calls.
class NullAudioBackend : public AudioBackend {
public:
    static constexpr size_t kMaxEvents = 4096;

    enum class Kind { Play, Stop, Volume };
    struct Event {
        Kind kind;
        AudioSourceId id;
        std::string clip;  // Play only
        float volume;      // Play and Volume
        bool loop;         // Play only
    };

    void play(AudioSourceId id, const AudioClipRef& clip, float volume, bool loop) override {
        record({Kind::Play, id, clip ? clip->name : std::string(), volume, loop});
    }
    void stop(AudioSourceId id) override { record({Kind::Stop, id, {}, 0.0f, false}); }
    void set_volume(AudioSourceId id, float volume) override { record({Kind::Volume, id, {}, volume, false}); }

    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }

private:
    std::vector<Event> events_;
    void record(Event e) {
        if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
        events_.push_back(std::move(e));
    }
};

}  // namespace engine
