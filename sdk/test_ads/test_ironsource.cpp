/*
 * Simulates an advertising SDK with one interstitial, one rewarded video and one banner, each a
 * small status machine guarded by state_. A load marks its slot Loading, and a task queued for the
 * planned due time turns it Ready or Failed. Showing a full-screen advert uses up the Ready slot
 * and hands the hub a closure that emits the closing events. Rewarded videos reload themselves
 * after init, after each show attempt and from tick(), while interstitials and banners load only
 * on request. Loads do nothing until init has run.
 */
#include "sdk/test_ads/test_ironsource.h"

namespace sdk::test {

namespace {

constexpr const char* kPlacementName = "DefaultRewardedVideo";
constexpr const char* kRewardName = "Virtual Item";
constexpr int kRewardAmount = 1;
constexpr uint64_t kBannerKey = 1;  // the SDK keeps one banner

}  // namespace

void TestIronSource::validate_integration() {
    std::lock_guard lock(state_);
    validated_ = true;
}

bool TestIronSource::integration_validated() const {
    std::lock_guard lock(state_);
    return validated_;
}

// A repeated call keeps the first app key and starts no further load.
void TestIronSource::init(std::string_view app_key) {
    {
        std::lock_guard lock(state_);
        if (initialised_) return;
        initialised_ = true;
        app_key_ = app_key;
    }
    load_rewarded();  // rewarded videos load by themselves from now on
}

void TestIronSource::set_listener(ironsource::Listener* listener) {
    std::lock_guard lock(callbacks_);
    listener_ = listener;
}

void TestIronSource::on_application_pause(bool paused) {
    std::lock_guard lock(state_);
    paused_ = paused;
}

bool TestIronSource::paused() const {
    std::lock_guard lock(state_);
    return paused_;
}

int TestIronSource::interstitial_loads() const {
    std::lock_guard lock(state_);
    return interstitial_loads_;
}

// ---------------------------------------------------------------- interstitial

void TestIronSource::load_interstitial() {
    {
        std::lock_guard lock(state_);
        // A request while one is loading or ready is dropped and not counted, so
        // interstitial_loads() tells how many loads really began. Failed does not block: the
        // caller may ask again at once, and nothing here retries for it.
        if (!initialised_ || interstitial_ == Status::Loading || interstitial_ == Status::Ready) return;
        interstitial_ = Status::Loading;
        ++interstitial_loads_;
    }
    const LoadPlan plan = plan_load(AdFormat::Interstitial);
    at(plan.due, [this, plan] {
        std::lock_guard lock(state_);
        if (interstitial_ == Status::Loading) interstitial_ = plan.filled ? Status::Ready : Status::Failed;
    });
}

bool TestIronSource::is_interstitial_ready() const {
    std::lock_guard lock(state_);
    return interstitial_ == Status::Ready;
}

void TestIronSource::show_interstitial() {
    {
        std::lock_guard lock(state_);
        if (interstitial_ != Status::Ready) return;
        // Used up before the display-failure check, so a show that fails still costs the loaded
        // advert and a new load_interstitial() is needed.
        interstitial_ = Status::None;
    }
    if (settings(AdFormat::Interstitial).display_failure) return;  // no event reports it
    hub_.show_full_screen(network_, AdFormat::Interstitial, [this](Viewer) {
        emit(now(), [](ironsource::Listener& l) { l.on_interstitial_closed(); });
    });
}

// ---------------------------------------------------------------- rewarded video

void TestIronSource::load_rewarded() {
    {
        std::lock_guard lock(state_);
        if (!initialised_ || rewarded_ == Status::Loading || rewarded_ == Status::Ready) return;
        rewarded_ = Status::Loading;
    }
    const LoadPlan plan = plan_load(AdFormat::Rewarded);
    at(plan.due, [this, plan] {
        std::lock_guard lock(state_);
        if (rewarded_ != Status::Loading) return;
        rewarded_ = plan.filled ? Status::Ready : Status::Failed;
        // Counted from the planned due time: a load due at 12 s that is not filled may be retried
        // from 12 + kRewardedRetrySeconds.
        if (!plan.filled) rewarded_retry_at_ = plan.due + kRewardedRetrySeconds;
    });
}

void TestIronSource::tick() {
    bool retry;
    {
        std::lock_guard lock(state_);
        retry = rewarded_ == Status::Failed && now() >= rewarded_retry_at_;
    }
    // Called after the lock is released because load_rewarded() takes state_ itself.
    if (retry) load_rewarded();
}

bool TestIronSource::is_rewarded_video_available() const {
    std::lock_guard lock(state_);
    return rewarded_ == Status::Ready;
}

void TestIronSource::show_rewarded_video() {
    bool available;
    {
        std::lock_guard lock(state_);
        available = rewarded_ == Status::Ready;
        if (available) rewarded_ = Status::None;
    }
    // With nothing ready the error is NoAdsToShow, even when display failures are switched on;
    // ShowFailed means a ready video was used up.
    if (!available || settings(AdFormat::Rewarded).display_failure) {
        const ironsource::Error error{available ? ironsource::ErrorCode::ShowFailed : ironsource::ErrorCode::NoAdsToShow};
        emit(now(), [error](ironsource::Listener& l) { l.on_rewarded_video_show_failed(error); });
        // Does nothing if a load is already under way; after a failed one it starts anew without
        // waiting for the retry time.
        load_rewarded();
        return;
    }
    const uint64_t token = hub_.show_full_screen(network_, AdFormat::Rewarded, [this](Viewer viewer) {
        // Only a complete viewing earns the reward, which is emitted ahead of the closed event;
        // any other ending emits the closed event alone.
        if (viewer == Viewer::Complete) {
            emit(now(), [this](ironsource::Listener& l) {
                count_finished_video();
                l.on_rewarded_video_rewarded(ironsource::Placement{kPlacementName, kRewardName, kRewardAmount});
            });
        }
        emit(now(), [](ironsource::Listener& l) { l.on_rewarded_video_closed(); });
        load_rewarded();  // the next one starts loading when this one closes
    });
    hub_.on_click(token, [this] {
        emit(now(), [](ironsource::Listener& l) {
            l.on_rewarded_video_clicked(ironsource::Placement{kPlacementName, kRewardName, kRewardAmount});
        });
    });
}

// ---------------------------------------------------------------- banner

void TestIronSource::load_banner(ironsource::BannerSize, ironsource::BannerPosition) {
    uint32_t generation;
    {
        std::lock_guard lock(state_);
        if (!initialised_) return;
        banner_ = Status::Loading;
        // Marks this request as the newest. If a second load raises the number from 1 to 2 before
        // the first is due, the first task finds 2 != 1 and leaves the banner alone.
        generation = ++banner_generation_;
    }
    // The status is Loading now, so a banner already on screen goes away until the new one is
    // filled.
    update_banner_screen();
    const LoadPlan plan = plan_load(AdFormat::Banner);
    at(plan.due, [this, plan, generation] {
        {
            std::lock_guard lock(state_);
            if (banner_generation_ != generation || banner_ != Status::Loading) return;
            banner_ = plan.filled ? Status::Ready : Status::Failed;
        }
        update_banner_screen();
    });
}

// May come before or after the load: the wish is remembered, and the banner appears once it is
// also Ready. Hiding keeps the loaded banner, so showing it again needs no new load.
void TestIronSource::display_banner() {
    {
        std::lock_guard lock(state_);
        banner_displayed_ = true;
    }
    update_banner_screen();
}

void TestIronSource::hide_banner() {
    {
        std::lock_guard lock(state_);
        banner_displayed_ = false;
    }
    update_banner_screen();
}

void TestIronSource::update_banner_screen() {
    // Under the state lock, so that the worker and the main thread cannot cross.
    std::lock_guard lock(state_);
    // Worked out from the fields here instead of passed in, so whichever thread comes last
    // publishes the current state.
    hub_.set_banner_visible(network_, kBannerKey, banner_ == Status::Ready && banner_displayed_);
}

}  // namespace sdk::test
