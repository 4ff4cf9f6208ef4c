#pragma once
// Registers the UI widgets (button and panel animations, the turntable model). Idempotent.
namespace engine {
class Registry;
}

namespace game {

void register_widget_types(engine::Registry& r);

}  // namespace game
