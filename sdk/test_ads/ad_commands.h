#pragma once
// The scenario runner's commands for the test adverts (ad-fill, ad-error, ad-latency, ad-viewer,
// ad-duration): one table in ad_commands.cpp, listed by `hauler --script-help`.
//
// NETWORK is admob, applovin, audience, ironsource, kestrel or chartboost; FORMAT is banner,
// interstitial, rewarded, rewarded-interstitial or app-open (the formats the network serves).
// A CODE must be one of the network's own error codes.
#include <vector>

#include "engine/script/script_runner.h"

namespace sdk::test {

class TestAdverts;

void add_ad_commands(engine::ScriptRunner& runner, TestAdverts& ads);
// The same commands as the help lists them.
std::vector<engine::ScriptRunner::CommandInfo> ad_commands();

}  // namespace sdk::test
