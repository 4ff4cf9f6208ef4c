#pragma once
// AudioSource: plays a clip. Playback time runs on unscaled frame time (a paused game keeps its
// music), advanced once a frame after the frame steps; a clip that does not loop stops being
// played once its duration has passed. A source plays only while active and enabled: it stops
// when disabled or deactivated. With play_on_awake it starts by itself when it is first enabled.
//
// The sound heard is volume x (follows_listener ? the listener's master volume : 1). Writing
// `volume` or the master volume takes effect in the same frame.
#include <cstdint>
#include <optional>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1.0f;
    bool loop = false;
    bool play_on_awake = false;
    bool follows_listener = true;

    // From the start, also when already playing. Nothing happens (one log line) without a clip
    // or while the source is inactive or disabled.
    void play();
    void stop();
    bool is_playing() const { return playing_; }
    // Seconds into the clip.
    double time() const { return time_; }
    float effective_volume() const;
    AudioSourceId source_id() const;

    // A script compares a source by its volume.
    std::optional<ScriptValue> script_value() const override { return ScriptValue(static_cast<double>(volume)); }

    static void describe(TypeInfo<AudioSource>& t);

protected:
    void on_enable() override;
    void on_disable() override;

private:
    friend class AudioSystem;
    bool playing_ = false;
    bool awoken_ = false;
    double time_ = 0.0;
    float sent_volume_ = 0.0f;  // what the backend was last told
    unsigned logged_ = 0;       // fault kinds already logged, one line each

    void advance(double dt, AudioBackend& backend);
    void log_once(unsigned bit, const char* why);
};

}  // namespace engine
