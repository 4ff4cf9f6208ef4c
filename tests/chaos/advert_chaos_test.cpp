// Chaos for the advertising subsystem: the real menu scene with the facade and all six adapters
// on the test adverts, driven by thousands of random requests, fills, errors, latencies,
// viewers, durations, focus changes and clock jumps, with every SDK callback coming from the
// networks' worker threads. After every frame the store must show the reward protocol kept:
//   - "REWARD_VALUE" grows by exactly one per finished video the SDKs reported;
//   - a finished video with kind 2 pending pays exactly 500 coins, once, and clears the kind;
//   - kind 1 is paid by the sound manager's pickup (one spin, the cool-down at 150), never
//     more than once for one pending kind, and no spin comes from anywhere else;
//   - the hand-over flag never outlives its frame.
// The short run is part of the default tests; the long one carries the soak label.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "engine/app/app_services.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/ads/ad_chartboost_ads_manager.h"
#include "game/ads/ad_fbads_manager.h"
#include "game/ads/ad_google_ads_manager.h"
#include "game/ads/ad_ironsource_ads_manager.h"
#include "game/ads/ad_kestrel_ads_manager.h"
#include "game/ads/ad_requests.h"
#include "game/ads/ads_applovin_manager.h"
#include "game/ads/aio_ads_manager.h"
#include "game/audio/sound_manager.h"
#include "game/game_types.h"
#include "sdk/test_ads/test_adverts.h"

namespace {

using sdk::AdFormat;
using sdk::Network;
using sdk::test::Viewer;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kVideoCoins = 500;
constexpr int32_t kCooldown = 150;

struct Store {
    int32_t rewards, coins, spins, kind, handover, cooldown;
    static Store read(engine::Pref_Store& p) {
        return {p.get_int("REWARD_VALUE"), p.get_int("TOTAL_DRIFT_COIN"), p.get_int("TOTAL_SPIN"),
                p.get_int("RWD_VIDEO_CALL"), p.get_int("VIDEO_COMPLETED_CHK"), p.get_int("ENABLE_TIME")};
    }
};

class Chaos {
public:
    Chaos(bool lock_step, uint32_t seed) : rng_(seed) {
        game::register_game_types();
        engine::EngineConfig cfg;
        cfg.headless = true;
        cfg.seed = seed;
        eng_ = std::make_unique<engine::Engine>(cfg);
        log_ = std::make_shared<engine::MemorySink>();
        engine::Log::global().add_sink(log_);
        ads_ = &sdk::test::install_test_platform(*eng_, lock_step);
        EXPECT_TRUE(eng_->load_scene_now("Splash"));
        for (int i = 0; i < 5; ++i) eng_->frame(kFrame);  // the menu's first run seeds the store
    }
    ~Chaos() {
        eng_.reset();
        engine::Log::global().remove_sink(log_.get());
    }

    engine::Engine& eng() { return *eng_; }
    sdk::test::TestAdverts& ads() { return *ads_; }
    uint64_t finished() const { return ads_->counters().finished_videos.load(); }

    // One random act of a player, a network or the platform.
    void act() {
        auto& prefs = eng_->prefs();
        const int roll = pick(100);
        if (roll < 14) {
            prefs.set_int("RWD_VIDEO_CALL", 2);  // the coin video button
            game::request_advert(*eng_, game::AdRequest::RewardedVideo);
        } else if (roll < 24) {
            prefs.set_int("RWD_VIDEO_CALL", 1);  // the wheel's video button
            game::request_advert(*eng_, game::AdRequest::RewardedVideo);
        } else if (roll < 28) {
            game::request_advert(*eng_, game::AdRequest::RewardedVideo);  // the test panel stores no kind
        } else if (roll < 36) {
            game::request_advert(*eng_, game::AdRequest::Interstitial);
        } else if (roll < 40) {
            game::request_advert(*eng_, pick(2) ? game::AdRequest::Banner : game::AdRequest::HideBanner);
        } else if (roll < 52) {
            auto& s = random_settings();
            s.fill = pick(4) != 0;
            if (s.fill) s.error_code.reset();
        } else if (roll < 55) {
            random_settings().display_failure = pick(5) == 0;
        } else if (roll < 62) {
            const double latency = pick(4) == 0 ? 0.0 : pick(30) / 100.0;
            ads_->settings().for_each([latency](sdk::test::FormatSettings& s) { s.latency = latency; });
        } else if (roll < 70) {
            const Viewer v = static_cast<Viewer>(pick(3));
            ads_->settings().for_each([v](sdk::test::FormatSettings& s) { s.viewer = v; });
        } else if (roll < 74) {
            const double d = pick(3) == 0 ? 0.0 : pick(20) / 100.0;
            ads_->settings().for_each([d](sdk::test::FormatSettings& s) { s.duration = d; });
        } else if (roll < 82) {
            eng_->set_focus(pick(2) != 0);
        } else if (roll < 85) {
            eng_->set_paused(pick(2) != 0);
        } else if (roll < 88) {
            eng_->clock().advance(pick(5 * 3600));
        } else if (roll < 90) {
            eng_->app().set_online(pick(5) != 0);
        } else if (roll < 91) {
            eng_->load_scene("Splash");  // the menu starts again; the managers stay
        }
        // else: the player just waits
    }

    // Runs one frame and checks the store against what the SDKs reported in it.
    void frame_and_check(bool exact) {
        auto& prefs = eng_->prefs();
        const Store before = Store::read(prefs);
        const uint64_t finished_before = finished();
        eng_->frame(kFrame);
        const Store after = Store::read(prefs);
        const auto videos = static_cast<int64_t>(finished() - finished_before);
        const std::string where = fmt::format("frame {}", eng_->time().frame_count);

        EXPECT_EQ(after.handover, 0) << where << ": the pickup clears the hand-over flag in the same frame";
        const int32_t paid_coins = after.coins - before.coins;
        const int32_t paid_spins = after.spins - before.spins;
        ASSERT_GE(after.rewards, before.rewards) << where;
        if (exact) {
            ASSERT_EQ(after.rewards - before.rewards, videos) << where << ": one count per finished video";
        } else {
            reported_ += static_cast<uint64_t>(after.rewards - before.rewards);
            ASSERT_LE(reported_, finished()) << where << ": a count with no finished video behind it";
        }
        const bool video_paid = after.rewards > before.rewards;
        if (video_paid && before.kind == 2) {
            ASSERT_EQ(paid_coins, kVideoCoins) << where << ": a kind-2 video pays 500, once";
            ASSERT_EQ(after.kind, 0) << where;
        } else {
            ASSERT_EQ(paid_coins, 0) << where << ": coins without a kind-2 video";
        }
        if (video_paid && before.kind == 1) {
            ASSERT_EQ(paid_spins, 1) << where << ": the pickup pays one spin for kind 1";
            ASSERT_EQ(after.kind, 0) << where;
            ASSERT_EQ(after.cooldown, kCooldown) << where;
        } else {
            ASSERT_EQ(paid_spins, 0) << where << ": a spin without a kind-1 video";
        }
        if (video_paid && before.kind != 1 && before.kind != 2) {
            ASSERT_EQ(after.kind, before.kind) << where;
        }
        rewards_paid_ += paid_coins == kVideoCoins;
    }

    // Free-running: stops acting and lets every callback in flight arrive. The wait is wall time,
    // not a count of frames: on a loaded machine a worker may not run for a second or more.
    void settle() {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (reported_ < finished() && std::chrono::steady_clock::now() < give_up) {
            frame_and_check(false);
            if (::testing::Test::HasFatalFailure()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    uint64_t reported() const { return reported_; }
    int rewards_paid() const { return rewards_paid_; }

private:
    std::mt19937 rng_;
    std::unique_ptr<engine::Engine> eng_;
    std::shared_ptr<engine::MemorySink> log_;
    sdk::test::TestAdverts* ads_ = nullptr;
    uint64_t reported_ = 0;
    int rewards_paid_ = 0;

    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    sdk::test::FormatSettings& random_settings() {
        for (;;) {
            const auto n = static_cast<Network>(pick(sdk::kNetworkCount));
            const auto f = static_cast<AdFormat>(pick(sdk::kFormatCount));
            if (sdk::test::AdSettings::serves(n, f)) return ads_->settings().at(n, f);
        }
    }
};

void run_chaos(bool lock_step, uint32_t seed, int frames) {
    SCOPED_TRACE(fmt::format("seed {}, {}", seed, lock_step ? "lock-step" : "free-running"));
    Chaos c(lock_step, seed);
    const int32_t rewards_at_start = c.eng().prefs().get_int("REWARD_VALUE");
    const uint64_t finished_at_start = c.finished();
    for (int i = 0; i < frames; ++i) {
        c.act();
        c.frame_and_check(lock_step);
        if (::testing::Test::HasFatalFailure()) return;
    }
    if (!lock_step) c.settle();
    EXPECT_EQ(static_cast<uint64_t>(c.eng().prefs().get_int("REWARD_VALUE") - rewards_at_start),
              c.finished() - finished_at_start);
    // The run must have exercised what it checks.
    EXPECT_GT(c.finished() - finished_at_start, 20u);
    EXPECT_GT(c.rewards_paid(), 5);
    EXPECT_GT(c.ads().counters().shown.load(), 50u);
}

int soak_frames() {
    const char* v = std::getenv("HAULER_CHAOS_FRAMES");
    return v && std::atoi(v) > 0 ? std::atoi(v) : 100000;
}

}  // namespace

TEST(AdvertChaosTest, LockStepKeepsTheRewardProtocolEveryFrame) { run_chaos(true, 7, 3000); }

TEST(AdvertChaosTest, FreeRunningWorkersKeepIt) { run_chaos(false, 11, 2000); }

// The soak label's runs: many seeds and frames (HAULER_CHAOS_FRAMES to change the length).
TEST(AdvertChaosTest, SoakLockStep) {
    for (uint32_t seed = 100; seed < 104; ++seed) run_chaos(true, seed, soak_frames() / 4);
}

TEST(AdvertChaosTest, SoakFreeRunning) {
    for (uint32_t seed = 200; seed < 204; ++seed) run_chaos(false, seed, soak_frames() / 8);
}
