#pragma once
// Registers the advertising components with the registry.
namespace engine {
class Registry;
}

namespace game {

void register_ads_types(engine::Registry& r);

}  // namespace game
