#pragma once
// The advert chains: a request visits the networks of its format's chain in order until one
// shows an advert; each one that had nothing ready reloads before the next is asked. A network
// whose adapter is not live ends the request, as on a device where that SDK never came up.
// The orders stand together in ad_chains.cpp.
//
// Main thread only.
#include "game/ads/ad_network.h"

namespace engine {
class Engine;
}

namespace game {

// From the first network of the format's chain.
void show_advert(engine::Engine& e, AdFormat format);
// From `network` on: what a script or a screen asking one network directly gets.
void show_advert_from(engine::Engine& e, AdFormat format, const AdNetwork& network);
// `network` could not serve the request after all (a banner that failed to load): the networks
// after it are asked.
void pass_on(engine::Engine& e, AdFormat format, const AdNetwork& network);

}  // namespace game
