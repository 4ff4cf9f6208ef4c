#pragma once
// Switch_Look: shows the state of an on/off switch kept in the store as an integer (0 = on, any
// other value = off, as the music and sound switches are): every frame it sets the sprite of
// `Icon` and the text of `State_TXT` from `key`. It never writes the key.
#include <string>

#include "engine/core/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class Switch_Look : public engine::Component {
public:
    std::string key;
    engine::ComponentRef<engine::Image> Icon;
    std::string On_Sprite, Off_Sprite;
    engine::ComponentRef<engine::Text> State_TXT;
    std::string On_Text = "ON", Off_Text = "OFF";

    bool is_on() const;

    static void describe(engine::TypeInfo<Switch_Look>& t) {
        t.field("key", &Switch_Look::key)
            .field("Icon", &Switch_Look::Icon)
            .field("On_Sprite", &Switch_Look::On_Sprite)
            .field("Off_Sprite", &Switch_Look::Off_Sprite)
            .field("State_TXT", &Switch_Look::State_TXT)
            .field("On_Text", &Switch_Look::On_Text)
            .field("Off_Text", &Switch_Look::Off_Text);
    }

protected:
    void update() override;
};

}  // namespace game
