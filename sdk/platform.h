#pragma once
// The platform pieces under the advert adapters and the share button: the six advertising SDKs
// and the Android bridge, as the running app provides them.
//
// The app's composition (main(), a test) installs one Platform on its engine; the game finds
// it with sdk::platform(engine). A network the app runs without is null, and an adapter then
// behaves as on a device where that SDK never came up. The Platform lives as long as the
// engine's services, longer than every scene object, so adapters may unhook from it in their
// on_destroy.
#include <memory>

namespace engine {
class Engine;
}

namespace sdk {

namespace admob { class MobileAds; }
namespace applovin { class MaxSdk; }
namespace audience { class AudienceNetwork; }
namespace ironsource { class IronSource; }
namespace kestrel { class Advertisement; }
namespace chartboost { class Chartboost; }
namespace android { class Bridge; }

struct Platform {
    admob::MobileAds* admob = nullptr;
    applovin::MaxSdk* applovin = nullptr;
    audience::AudienceNetwork* audience = nullptr;
    ironsource::IronSource* ironsource = nullptr;
    kestrel::Advertisement* kestrel = nullptr;
    chartboost::Chartboost* chartboost = nullptr;
    android::Bridge* android = nullptr;
};

// The platform installed on this engine, or null when none is (every piece then counts as
// absent). Main thread.
Platform* platform(engine::Engine& engine);

// Installs `p` (the pointers must outlive the engine's scene objects: keep their owner in the
// engine's services, as install_test_platform does). Replaces an earlier one.
void install_platform(engine::Engine& engine, Platform p);

}  // namespace sdk
