#pragma once
// Canvas: a UI layer. Its enabled flag shows and hides its whole subtree: nothing under a
// disabled canvas is drawn or clickable, while the objects stay active and their components
// keep running. Root canvases (no Canvas above them) fill the screen and are drawn in
// ascending `sort_order`, ties in the order they were enabled; a canvas inside another is drawn
// as part of it.
#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace engine {

class Canvas : public Component {
public:
    int32_t sort_order = 0;

    // A script compares a canvas by its enabled flag.
    std::optional<ScriptValue> script_value() const override { return ScriptValue(enabled() ? 1.0 : 0.0); }

    static void describe(TypeInfo<Canvas>& t) { t.field("sort_order", &Canvas::sort_order); }

protected:
    void on_enable() override;
    void on_disable() override;
};

}  // namespace engine
