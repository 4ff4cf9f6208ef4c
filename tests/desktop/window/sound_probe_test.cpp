// The sound probe: a machine counts as able to play sound when a sound server's socket or an ALSA
// playback device exists; capture devices, control nodes and empty folders do not count.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/window/sound_probe.h"

namespace {

namespace fs = std::filesystem;

struct ProbeCase {
    const char* name;
    std::vector<std::string> files;  // under the fake root; "run/..." is the runtime dir
    bool present;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class SoundProbe : public testing::TestWithParam<ProbeCase> {};

TEST_P(SoundProbe, FindsOnlyPlaybackDevicesAndServerSockets) {
    const fs::path root = fs::path(testing::TempDir()) / ("sound_probe_" + std::string(GetParam().name));
    fs::remove_all(root);
    fs::create_directories(root / "run");
    for (const auto& f : GetParam().files) {
        fs::create_directories((root / f).parent_path());
        std::ofstream(root / f).put('x');
    }
    EXPECT_EQ(desktop::sound_device_present(root.string(), (root / "run").string()), GetParam().present);
    EXPECT_FALSE(desktop::sound_device_present((root / "missing").string(), ""));
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, SoundProbe,
    testing::Values(ProbeCase{"nothing", {}, false}, ProbeCase{"control_and_capture_only", {"dev/snd/controlC0", "dev/snd/pcmC0D0c"}, false},
                    ProbeCase{"alsa_playback", {"dev/snd/controlC0", "dev/snd/pcmC0D0p"}, true},
                    ProbeCase{"pulse_socket", {"run/pulse/native"}, true}, ProbeCase{"pipewire_socket", {"run/pipewire-0"}, true}),
    [](const testing::TestParamInfo<ProbeCase>& i) { return std::string(i.param.name); });

}  // namespace
