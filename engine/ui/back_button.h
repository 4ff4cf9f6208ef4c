#pragma once
// BackButton: marks the Button on its object as its screen's way back (a dialog's "no" or
// "close", a panel's "back", the level's pause and resume). When the device back key (Escape on
// desktop, the game pad's Back) goes down, the UiSystem clicks the topmost clickable button so
// marked, before the every-frame steps, and takes the key press away: components then see the
// key only on a screen that has no way back of its own (the menu's home screen asks to quit).
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace engine {

class BackButton : public Component {
public:
    static void describe(TypeInfo<BackButton>&) {}
};

}  // namespace engine
