#pragma once
// The rewarded views an adapter has put on screen and not yet paid. A network reports a
// finished view by an event, and an SDK may repeat an event (a second revenue-paid event for
// one impression, say): only the first report of a shown view pays, so one finished view never
// pays twice. A key names a view: an SDK's advert id.
//
// Fixed size, no allocation. A view that never reports (closed without a reward) stays until
// newer views push it out, oldest first.
#include <array>
#include <cstddef>
#include <cstdint>

namespace game {

class RewardLedger {
public:
    static constexpr size_t kCapacity = 8;

    void shown(uint64_t key) {
        if (size_ == kCapacity) drop(0);
        keys_[size_++] = key;
    }
    // True once per shown view with this key; false for a view not shown or already paid.
    bool take(uint64_t key) {
        for (size_t i = 0; i < size_; ++i)
            if (keys_[i] == key) {
                drop(i);
                return true;
            }
        return false;
    }

private:
    std::array<uint64_t, kCapacity> keys_{};
    size_t size_ = 0;

    void drop(size_t i) {
        for (size_t j = i + 1; j < size_; ++j) keys_[j - 1] = keys_[j];
        --size_;
    }
};

// The same record for an SDK that keeps one advert per format and names no view in its events.
// Its views come up and go away in turn, so an event is about the oldest view still on screen.
// Each view pays at most once and its record goes when it closes: an event repeated after the
// close, or a late one for a view closed without a reward, finds nothing to pay.
class ViewsInTurn {
public:
    static constexpr size_t kCapacity = RewardLedger::kCapacity;

    void shown() {
        if (size_ == kCapacity) closed();  // the oldest never reported its close
        views_[size_++] = View{++serial_, false};
    }
    // True once for the oldest view on screen; false when there is none or it was paid.
    bool take() {
        if (size_ == 0 || views_[0].paid) return false;
        views_[0].paid = true;
        return true;
    }
    void closed() {
        if (size_ == 0) return;
        for (size_t j = 1; j < size_; ++j) views_[j - 1] = views_[j];
        --size_;
    }

private:
    struct View {
        uint64_t number;  // which show it was, for a reader of the record
        bool paid;
    };
    std::array<View, kCapacity> views_{};
    size_t size_ = 0;
    uint64_t serial_ = 0;
};

}  // namespace game
