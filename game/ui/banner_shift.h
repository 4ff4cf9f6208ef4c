#pragma once
// Banner_Shift: keeps a control clear of the banner advert. While the platform covers a strip
// along the bottom of the screen (UiSystem::Cover), or the ad facade shows the strip it keeps
// under a banner (AIO_Ads_Manager.Banner_Canvas_Obj, as tall as its children), the object's
// RectTransform moves up by the taller of the two, as phone games lift their lower buttons above
// a banner; it moves back when they go. Set on the lower controls of a screen that shows banners.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class Banner_Shift : public engine::Component {
public:
    static void describe(engine::TypeInfo<Banner_Shift>&) {}

    // Pixels the object stands above its scene place now.
    float applied() const { return applied_; }

protected:
    void update() override;
    void on_destroy() override;

private:
    float applied_ = 0.0f;
    float strip_height() const;
    void lift_to(float pixels);
};

}  // namespace game
