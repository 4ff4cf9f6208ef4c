#pragma once
// Scrollbar: the handle's share of the track, 0..1.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace engine {

class Scrollbar : public Component {
public:
    float size = 0.2f;

    float clamped_size() const { return size < 0.0f ? 0.0f : (size > 1.0f ? 1.0f : size); }

    static void describe(TypeInfo<Scrollbar>& t) { t.field("size", &Scrollbar::size); }
};

}  // namespace engine
