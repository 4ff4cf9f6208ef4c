#pragma once
// Whether this machine has anything to play sound on, asked before SDL opens audio: on a machine
// without a sound card or sound server, opening ALSA prints a page of library errors to stderr
// before it fails. Looks for a sound server's socket (PulseAudio, PipeWire) and ALSA's playback
// devices; SDL_AUDIODRIVER or PULSE_SERVER set by the user always count as a yes.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace desktop {

namespace sound_probe {

inline constexpr std::string_view kAlsaDeviceDir = "dev/snd";
inline constexpr std::string_view kAlsaPlaybackPrefix = "pcmC";  // pcmC0D0p and the like
inline constexpr const char* kServerSockets[] = {"pulse/native", "pipewire-0"};

inline const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

}  // namespace sound_probe

// `root` stands in for "/" (tests); `runtime_dir` for $XDG_RUNTIME_DIR (empty: not set).
inline bool sound_device_present(const std::string& root, const std::string& runtime_dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!runtime_dir.empty())
        for (const char* socket : sound_probe::kServerSockets)
            if (fs::exists(fs::path(runtime_dir) / socket, ec)) return true;
    for (fs::directory_iterator it(fs::path(root) / sound_probe::kAlsaDeviceDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(sound_probe::kAlsaPlaybackPrefix) && name.ends_with('p')) return true;
    }
    return false;
}

// The same for this process's environment.
inline bool sound_device_present() {
    if (sound_probe::env("SDL_AUDIODRIVER") || sound_probe::env("PULSE_SERVER")) return true;
    const char* runtime = sound_probe::env("XDG_RUNTIME_DIR");
    return sound_device_present("/", runtime ? runtime : "");
}

}  // namespace desktop
