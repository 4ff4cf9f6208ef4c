/*
 * Simulates the Kestrel advert SDK: loads and showings change a table of placements under state_,
 * and the listener's answers are queued through emit(). A load ends as Ready or Failed after its
 * planned delay, and show() uses up a Ready one, so the next showing needs a new load. Loading
 * works before initialisation has finished, showing does not. Calls that take a listener first
 * clear it from forgotten_, since forget() silences it until it is handed over again.
 */
#include "sdk/test_ads/test_kestrel.h"

#include <algorithm>

namespace sdk::test {

namespace {

constexpr const char* kInitFailedMessage = "No internet connection.";

}  // namespace

void TestKestrel::initialize(std::string_view, bool test_mode, bool, kestrel::InitializationListener* listener) {
    {
        std::lock_guard lock(state_);
        test_mode_ = test_mode;
    }
    {
        // A listener handed over again is in use again.
        std::lock_guard lock(callbacks_);
        std::erase(forgotten_, static_cast<const void*>(listener));
    }
    // Test adverts serve any game identifier; offline the initialisation fails (placements
    // still load later, as the SDK retries by itself).
    const bool ok = hub_.online();
    // The outcome is fixed by the connection at the time of the call; only its effect waits for
    // the latency. A failed later attempt leaves an earlier success standing.
    at(now() + settings(AdFormat::Interstitial).latency, [this, ok] {
        std::lock_guard lock(state_);
        initialised_ = initialised_ || ok;
    });
    emit(now() + settings(AdFormat::Interstitial).latency, listener, [ok](kestrel::InitializationListener& l) {
        if (ok)
            l.on_initialization_complete();
        else
            l.on_initialization_failed(kestrel::InitializationError::InternalError, kInitFailedMessage);
    });
}

bool TestKestrel::test_mode() const {
    std::lock_guard lock(state_);
    return test_mode_;
}

void TestKestrel::forget(kestrel::InitializationListener* init, kestrel::LoadListener* load, kestrel::ShowListener* show) {
    std::lock_guard lock(callbacks_);
    // Null pointers and ones already listed are skipped. Callbacks queued earlier stay queued;
    // emit() checks this list when they come due.
    for (const void* p : {static_cast<const void*>(init), static_cast<const void*>(load), static_cast<const void*>(show)})
        if (p && std::find(forgotten_.begin(), forgotten_.end(), p) == forgotten_.end()) forgotten_.push_back(p);
}

// The caller holds state_. The pointer leads into a vector, so a later push_back can invalidate it
// and it must not be kept past the lock.
TestKestrel::Placement* TestKestrel::find(std::string_view name) {
    for (auto& p : placements_)
        if (p.name == name) return &p;
    return nullptr;
}

const TestKestrel::Placement* TestKestrel::find(std::string_view name) const {
    return const_cast<TestKestrel*>(this)->find(name);
}

void TestKestrel::load(std::string_view placement, kestrel::LoadListener* listener) {
    {
        std::lock_guard lock(callbacks_);
        std::erase(forgotten_, static_cast<const void*>(listener));
    }
    const ShortText name(placement);
    const auto format = hub_.settings().kestrel_placement(placement);
    if (!format) {
        emit(now(), listener, [name](kestrel::LoadListener& l) {
            l.on_ads_failed_to_load(name, kestrel::LoadError::InvalidArgument,
                                    kestrel::error_message(kestrel::LoadError::InvalidArgument));
        });
        return;
    }
    uint32_t generation;
    {
        std::lock_guard lock(state_);
        Placement* p = find(placement);
        if (!p) {
            placements_.push_back({std::string(placement)});
            p = &placements_.back();
        }
        // A new load also takes back a Ready advert: is_ready() is false until this one has
        // finished.
        p->status = Status::Loading;
        generation = ++p->load_generation;
    }
    const LoadPlan plan = plan_load(*format);
    kestrel::LoadError error = kestrel::LoadError::NoFill;
    // For a load that is not filled, a configured code that parses wins, one that does not parse
    // gives Unknown, being offline without a code gives Timeout, and otherwise NoFill stays.
    if (plan.error_code && !kestrel::parse_load_error(*plan.error_code, error)) error = kestrel::LoadError::Unknown;
    if (!plan.error_code && plan.offline) error = kestrel::LoadError::Timeout;
    at(plan.due, [this, name, generation, plan] {
        std::lock_guard lock(state_);
        Placement* p = find(name.view());
        // A newer load makes this result stale. After two loads in a row the generation is 2, so
        // the first timer, holding 1, leaves the status to the second.
        if (p && p->load_generation == generation && p->status == Status::Loading)
            p->status = plan.filled ? Status::Ready : Status::Failed;
    });
    emit(plan.due, listener, [name, plan, error](kestrel::LoadListener& l) {
        if (plan.filled)
            l.on_ads_ad_loaded(name);
        else
            l.on_ads_failed_to_load(name, error, kestrel::error_message(error));
    });
}

bool TestKestrel::is_ready(std::string_view placement) const {
    std::lock_guard lock(state_);
    const Placement* p = find(placement);
    return p && p->status == Status::Ready;
}

void TestKestrel::show(std::string_view placement, kestrel::ShowListener* listener) {
    {
        std::lock_guard lock(callbacks_);
        std::erase(forgotten_, static_cast<const void*>(listener));
    }
    const ShortText name(placement);
    const auto format = hub_.settings().kestrel_placement(placement);
    bool ready;
    bool initialised;
    {
        std::lock_guard lock(state_);
        initialised = initialised_;
        Placement* p = find(placement);
        ready = initialised && p && p->status == Status::Ready && format;
        // Marked under the same lock as the check, so two calls cannot show one load: the second
        // finds Shown and fails with NotReady. A simulated display failure uses up the load too.
        if (ready) p->status = Status::Shown;
    }
    // The order matters: format is dereferenced only when ready is true, and ready already
    // requires a known format.
    if (!ready || settings(*format).display_failure) {
        const kestrel::ShowError error = ready          ? kestrel::ShowError::VideoPlayerError
                                         : initialised ? kestrel::ShowError::NotReady
                                                       : kestrel::ShowError::NotInitialized;
        emit(now(), listener, [name, error](kestrel::ShowListener& l) {
            l.on_show_failure(name, error, kestrel::error_message(error));
        });
        return;
    }
    const uint64_t token = hub_.show_full_screen(network_, *format, [this, name, listener, format](Viewer viewer) {
        const bool completed = viewer == Viewer::Complete;
        emit(now(), listener, [this, name, completed, format](kestrel::ShowListener& l) {
            // Counted on delivery, just before the listener hears of it; skipped videos and other
            // formats do not count.
            if (completed && *format == AdFormat::Rewarded) count_finished_video();
            l.on_show_complete(name, completed ? kestrel::ShowCompletionState::Completed
                                               : kestrel::ShowCompletionState::Skipped);
        });
    });
    emit(now(), listener, [name](kestrel::ShowListener& l) { l.on_show_start(name); });
    hub_.on_click(token, [this, listener, name] {
        emit(now(), listener, [name](kestrel::ShowListener& l) { l.on_show_click(name); });
    });
}

}  // namespace sdk::test
