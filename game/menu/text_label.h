#pragma once
// Text_Label: rewrites the text label on its own object every frame from the store or the
// checkpoint counters. It has no fields: the object's name says what the label shows
// ("Coin_Text", "Target_Text", "TOTAL_SPIN_TXT", "ONLY_NO_SPIN_TXT", "Enable_Time_CHK"); a label
// under any other name is left as it is. Unchanged texts cost no allocation.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "game/menu/menu_support.h"

namespace game {

// The free-spin cool-down as the label shows it: empty below 1 second, else "mm:ss" with both
// parts padded to two digits. Returns a view into `buf`; transient.
std::string_view format_cool_down(std::array<char, 32>& buf, int32_t seconds_left);

class Text_Label : public engine::Component {
public:
    static void describe(engine::TypeInfo<Text_Label>&) {}

protected:
    void update() override;

private:
    engine::ComponentHandle<engine::Text> text_;
    menu::FaultLatch faults_;
};

}  // namespace game
