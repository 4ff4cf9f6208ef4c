/*
 * Enabling appends the canvas to the UiSystem's list; disabling takes it out.
 */
#include "engine/ui/canvas.h"

#include "engine/runtime/engine.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Canvas::on_enable() { engine().ui().add_canvas(*this); }
void Canvas::on_disable() { engine().ui().remove_canvas(*this); }

}  // namespace engine
