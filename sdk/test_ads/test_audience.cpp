/*
 * Simulates an advert network in which each advert has its own id: a create call adds it, load
 * gives it a planned result at a later time, show or show_banner puts it on screen, and dispose
 * removes it. Events go to the listener set for that id. Queued steps look the advert up again, so
 * one disposed in the meantime is skipped. state_ guards the adverts and callbacks_ the listener
 * rows.
 */
#include "sdk/test_ads/test_audience.h"

#include <algorithm>

namespace sdk::test {

AdId TestAudience::create(AdFormat format, audience::RewardData reward) {
    std::lock_guard lock(state_);
    // Paired with the decrement in dispose, which runs only for an id still in the table, so
    // disposing twice counts once.
    ++live_;
    Ad a{format};
    a.reward = reward;
    return ads_.add(a);
}

AdId TestAudience::create_banner_view(std::string_view, audience::AdSize) { return create(AdFormat::Banner); }
AdId TestAudience::create_interstitial(std::string_view) { return create(AdFormat::Interstitial); }
AdId TestAudience::create_rewarded_video(std::string_view, const audience::RewardData& reward) {
    return create(AdFormat::Rewarded, reward);
}

void TestAudience::register_for_callbacks(AdId ad, engine::ObjectHandle owner) {
    std::lock_guard lock(state_);
    if (Ad* a = ads_.find(ad)) a->owner = owner;
}

void TestAudience::set_listener(AdId ad, audience::Listener* listener) {
    std::lock_guard lock(callbacks_);
    // Removing the old row first keeps one listener per advert; a null listener just removes it.
    std::erase_if(listeners_, [ad](const ListenerRow& r) { return r.ad == ad; });
    if (listener) listeners_.push_back({ad, listener});
}

audience::Listener* TestAudience::listener_of(AdId ad) {
    for (auto& r : listeners_)
        if (r.ad == ad) return r.listener;
    return nullptr;
}

size_t TestAudience::live_adverts() const {
    std::lock_guard lock(state_);
    return live_;
}

void TestAudience::load(AdId ad) {
    AdFormat format;
    {
        std::lock_guard lock(state_);
        Ad* a = ads_.find(ad);
        // Only a load in progress is refused. Loading a Loaded advert again takes it back to
        // Loading, so show ignores it until the new result is in. As loads of one advert cannot
        // overlap, the step below needs no load count to tell them apart.
        if (!a || a->status == Status::Loading) return;
        a->status = Status::Loading;
        format = a->format;
    }
    const LoadPlan plan = plan_load(format);
    audience::ErrorCode code = audience::ErrorCode::NoFill;
    // A configured code decides first: its parsed value, or InternalError if it is unknown.
    // NetworkError needs offline without such a code, and NoFill is what remains.
    if (plan.error_code && !audience::parse_error_code(*plan.error_code, code)) code = audience::ErrorCode::InternalError;
    if (!plan.error_code && plan.offline) code = audience::ErrorCode::NetworkError;
    at(plan.due, [this, ad, format, plan, code] {
        {
            std::lock_guard lock(state_);
            Ad* a = ads_.find(ad);
            if (!a || a->status != Status::Loading) return;
            a->status = plan.filled ? Status::Loaded : Status::Failed;
        }
        std::lock_guard lock(callbacks_);
        hub_.counters().callbacks.fetch_add(1, std::memory_order_relaxed);
        auto* l = listener_of(ad);
        if (!l) return;
        const std::string_view error = audience::error_text(code);
        switch (format) {
            case AdFormat::Banner:
                plan.filled ? l->on_banner_loaded(ad) : l->on_banner_failed(ad, error);
                break;
            case AdFormat::Interstitial:
                plan.filled ? l->on_interstitial_loaded(ad) : l->on_interstitial_failed(ad, error);
                break;
            default:
                plan.filled ? l->on_rewarded_loaded(ad) : l->on_rewarded_failed(ad, error);
                break;
        }
    });
}

void TestAudience::show(AdId ad) {
    AdFormat format;
    {
        std::lock_guard lock(state_);
        Ad* a = ads_.find(ad);
        // Banners are turned away because they go through show_banner. An accepted advert is used
        // up: from Shown it needs another load.
        if (!a || a->status != Status::Loaded || a->format == AdFormat::Banner) return;
        a->status = Status::Shown;
        format = a->format;
    }
    if (settings(format).display_failure) return;  // no event reports it
    if (format == AdFormat::Interstitial) {
        const uint64_t token = hub_.show_full_screen(network_, format, [this, ad](Viewer) {
            emit(now(), ad, [ad](audience::Listener& l) { l.on_interstitial_closed(ad); });
        });
        hub_.on_click(token, [this, ad] { emit(now(), ad, [ad](audience::Listener& l) { l.on_interstitial_clicked(ad); }); });
        emit(now(), ad, [ad](audience::Listener& l) { l.on_interstitial_impression(ad); });
        return;
    }
    // Sampled when the show starts: if the connection drops during the video, server validation is
    // still reported as succeeded.
    const bool online = hub_.online();
    const uint64_t token = hub_.show_full_screen(network_, format, [this, ad, online](Viewer viewer) {
        // Destroy sends only the activity's end. Complete sends complete, the validation result,
        // closed, destroyed; other outcomes send closed, destroyed.
        emit(now(), ad, [this, ad, viewer, online](audience::Listener& l) {
            if (viewer == Viewer::Destroy) {
                l.on_rewarded_activity_destroyed(ad);
                return;
            }
            if (viewer == Viewer::Complete) {
                count_finished_video();
                l.on_rewarded_complete(ad);
                online ? l.on_rewarded_server_validation_succeeded(ad) : l.on_rewarded_server_validation_failed(ad);
            }
            l.on_rewarded_closed(ad);
            // The activity goes after its close too; the game tells the two apart itself.
            l.on_rewarded_activity_destroyed(ad);
        });
    });
    emit(now(), ad, [ad](audience::Listener& l) { l.on_rewarded_impression(ad); });
    hub_.on_click(token, [this, ad] { emit(now(), ad, [ad](audience::Listener& l) { l.on_rewarded_clicked(ad); }); });
}

void TestAudience::show_banner(AdId banner, audience::AdPosition) {
    {
        std::lock_guard lock(state_);
        Ad* a = ads_.find(banner);
        // The on_screen test makes a repeated call do nothing, so two calls in a row give one
        // impression.
        if (!a || a->format != AdFormat::Banner || a->status != Status::Loaded || a->on_screen) return;
        a->on_screen = true;
        hub_.set_banner_visible(network_, banner.value, true);
    }
    emit(now(), banner, [banner](audience::Listener& l) { l.on_banner_impression(banner); });
}

void TestAudience::dispose(AdId ad) {
    {
        std::lock_guard lock(state_);
        Ad* a = ads_.find(ad);
        if (!a) return;
        // Done before the erase, while the format is still known; the id's value is the same key
        // that show_banner gave the hub.
        if (a->format == AdFormat::Banner) hub_.set_banner_visible(network_, ad.value, false);
        ads_.erase(ad);
        --live_;
    }
    // state_ is released first. emit takes it while callbacks_ is held, so holding both here in
    // the opposite order could leave two threads waiting for each other.
    std::lock_guard lock(callbacks_);
    std::erase_if(listeners_, [ad](const ListenerRow& r) { return r.ad == ad; });
}

}  // namespace sdk::test

