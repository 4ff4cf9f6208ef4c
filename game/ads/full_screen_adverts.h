#pragma once
// The full-screen adverts on screen now, across every network, and whether one has closed since
// the app-open advert last looked. The app-open advert comes up only when none is on screen
// and none has just closed: coming back to the app after an advert must not put another over
// the game at once.
//
// One per engine; main thread only.
#include <algorithm>
#include <utility>
#include <vector>

#include "game/ads/ad_network.h"
#include "game/run_state.h"

namespace game {

class FullScreenAdverts {
public:
    // A network may have several views of one format up (a second shown over the first).
    void opened(const AdNetwork& network, AdFormat format) { up_.emplace_back(&network, format); }
    void closed(const AdNetwork& network, AdFormat format) {
        const auto it = std::find(up_.begin(), up_.end(), std::make_pair(&network, format));
        if (it == up_.end()) return;
        up_.erase(it);
        just_closed = true;
    }
    // For an SDK that reports no failed display: a new view of the format stands in for any the
    // record still holds, so one that never came up cannot keep the app-open advert away for good.
    void opened_instead(const AdNetwork& network, AdFormat format) {
        std::erase(up_, std::make_pair(&network, format));
        opened(network, format);
    }
    // A network going away takes its views with it: nothing would ever report them closed.
    void forget(const AdNetwork& network) {
        std::erase_if(up_, [&](const auto& v) { return v.first == &network; });
    }
    bool any_up() const { return !up_.empty(); }

    bool just_closed = false;  // lowered by the app-open advert's next look

private:
    std::vector<std::pair<const AdNetwork*, AdFormat>> up_;
};

inline FullScreenAdverts& full_screen_adverts(engine::Engine& e) { return run_state<FullScreenAdverts>(e); }

}  // namespace game
