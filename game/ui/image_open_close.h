#pragma once
// Image_Open_Close: a blinking element. Its alpha follows a triangle wave of the game time
// (scaled seconds since start) with a 2-second period: 0 -> 1 over one second, back over the
// next; it stands still while the time scale is 0. With RAW_IMG the raw image on this object is
// tinted white, else with TXT the text label is tinted red.
#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "game/menu/menu_support.h"

namespace game {

// The blink's alpha at `game_time` seconds.
float blink_alpha(double game_time);

class Image_Open_Close : public engine::Component {
public:
    bool RAW_IMG = true;
    bool TXT = false;

    static void describe(engine::TypeInfo<Image_Open_Close>& t) {
        t.field("RAW_IMG", &Image_Open_Close::RAW_IMG).field("TXT", &Image_Open_Close::TXT);
    }

protected:
    void update() override;

private:
    menu::FaultLatch faults_;
};

}  // namespace game
