#pragma once
// AudioSystem: the listener (its master volume), the clip cache and the backend that turns the
// sources' state into sound. The default backend is a NullAudioBackend; the desktop plugs in
// its device with set_backend.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/subsystem.h"

namespace engine {

class Engine;
class AudioSource;

class AudioSystem : public Subsystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    // The listener's master volume, 0..1 (values outside are clamped).
    float master_volume() const { return master_volume_; }
    void set_master_volume(float v);

    // assets/audio/NAME.wav, loaded once and shared. Null (one log line) when the name is not a
    // valid asset name or the file is missing or not a usable WAV.
    AudioClipRef load_clip(std::string_view name);

    // Sources already playing carry on (from the start) on the new backend. Null restores the
    // null backend.
    void set_backend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    // Advances every playing source by the frame's unscaled time and hands volume changes on.
    void after_update() override;

    // Kept by AudioSource while it is active and enabled.
    void add_source(AudioSource& s);
    void remove_source(AudioSource& s);

private:
    Engine& engine_;
    float master_volume_ = 1.0f;
    std::unique_ptr<AudioBackend> backend_;
    std::unordered_map<std::string, AudioClipRef> clips_;
    std::vector<AudioSource*> sources_;
};

}  // namespace engine
