#pragma once
// The scenario runner's commands for the test adverts:
//
//   ad-fill NETWORK FORMAT on|off     loads of that format succeed, or fail with no fill
//   ad-error NETWORK FORMAT CODE      loads fail with that error code (ad-fill ... on clears it)
//   ad-latency SECONDS                load latency of every network from now on
//   ad-viewer complete|close-early|destroy   what happens to every full-screen advert shown
//   ad-duration SECONDS               how long a full-screen advert stays up
//
// NETWORK is admob, applovin, audience, ironsource, kestrel or chartboost; FORMAT is banner,
// interstitial, rewarded, rewarded-interstitial or app-open (the formats the network serves).
// A CODE must be one of the network's own error codes.
namespace engine {
class ScriptRunner;
}

namespace sdk::test {

class TestAdverts;

void add_ad_commands(engine::ScriptRunner& runner, TestAdverts& ads);

}  // namespace sdk::test
