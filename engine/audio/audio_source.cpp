/*
 * Keeps the playback state of one source and tells the backend when it changes. play and stop
 * switch the state at once; advance, run by the audio system, moves the clock, ends or wraps the
 * sound and sends a changed volume. The end of a sound is judged by this clock and not by the
 * backend, so it also works with one that plays nothing.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/audio/audio_system.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/scene/field_extras.h"

namespace engine {

namespace {

enum Fault : unsigned { kNoClip = 1u << 0, kInactive = 1u << 1 };

}  // namespace

void AudioSource::describe(TypeInfo<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake)
        .field("follows_listener", &AudioSource::follows_listener);
    // Read for what is sounding now; a script may write it to play or stop the source.
    add_property<bool>(
        t, "playing", [](const AudioSource& s) { return s.is_playing(); },
        [](AudioSource& s, bool on) { on ? s.play() : s.stop(); },
        [](AudioSource&, const nlohmann::json&, LoadContext& ctx) {
            ctx.fail("\"playing\" is the source's state, not a setting; use \"play_on_awake\"");
        });
}

AudioSourceId AudioSource::source_id() const {
    // The index fills the upper 32 bits and the generation the lower: index 3, generation 2 gives
    // 0x300000002. Sources that share an index but differ in generation get different ids.
    return (static_cast<AudioSourceId>(id().index) << 32) | id().generation;
}

float AudioSource::effective_volume() const {
    const float master = follows_listener ? engine().audio().master_volume() : 1.0f;
    const float v = volume * master;
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

void AudioSource::log_once(unsigned bit, const char* why) {
    // Bits are never cleared, so each fault is logged once in the source's lifetime.
    if (logged_ & bit) return;
    logged_ |= bit;
    log_line(fmt::format("AudioSource: \"{}\" {}; not played", object().name(), why));
}

void AudioSource::play() {
    if (!clip) return log_once(kNoClip, "has no clip");
    if (!is_active_and_enabled()) return log_once(kInactive, "is inactive or disabled");
    playing_ = true;
    time_ = 0.0;
    // Remembered so that advance sends a volume only after it differs from this one.
    sent_volume_ = effective_volume();
    engine().audio().backend().play(source_id(), clip, sent_volume_, loop);
}

void AudioSource::stop() {
    // Also keeps a stop from being sent for a sound that already ended by itself.
    if (!playing_) return;
    playing_ = false;
    time_ = 0.0;
    engine().audio().backend().stop(source_id());
}

void AudioSource::advance(double dt, AudioBackend& backend) {
    if (!playing_) return;
    time_ += dt;
    const double length = clip ? clip->duration() : 0.0;
    if (time_ >= length) {
        if (!loop) {
            playing_ = false;
            time_ = 0.0;
            return;
        }
        // With a length of 2 s, a time of 4.5 becomes 0.5. A zero length, as when the clip was
        // cleared while looping, would make fmod return NaN.
        time_ = length > 0.0 ? std::fmod(time_, length) : 0.0;
    }
    const float v = effective_volume();
    if (v != sent_volume_) {
        sent_volume_ = v;
        backend.set_volume(source_id(), v);
    }
}

void AudioSource::on_enable() {
    engine().audio().add_source(*this);
    // Set on the first enable even without play_on_awake, so enabling the source again does not
    // start it.
    if (!awoken_) {
        awoken_ = true;
        if (play_on_awake) play();
    }
}

void AudioSource::on_disable() {
    stop();
    engine().audio().remove_source(*this);
}

}  // namespace engine
