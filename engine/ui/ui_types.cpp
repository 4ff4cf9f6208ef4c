/*
 * Registers the UI component types one by one, each under a string equal to its class name; the
 * string is separate from the class, so renaming one leaves the other as it was.
 */
#include "engine/scene/engine_types.h"
#include "engine/scene/registry.h"
#include "engine/ui/back_button.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"

namespace engine {

void register_ui_types(Registry& r) {
    r.add<RectTransform>("RectTransform");
    r.add<Canvas>("Canvas");
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<RawImage>("RawImage");
    r.add<Button>("Button");
    r.add<BackButton>("BackButton");
    r.add<Scrollbar>("Scrollbar");
}

}  // namespace engine
