#pragma once
// Button: bindings run by a click, a pointer press and a pointer release. A click reaches the
// button only while it is clickable (UiSystem::is_clickable); its bindings then run in the
// order listed, each skipping a target that is gone.
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/binding.h"
#include "engine/scene/registry.h"

namespace engine {

class Button : public Component {
public:
    bool interactable = true;
    std::vector<Binding> on_click;
    std::vector<Binding> on_pointer_down;
    std::vector<Binding> on_pointer_up;

    // Runs on_click if the button is clickable; false (nothing run) otherwise.
    bool click();
    // Run by the UiSystem's pointer dispatch; they do not check clickability themselves.
    void pointer_down() { run(on_pointer_down); }
    void pointer_up() { run(on_pointer_up); }

    // A script compares a button by its interactable flag.
    std::optional<ScriptValue> script_value() const override { return ScriptValue(interactable ? 1.0 : 0.0); }

    static void describe(TypeInfo<Button>& t) {
        t.field("interactable", &Button::interactable)
            .field("on_click", &Button::on_click)
            .field("on_pointer_down", &Button::on_pointer_down)
            .field("on_pointer_up", &Button::on_pointer_up);
    }

private:
    // By index and on a copy: a binding may change the list it came from.
    static void run(const std::vector<Binding>& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            const Binding b = list[i];
            b.invoke();
        }
    }
};

}  // namespace engine
