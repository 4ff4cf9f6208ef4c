/*
 * Owns the backend and the clip cache, and drives the registered sources once a frame. Sources add
 * and remove themselves and are held as plain pointers, so each must be removed before it is
 * destroyed.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/scene/object_builder.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), backend_(std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::set_master_volume(float v) { master_volume_ = std::clamp(v, 0.0f, 1.0f); }

AudioClipRef AudioSystem::load_clip(std::string_view name) {
    std::string key(name);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    if (!is_safe_asset_name(key)) {
        log_line(fmt::format("audio: \"{}\" is not a valid clip name", key));
        return nullptr;
    }
    std::string error;
    AudioClipRef clip = load_wav_file(engine_.config().assets_dir + "/audio/" + key + ".wav", key, error);
    if (!clip) {
        log_line("audio: " + error);
        return nullptr;
    }
    // Only successful loads are cached; a failed name is tried and logged again on the next
    // request.
    clips_.emplace(std::move(key), clip);
    return clip;
}

void AudioSystem::set_backend(std::unique_ptr<AudioBackend> backend) {
    // Replaced before the loop, so the sounds below start on the new backend.
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    for (auto* s : sources_)
        if (s->playing_) {
            s->sent_volume_ = s->effective_volume();
            backend_->play(s->source_id(), s->clip, s->sent_volume_, s->loop);
        }
}

void AudioSystem::after_update() {
    const double dt = engine_.time().unscaled_delta;
    // A backend must not enable or disable sources from these calls, since that would change
    // sources_ during the loop.
    for (auto* s : sources_) s->advance(dt, *backend_);
}

void AudioSystem::add_source(AudioSource& s) {
    // A source listed twice would be advanced twice a frame and run at double speed.
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::remove_source(AudioSource& s) { std::erase(sources_, &s); }

}  // namespace engine
