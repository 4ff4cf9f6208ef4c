/*
 * Adds each UI widget class to the engine's registry under a string equal to its class name. The
 * string is written apart from the type, so renaming a class leaves its registered name unchanged;
 * a new widget needs both its include and its own line here.
 */
#include "game/ui/widget_types.h"

#include "engine/scene/registry.h"
#include "game/ui/after_adverts.h"
#include "game/ui/banner_shift.h"
#include "game/ui/bt_scale.h"
#include "game/ui/button_effect.h"
#include "game/ui/image_open_close.h"
#include "game/ui/mouse_drag_rotation.h"
#include "game/ui/rotate_image.h"
#include "game/ui/scale_animation.h"
#include "game/ui/switch_look.h"

namespace game {

void register_widget_types(engine::Registry& r) {
    r.add<Button_Effect>("Button_Effect");
    r.add<Scale_Animation>("Scale_Animation");
    r.add<Rotate_Image>("Rotate_Image");
    r.add<Image_Open_Close>("Image_Open_Close");
    r.add<BTScale>("BTScale");
    r.add<Mouse_Drag_Rotation>("Mouse_Drag_Rotation");
    r.add<Switch_Look>("Switch_Look");
    r.add<Banner_Shift>("Banner_Shift");
    r.add<After_Adverts>("After_Adverts");
}

}  // namespace game
