/*
 * The hub of the test adverts: it owns the six network simulators, their clock, the full-screen
 * adverts on display and the list of visible banners. Each frame it moves the clock, ends adverts
 * whose time is up, lets the simulators start their own work and then runs the tasks that are due.
 * Clock and full-screen lists belong to the main thread; the banner list has its own lock because
 * workers change it too. Installing it creates the hub and hands its simulators to the app as the
 * ad platform.
 */
#include "sdk/test_ads/test_adverts.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/app/app_services.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/ui/ui_system.h"
#include "sdk/android_stand_in.h"
#include "sdk/test_ads/network_sim.h"
#include "sdk/test_ads/test_admob.h"
#include "sdk/test_ads/test_applovin.h"
#include "sdk/test_ads/test_audience.h"
#include "sdk/test_ads/test_chartboost.h"
#include "sdk/test_ads/test_ironsource.h"
#include "sdk/test_ads/test_kestrel.h"

namespace sdk::test {

namespace {

constexpr const char* kSettingsFile = "/ads.json";

void write_shown_line(Network n, AdFormat f) {
    engine::log_line(fmt::format("[ads] {} {} shown", network_name(n), format_name(f)));
}

template <class T>
T* sim_of(const std::vector<std::unique_ptr<NetworkSim>>& sims) {
    // Picks the simulator by its actual type, so the order in `sims_` does not matter. The pointer
    // stays owned by the list.
    for (auto& s : sims)
        if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
}

}  // namespace

TestAdverts::TestAdverts(engine::Engine& engine, AdSettings settings, bool lock_step)
    : engine_(engine), settings_(std::move(settings)), lock_step_(lock_step) {
    sims_.push_back(std::make_unique<TestAdMob>(*this));
    sims_.push_back(std::make_unique<TestAppLovin>(*this));
    sims_.push_back(std::make_unique<TestAudience>(*this));
    sims_.push_back(std::make_unique<TestIronSource>(*this));
    sims_.push_back(std::make_unique<TestKestrel>(*this));
    sims_.push_back(std::make_unique<TestChartboost>(*this));
    // Registered last, so the frame step cannot run before all simulators exist.
    engine_.add_subsystem(this);
}

TestAdverts::~TestAdverts() {
    // Unregistered first, so that no frame step reaches simulators whose workers are gone.
    engine_.remove_subsystem(this);
    // Every worker stops before any sim's state goes: a task may touch its neighbours' hub.
    for (auto& s : sims_) s->stop();
}

Platform TestAdverts::platform() {
    Platform p;
    p.admob = sim_of<TestAdMob>(sims_);
    p.applovin = sim_of<TestAppLovin>(sims_);
    p.audience = sim_of<TestAudience>(sims_);
    p.ironsource = sim_of<TestIronSource>(sims_);
    p.kestrel = sim_of<TestKestrel>(sims_);
    p.chartboost = sim_of<TestChartboost>(sims_);
    return p;
}

bool TestAdverts::online() const { return engine_.app().online(); }

// Returns a copy taken under the lock; the caller can walk it while workers go on changing the
// list.
std::vector<BannerOnScreen> TestAdverts::banners() const {
    std::lock_guard lock(banner_mutex_);
    return banners_;
}

uint64_t TestAdverts::show_full_screen(Network n, AdFormat f, EndFn on_end) {
    const FormatSettings& s = settings_.at(n, f);
    // The end is fixed here: shown at 100 with a duration of 5, the advert ends at 105 whatever
    // the settings say later.
    FullScreenAdvert a{next_token_++, n, f, now_, now_ + s.duration};
    // `full_screen_` and `showing_` run in parallel. They are filled and erased together, so one
    // index fits both.
    full_screen_.push_back(a);
    showing_.push_back({a, s.viewer, std::move(on_end), {}});
    counters_.shown.fetch_add(1, std::memory_order_relaxed);
    write_shown_line(n, f);
    publish_cover();
    return a.token;
}

void TestAdverts::end_advert(size_t index, Viewer viewer) {
    // The entry is moved out and erased before its end function runs. That function may show the
    // next advert, which can reallocate these lists, and it finds the finished one already gone.
    Showing s = std::move(showing_[index]);
    showing_.erase(showing_.begin() + static_cast<std::ptrdiff_t>(index));
    full_screen_.erase(full_screen_.begin() + static_cast<std::ptrdiff_t>(index));
    publish_cover();
    if (s.on_end) s.on_end(viewer);
}

void TestAdverts::publish_cover() {
    bool banner = false;
    {
        // Held only for the look at the list, not during the call into the UI.
        std::lock_guard lock(banner_mutex_);
        banner = !banners_.empty();
    }
    engine_.ui().set_cover({banner ? kBannerHeight : 0.0f, !full_screen_.empty()});
}

void TestAdverts::close_top_by_player() {
    if (showing_.empty()) return;
    const size_t top = showing_.size() - 1;
    // `a` refers into the list and is dead once end_advert erases the entry, so the viewer is
    // worked out before the call. Closed at 103 with an end at 105, a rewarded advert gives
    // CloseEarly and an interstitial Complete; the configured viewer plays no part.
    const FullScreenAdvert& a = showing_[top].advert;
    const bool early = now_ < a.ends_at;
    // Closing any other advert is how it ends; only a rewarded one has something to forfeit.
    end_advert(top, a.rewarded() && early ? Viewer::CloseEarly : Viewer::Complete);
}

void TestAdverts::on_click(uint64_t token, ClickFn fn) {
    // A token whose advert has already ended matches nothing, and the function is dropped.
    for (auto& s : showing_)
        if (s.advert.token == token) s.on_click = std::move(fn);
}

void TestAdverts::click_top_by_player() {
    if (!showing_.empty() && showing_.back().on_click) showing_.back().on_click();
}

// May run on a worker with a simulator's state lock held, so nothing in here may take that lock.
// For the same reason the log line is only queued, and the main thread writes it later. The
// network is part of the identity because each simulator numbers its own adverts.
void TestAdverts::set_banner_visible(Network n, uint64_t key, bool visible) {
    std::lock_guard lock(banner_mutex_);
    auto it = std::find_if(banners_.begin(), banners_.end(),
                           [&](const BannerOnScreen& b) { return b.network == n && b.key == key; });
    // Repeating the current state does nothing, so a banner counts as shown once for each time it
    // appears. It also means that `it` is valid in the erase below.
    if (visible == (it != banners_.end())) return;
    if (visible) {
        banners_.push_back({n, key});
        banner_shown_lines_.push_back(n);
        counters_.shown.fetch_add(1, std::memory_order_relaxed);
    } else {
        banners_.erase(it);
    }
}

void TestAdverts::write_banner_lines() {
    std::vector<Network> lines;
    {
        std::lock_guard lock(banner_mutex_);
        // Takes the queued lines in one step, so the logging happens without the lock.
        lines.swap(banner_shown_lines_);
    }
    for (Network n : lines) write_shown_line(n, AdFormat::Banner);
}

void TestAdverts::before_main_thread_queue() {
    // The unscaled delta keeps adverts running when game time is slowed or stopped.
    now_ += engine_.time().unscaled_delta;
    // Adverts whose time is up end in the order they came up.
    for (size_t i = 0; i < showing_.size();) {
        if (showing_[i].advert.ends_at <= now_) {
            // The index stays put because the next advert slides into this place. The size is read
            // anew on each pass, as an end function may show another advert; one with a duration
            // of 0 then ends in this same loop.
            end_advert(i, showing_[i].viewer);
        } else {
            ++i;
        }
    }
    // Ends and ticks come before the sync, so events and loads they schedule for the current time
    // can still go out this frame.
    for (auto& s : sims_) s->tick();
    write_banner_lines();  // banners a worker put up since the last frame (free-running)
    for (auto& s : sims_) s->sync(now_);
    // Picks up the banners that the sync has just put up; the cover is published after it for the
    // same reason.
    write_banner_lines();
    publish_cover();
}

TestAdverts* test_adverts(engine::Engine& engine) { return engine.services().find<TestAdverts>(); }

TestAdverts& install_test_platform(engine::Engine& engine, bool lock_step) {
    std::string error;
    AdSettings settings = AdSettings::load(engine.config().assets_dir + kSettingsFile, engine.config().headless, error);
    // Problems in the settings file are logged and do not stop the installation; what could be
    // read is used.
    if (!error.empty()) engine::log_line("ads: " + error);
    return install_test_platform(engine, std::move(settings), lock_step);
}

TestAdverts& install_test_platform(engine::Engine& engine, AdSettings settings, bool lock_step) {
    auto& bridge = engine.services().provide(std::make_unique<android::StandIn>(engine));
    auto& ads = engine.services().provide(std::make_unique<TestAdverts>(engine, std::move(settings), lock_step));
    Platform p = ads.platform();
    p.android = &bridge;
    // Comes last, when the platform holds the pointers to the simulators and the Android bridge.
    // The services keep both objects alive, and the platform only points to them.
    install_platform(engine, p);
    return ads;
}

}  // namespace sdk::test
