#pragma once
// The rewarded views an adapter has put on screen and not yet paid. A network reports a
// finished view by an event, and an SDK may repeat an event (a second revenue-paid event for
// one impression, say): only the first report of a shown view pays, so one finished view never
// pays twice. A key names a view: an SDK's advert id, or the format for SDKs that keep one
// advert per format (then the ledger counts the views of that format).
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

}  // namespace game
