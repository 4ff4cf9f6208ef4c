/*
 * Runs a click's bindings only if the UiSystem finds the button clickable.
 */
#include "engine/ui/button.h"

#include "engine/runtime/engine.h"
#include "engine/ui/ui_system.h"

namespace engine {

bool Button::click() {
    if (!engine().ui().is_clickable(*this)) return false;
    run(on_click);
    return true;
}

}  // namespace engine
