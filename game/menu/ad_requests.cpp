#include "game/menu/ad_requests.h"

namespace game {

void request_advert(AdRequest /*request*/) {
    // No ad facade type exists yet, hence no instance to hand the request to: skipped.
}

}  // namespace game
