/*
 * Simulates an advert network that keeps one slot for each pair of format and location, and
 * reports through a list of handlers per event. cache fills a slot after a planned delay. show
 * takes a cached one and asks the handlers whether to display it, with answer_should_display
 * carrying the reply, or displays it at once if nobody handles the question. When the advert
 * closes, its slot is emptied and, with auto caching on, filled again.
 */
#include "sdk/test_ads/test_chartboost.h"

#include <algorithm>

namespace sdk::test {

namespace {

using chartboost::Event;
using chartboost::ImpressionError;
using chartboost::Location;

constexpr int kRewardAmount = 10;

Event load_failed_event(AdFormat f) {
    return f == AdFormat::Rewarded ? Event::DidFailToLoadRewardedVideo : Event::DidFailToLoadInterstitial;
}

// Must pick the same side as load_failed_event: that one selects the handler list, this one the
// method called on each handler in it.
void load_failed(chartboost::Listener& l, AdFormat f, const Location& loc, ImpressionError e) {
    if (f == AdFormat::Rewarded)
        l.did_fail_to_load_rewarded_video(loc, e);
    else
        l.did_fail_to_load_interstitial(loc, e);
}

}  // namespace

TestChartboost::TestChartboost(TestAdverts& hub) : NetworkSim(hub, Network::Chartboost) {
    const double due = now() + settings(AdFormat::Interstitial).latency;
    // The state step is queued ahead of the event with the same due time; the other way round,
    // handlers could hear of the start while is_initialized() is still false.
    at(due, [this] {
        std::lock_guard lock(state_);
        initialised_ = true;
    });
    emit(due, Event::DidInitialize, [](chartboost::Listener& l) { l.did_initialize(true); });
}

void TestChartboost::set_auto_cache_ads(bool auto_cache) {
    std::lock_guard lock(state_);
    auto_cache_ = auto_cache;
}

bool TestChartboost::is_initialized() const {
    std::lock_guard lock(state_);
    return initialised_;
}

void TestChartboost::tick() {
    if (initial_cache_done_) return;
    bool start;
    {
        std::lock_guard lock(state_);
        start = initialised_ && auto_cache_;
        // Set on the first tick that finds the SDK initialised, whatever auto_cache_ says. With
        // auto caching off, start is false and this becomes true, so turning it on later does not
        // bring the initial caching back.
        initial_cache_done_ = initialised_;
    }
    if (start) {
        cache(AdFormat::Interstitial, Location::default_location());
        cache(AdFormat::Rewarded, Location::default_location());
    }
}

void TestChartboost::add_handler(Event event, chartboost::Listener* listener) {
    if (!listener) return;
    std::lock_guard lock(callbacks_);
    // A listener added twice is called twice per event, and has to be removed twice.
    handlers_[static_cast<size_t>(event)].push_back(listener);
}

void TestChartboost::remove_handler(Event event, chartboost::Listener* listener) {
    std::lock_guard lock(callbacks_);
    auto& list = handlers_[static_cast<size_t>(event)];
    // The last addition goes first, as with events of delegates.
    auto it = std::find(list.rbegin(), list.rend(), listener);
    // A reverse iterator's base() is one place past its element, so next steps back onto it.
    // Removing A from A, B, A finds index 2; base() is 3, the stepped base() is 2, and A, B
    // remains.
    if (it != list.rend()) list.erase(std::next(it).base());
}

int TestChartboost::handler_count(Event event) {
    std::lock_guard lock(callbacks_);
    return static_cast<int>(handlers_[static_cast<size_t>(event)].size());
}

// Call with state_ held. Adds an empty slot for an unknown pair, which may move the others, so the
// reference must not be kept past the lock; queued steps call slot again.
TestChartboost::Slot& TestChartboost::slot(AdFormat format, std::string_view location) {
    for (auto& s : slots_)
        if (s.format == format && s.location == location) return s;
    slots_.push_back({format, std::string(location)});
    return slots_.back();
}

// Unlike slot, adds nothing: an unknown location yields null, which the has_ methods report as not
// cached.
const TestChartboost::Slot* TestChartboost::find(AdFormat format, std::string_view location) const {
    for (auto& s : slots_)
        if (s.format == format && s.location == location) return &s;
    return nullptr;
}

// ---------------------------------------------------------------- caching

void TestChartboost::cache(AdFormat format, const Location& location) {
    {
        std::lock_guard lock(state_);
        Slot& s = slot(format, location.text());
        if (s.status != Status::None) return;  // cached, caching or on its way to the screen
        s.status = Status::Caching;
    }
    const LoadPlan plan = plan_load(format);
    ImpressionError error = ImpressionError::NoAdFound;
    // A configured code is tried first and becomes Internal if unknown. InternetUnavailable
    // applies only without one, and NoAdFound is left for the rest.
    if (plan.error_code && !chartboost::parse_impression_error(*plan.error_code, error)) error = ImpressionError::Internal;
    if (!plan.error_code && plan.offline) error = ImpressionError::InternetUnavailable;
    at(plan.due, [this, format, location, plan] {
        std::lock_guard lock(state_);
        Slot& s = slot(format, location.text());
        // A load that is not filled goes back to None, so that cache accepts the slot again.
        if (s.status == Status::Caching) s.status = plan.filled ? Status::Cached : Status::None;
    });
    if (plan.filled) {
        const Event cached = format == AdFormat::Rewarded ? Event::DidCacheRewardedVideo : Event::DidCacheInterstitial;
        emit(plan.due, cached, [format, location](chartboost::Listener& l) {
            format == AdFormat::Rewarded ? l.did_cache_rewarded_video(location) : l.did_cache_interstitial(location);
        });
    } else {
        emit(plan.due, load_failed_event(format),
             [format, location, error](chartboost::Listener& l) { load_failed(l, format, location, error); });
    }
}

void TestChartboost::cache_interstitial(const Location& location) { cache(AdFormat::Interstitial, location); }
void TestChartboost::cache_rewarded_video(const Location& location) { cache(AdFormat::Rewarded, location); }

bool TestChartboost::has_interstitial(const Location& location) const {
    std::lock_guard lock(state_);
    const Slot* s = find(AdFormat::Interstitial, location.text());
    return s && s->status == Status::Cached;
}

bool TestChartboost::has_rewarded_video(const Location& location) const {
    std::lock_guard lock(state_);
    const Slot* s = find(AdFormat::Rewarded, location.text());
    return s && s->status == Status::Cached;
}

// ---------------------------------------------------------------- showing

void TestChartboost::show(AdFormat format, const Location& location) {
    bool cached;
    bool auto_cache;
    {
        std::lock_guard lock(state_);
        Slot& s = slot(format, location.text());
        cached = s.status == Status::Cached;
        // Claims the advert under the lock: a second show before the answer finds it not cached
        // and reports NoAdFound instead of asking again.
        if (cached) s.status = Status::AwaitingAnswer;
        auto_cache = auto_cache_;
    }
    if (!cached) {
        emit(now(), load_failed_event(format), [format, location](chartboost::Listener& l) {
            load_failed(l, format, location, ImpressionError::NoAdFound);
        });
        // If the slot is already Caching, cache returns at once, so repeated shows do not start a
        // second load.
        if (auto_cache) cache(format, location);
        return;
    }
    const Event question = format == AdFormat::Rewarded ? Event::ShouldDisplayRewardedVideo : Event::ShouldDisplayInterstitial;
    bool asked;
    {
        std::lock_guard lock(callbacks_);
        // With no handler nobody could answer and the slot would stay in AwaitingAnswer, so the
        // question is then skipped.
        asked = !handlers_[static_cast<size_t>(question)].empty();
    }
    if (!asked) {
        display(format, location);
        return;
    }
    // The show pauses here until a handler calls answer_should_display; until then the slot can be
    // neither cached nor shown again.
    emit(now(), question, [format, location](chartboost::Listener& l) {
        format == AdFormat::Rewarded ? l.should_display_rewarded_video(location) : l.should_display_interstitial(location);
    });
}

void TestChartboost::show_interstitial(const Location& location) { show(AdFormat::Interstitial, location); }
void TestChartboost::show_rewarded_video(const Location& location) { show(AdFormat::Rewarded, location); }

// The first reply settles it. If one handler says no, the slot returns to Cached, and a yes from a
// second handler finds it no longer AwaitingAnswer and is ignored.
void TestChartboost::answer_should_display(Event question, const Location& location, bool display_it) {
    if (question != Event::ShouldDisplayInterstitial && question != Event::ShouldDisplayRewardedVideo) return;
    const AdFormat format = question == Event::ShouldDisplayRewardedVideo ? AdFormat::Rewarded : AdFormat::Interstitial;
    {
        std::lock_guard lock(state_);
        Slot& s = slot(format, location.text());
        if (s.status != Status::AwaitingAnswer) return;  // asked once per show; a second answer is late
        // Not displayed: it stays cached for the next show.
        if (!display_it) s.status = Status::Cached;
    }
    if (display_it) display(format, location);
}

void TestChartboost::display(AdFormat format, const Location& location) {
    {
        std::lock_guard lock(state_);
        slot(format, location.text()).status = Status::Shown;
    }
    if (settings(format).display_failure) {
        {
            std::lock_guard lock(state_);
            // The advert is used up, unlike after a refusal, and no caching starts here: the next
            // show finds nothing cached, fails, and starts it if auto caching is on.
            slot(format, location.text()).status = Status::None;
        }
        emit(now(), load_failed_event(format), [format, location](chartboost::Listener& l) {
            load_failed(l, format, location, ImpressionError::ErrorPlayingVideo);
        });
        return;
    }
    const uint64_t token = hub_.show_full_screen(network_, format, [this, format, location](Viewer viewer) {
        bool auto_cache;
        {
            std::lock_guard lock(state_);
            // Emptied before the cache call at the end, which returns early for a slot that is not
            // None.
            slot(format, location.text()).status = Status::None;
            auto_cache = auto_cache_;
        }
        // Both formats send a dismiss and then a close whatever the outcome; a completed rewarded
        // video sends its reward ahead of them.
        if (format == AdFormat::Rewarded) {
            if (viewer == Viewer::Complete)
                emit(now(), Event::DidCompleteRewardedVideo,
                     [location](chartboost::Listener& l) { l.did_complete_rewarded_video(location, kRewardAmount); });
            emit(now(), Event::DidDismissRewardedVideo, [location](chartboost::Listener& l) { l.did_dismiss_rewarded_video(location); });
            emit(now(), Event::DidCloseRewardedVideo, [this, location](chartboost::Listener& l) {
                count_finished_video();  // the game pays on the close
                l.did_close_rewarded_video(location);
            });
        } else {
            emit(now(), Event::DidDismissInterstitial, [location](chartboost::Listener& l) { l.did_dismiss_interstitial(location); });
            emit(now(), Event::DidCloseInterstitial, [location](chartboost::Listener& l) { l.did_close_interstitial(location); });
        }
        if (auto_cache) cache(format, location);
    });
    hub_.on_click(token, [this, format, location] {
        if (format == AdFormat::Rewarded)
            emit(now(), Event::DidClickRewardedVideo, [location](chartboost::Listener& l) { l.did_click_rewarded_video(location); });
        else
            emit(now(), Event::DidClickInterstitial, [location](chartboost::Listener& l) { l.did_click_interstitial(location); });
    });
    if (format == AdFormat::Rewarded) {
        // Rewarded videos are announced twice, first as about to display and then as displayed;
        // interstitials only once.
        emit(now(), Event::WillDisplayVideo, [location](chartboost::Listener& l) { l.will_display_video(location); });
        emit(now(), Event::DidDisplayRewardedVideo, [location](chartboost::Listener& l) { l.did_display_rewarded_video(location); });
    } else {
        emit(now(), Event::DidDisplayInterstitial, [location](chartboost::Listener& l) { l.did_display_interstitial(location); });
    }
}

}  // namespace sdk::test
