#pragma once
// Test adverts: the desktop and headless implementation of the six advertising SDKs, serving
// fake adverts the way the networks' own test modes do, as AdSettings say.
//
// Each network has a worker thread of its own that delivers its callbacks (see worker.h for
// lock-step and free-running). Time is the test adverts' own clock: the engine's unscaled
// frame time, advanced at step 3 of every frame (before_main_thread_queue), so load latencies
// and full-screen durations follow the frames, not the wall clock.
//
// A full-screen advert is on screen from its show until its duration has passed or the player
// closes it (the desktop's close button); then what the viewer did decides its closing
// events. Banners are on screen while loaded and not hidden. Each advert that comes on screen
// writes "[ads] NETWORK FORMAT shown" to the debug log (from the main thread).
//
// Main thread, except where a member says otherwise.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/subsystem.h"
#include "sdk/platform.h"
#include "sdk/sdk_types.h"
#include "sdk/test_ads/ad_settings.h"

namespace engine {
class Engine;
}

namespace sdk::test {

class NetworkSim;
class Worker;

// The networks' standard banner strip, in the engine's UI pixels.
inline constexpr float kBannerHeight = 50.0f;

struct FullScreenAdvert {
    uint64_t token = 0;
    Network network = Network::AdMob;
    AdFormat format = AdFormat::Interstitial;
    double shown_at = 0.0;  // test-advert clock, seconds
    double ends_at = 0.0;
    bool rewarded() const { return format == AdFormat::Rewarded; }
};

struct BannerOnScreen {
    Network network = Network::AdMob;
    uint64_t key = 0;  // the network's banner
};

// Counts of what the test adverts did, for tests and the chaos run. Any thread.
struct AdCounters {
    std::atomic<uint64_t> shown{0};             // adverts that came on screen (banners too)
    std::atomic<uint64_t> finished_videos{0};   // reports that count as a finished video
    std::atomic<uint64_t> loads{0};
    std::atomic<uint64_t> callbacks{0};         // listener calls made on worker threads
};

class TestAdverts : public engine::Subsystem {
public:
    // Ends a full-screen advert: `viewer` is what happened to it. Runs on the main thread.
    using EndFn = std::function<void(Viewer viewer)>;
    // The player clicked the advert (not its close button). Main thread.
    using ClickFn = std::function<void()>;

    TestAdverts(engine::Engine& engine, AdSettings settings, bool lock_step);
    ~TestAdverts() override;
    TestAdverts(const TestAdverts&) = delete;
    TestAdverts& operator=(const TestAdverts&) = delete;

    engine::Engine& engine() const { return engine_; }
    // The SDK interfaces, for sdk::install_platform.
    Platform platform();

    AdSettings& settings() { return settings_; }
    const AdSettings& settings() const { return settings_; }
    bool lock_step() const { return lock_step_; }
    double now() const { return now_; }

    // ---- on screen ----
    // Oldest first; the last is the one on top.
    const std::vector<FullScreenAdvert>& full_screen() const { return full_screen_; }
    std::vector<BannerOnScreen> banners() const;
    // The player closes the advert on top. Before its end, a rewarded advert counts as closed
    // early (no reward); any other ends as watched.
    void close_top_by_player();
    // The player clicks the advert on top (a network without click events ignores it).
    void click_top_by_player();

    const AdCounters& counters() const { return counters_; }
    AdCounters& counters() { return counters_; }

    // ---- for the network implementations ----
    // Puts a full-screen advert on screen (logs it); `on_end` runs when it goes away.
    uint64_t show_full_screen(Network n, AdFormat f, EndFn on_end);
    // What a click on the advert `token` reports.
    void on_click(uint64_t token, ClickFn fn);
    // Any thread: a banner comes on screen or leaves it.
    void set_banner_visible(Network n, uint64_t key, bool visible);
    bool online() const;

    void before_main_thread_queue() override;

private:
    // Tells the engine's UI what the adverts cover now (UiSystem::Cover).
    void publish_cover();
    struct Showing {
        FullScreenAdvert advert;
        Viewer viewer;
        EndFn on_end;
        ClickFn on_click;
    };

    engine::Engine& engine_;
    AdSettings settings_;
    const bool lock_step_;
    double now_ = 0.0;
    uint64_t next_token_ = 1;
    std::vector<FullScreenAdvert> full_screen_;
    std::vector<Showing> showing_;
    AdCounters counters_;

    mutable std::mutex banner_mutex_;
    std::vector<BannerOnScreen> banners_;
    std::vector<Network> banner_shown_lines_;  // written on the main thread at the next sync

    std::vector<std::unique_ptr<NetworkSim>> sims_;

    void end_advert(size_t index, Viewer viewer);
    void write_banner_lines();
};

// The running app's test adverts, or null.
TestAdverts* test_adverts(engine::Engine& engine);

// Creates the test adverts with settings from the engine's assets/ads.json (headless or
// window block by the engine's config), installs them as the engine's SDK platform together
// with the Android stand-in, and returns them. Lock-step unless told otherwise.
TestAdverts& install_test_platform(engine::Engine& engine, bool lock_step = true);
TestAdverts& install_test_platform(engine::Engine& engine, AdSettings settings, bool lock_step);

}  // namespace sdk::test
