#pragma once
// Text: a label. `text` may be rewritten every frame: set_text keeps the string's storage when
// the content is unchanged or fits its capacity, so a steady label costs no allocation.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/scene/field_extras.h"

namespace engine {

enum class TextAlignment : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct TextAlignmentNames {
    static constexpr EnumNames<TextAlignment, 9> kNames{{"upper_left", "upper_center", "upper_right", "middle_left",
                                                         "middle_center", "middle_right", "lower_left",
                                                         "lower_center", "lower_right"}};
};

template <>
struct FieldTraits<TextAlignment> : NamedEnumTraits<TextAlignment, TextAlignmentNames> {};

class Text : public Component {
public:
    std::string text;
    Vec4 color{0.0f, 0.0f, 0.0f, 1.0f};  // channels 0..1; larger values draw as 1
    float font_size = 14.0f;             // pixels
    TextAlignment alignment = TextAlignment::UpperLeft;
    // Labels let the pointer through by default, so a caption never hides the button under it.
    bool raycast_target = false;

    void set_text(std::string_view s) {
        if (text != s) text.assign(s.data(), s.size());
    }

    // A script compares a label by its text.
    std::optional<ScriptValue> script_value() const override { return ScriptValue(text); }

    static void describe(TypeInfo<Text>& t) {
        t.field("text", &Text::text)
            .field("color", &Text::color)
            .field("font_size", &Text::font_size)
            .field("alignment", &Text::alignment)
            .field("raycast_target", &Text::raycast_target);
    }
};

}  // namespace engine
