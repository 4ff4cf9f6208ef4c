#pragma once
// Scrollbar: the handle's share of the track, 0..1, drawn from the track's left edge in
// `handle_color` (a bar that shows a quantity, such as health, colours its fill).
#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/scene/registry.h"

namespace engine {

class Scrollbar : public Component {
public:
    float size = 0.2f;
    Vec4 handle_color{0.92f, 0.92f, 0.92f, 1.0f};  // channels 0..1

    float clamped_size() const { return size < 0.0f ? 0.0f : (size > 1.0f ? 1.0f : size); }

    static void describe(TypeInfo<Scrollbar>& t) {
        t.field("size", &Scrollbar::size).field("handle_color", &Scrollbar::handle_color);
    }
};

}  // namespace engine
