/*
 * Plays the part of an advert network behind applovin::MaxSdk: plan_load decides how and when a
 * load ends, and the hub takes the adverts that are shown. Units are keyed by format and ad unit
 * name, and a show uses up a Ready one, so the next show needs a new load. Results reach one
 * listener per format, through steps queued with at and emit. state_ guards the units and
 * callbacks_ the listeners; the code here releases the first before it takes the second.
 */
#include "sdk/test_ads/test_applovin.h"

namespace sdk::test {

namespace {

constexpr const char* kNetworkName = "AppLovin";
constexpr const char* kRewardLabel = "coins";
constexpr int kRewardAmount = 10;
constexpr double kRevenue = 0.0015;

}  // namespace

void TestAppLovin::subscribe_sdk_initialized(applovin::SdkListener* listener) {
    std::lock_guard lock(callbacks_);
    sdk_listener_ = listener;
}

void TestAppLovin::set_sdk_key(std::string_view key) {
    std::lock_guard lock(state_);
    sdk_key_ = key;
}

std::string TestAppLovin::sdk_key() const {
    std::lock_guard lock(state_);
    return sdk_key_;
}

bool TestAppLovin::initialized() const {
    std::lock_guard lock(state_);
    return initialized_;
}

void TestAppLovin::initialize_sdk() {
    // Start-up borrows the rewarded format's latency. The flag is set before the listener runs, so
    // a listener that calls initialized() gets true, and state_ is released by then because that
    // method locks it too.
    at(now() + settings(AdFormat::Rewarded).latency, [this] {
        {
            std::lock_guard lock(state_);
            initialized_ = true;
        }
        std::lock_guard lock(callbacks_);
        hub_.counters().callbacks.fetch_add(1, std::memory_order_relaxed);
        if (sdk_listener_) sdk_listener_->on_sdk_initialized();
    });
}

void TestAppLovin::subscribe(applovin::Format format, applovin::FormatListener* listener) {
    std::lock_guard lock(callbacks_);
    // One listener per format: a later call replaces the earlier one and null silences the format.
    // The format's value is the index, so it must be 0 or 1.
    listeners_[static_cast<int>(format)] = listener;
}

// Call with state_ held. The pointer is good only until units_ grows, since push_back may move the
// elements; that is why the timed step in load searches again.
TestAppLovin::Unit* TestAppLovin::find(applovin::Format format, std::string_view ad_unit) {
    for (auto& u : units_)
        if (u.format == format && u.ad_unit == ad_unit) return &u;
    return nullptr;
}

const TestAppLovin::Unit* TestAppLovin::find(applovin::Format format, std::string_view ad_unit) const {
    return const_cast<TestAppLovin*>(this)->find(format, ad_unit);
}

void TestAppLovin::load(applovin::Format format, std::string_view ad_unit) {
    const AdFormat f = ad_format(format);
    uint32_t generation;
    {
        std::lock_guard lock(state_);
        Unit* u = find(format, ad_unit);
        if (!u) {
            units_.push_back({format, std::string(ad_unit)});
            u = &units_.back();
        }
        if (u->status == Status::Ready) return;  // a ready advert stays until shown
        u->status = Status::Loading;
        // Marks which load a timed step belongs to. If a new unit is loaded twice before the first
        // step is due, the count goes 1, 2; the step holding 1 finds 2 and ends silently, so the
        // pair gives one result.
        generation = ++u->load_generation;
    }
    const LoadPlan plan = plan_load(f);
    applovin::ErrorInfo error{applovin::ErrorCode::NoFill};
    // A configured error code wins over being offline, and one that cannot be parsed becomes
    // Unspecified. Without a code, offline gives NoNetwork; otherwise NoFill stays.
    if (plan.error_code && !applovin::parse_error_code(*plan.error_code, error.code))
        error.code = applovin::ErrorCode::Unspecified;
    if (!plan.error_code && plan.offline) error.code = applovin::ErrorCode::NoNetwork;
    const ShortText unit(ad_unit);
    at(plan.due, [this, format, unit, generation, plan, error] {
        {
            std::lock_guard lock(state_);
            Unit* u = find(format, unit.view());
            if (!u || u->load_generation != generation || u->status != Status::Loading) return;
            // Set before on_loaded is called, so is_ready can already return true inside it.
            u->status = plan.filled ? Status::Ready : Status::Failed;
        }
        std::lock_guard lock(callbacks_);
        hub_.counters().callbacks.fetch_add(1, std::memory_order_relaxed);
        auto* l = listeners_[static_cast<int>(format)];
        if (!l) return;
        if (plan.filled)
            l->on_loaded(format, unit, applovin::AdInfo{unit, kNetworkName, kRevenue});
        else
            l->on_load_failed(format, unit, error);
    });
}

bool TestAppLovin::is_ready(applovin::Format format, std::string_view ad_unit) const {
    std::lock_guard lock(state_);
    const Unit* u = find(format, ad_unit);
    return u && u->status == Status::Ready;
}

void TestAppLovin::show(applovin::Format format, std::string_view ad_unit) {
    const AdFormat f = ad_format(format);
    const ShortText unit(ad_unit);
    const applovin::AdInfo info{unit, kNetworkName, kRevenue};
    bool ready;
    {
        std::lock_guard lock(state_);
        Unit* u = find(format, ad_unit);
        ready = u && u->status == Status::Ready;
        // Used up here, even if display_failure then stops it: the listener hears AdDisplayFailed,
        // and a second show gets FullscreenAdNotReady.
        if (ready) u->status = Status::Shown;
    }
    if (!ready || settings(f).display_failure) {
        const applovin::ErrorInfo error{ready ? applovin::ErrorCode::AdDisplayFailed
                                              : applovin::ErrorCode::FullscreenAdNotReady};
        emit(now(), format, [format, unit, error, info](applovin::FormatListener& l) {
            l.on_display_failed(format, unit, error, info);
        });
        return;
    }
    const uint64_t token = hub_.show_full_screen(network_, f, [this, format, unit, info](Viewer viewer) {
        // One emitted call carries the whole ending, so its events stay in order: reward, revenue,
        // hidden for Complete, and hidden alone for other outcomes.
        emit(now(), format, [this, format, unit, info, viewer](applovin::FormatListener& l) {
            if (viewer == Viewer::Complete) {
                l.on_received_reward(format, unit, applovin::Reward{kRewardLabel, kRewardAmount}, info);
                // Only the rewarded format's revenue event counts as a finished video in the game.
                if (format == applovin::Format::Rewarded) count_finished_video();
                l.on_revenue_paid(format, unit, info);
            }
            l.on_hidden(format, unit, info);
        });
    });
    emit(now(), format, [format, unit, info](applovin::FormatListener& l) { l.on_displayed(format, unit, info); });
    hub_.on_click(token, [this, format, unit, info] {
        emit(now(), format, [format, unit, info](applovin::FormatListener& l) { l.on_clicked(format, unit, info); });
    });
}

}  // namespace sdk::test
