/*
 * Converts two-number vectors from JSON lists and to and from the space-separated text that
 * scripts use.
 */
#include "engine/scene/field_extras.h"

#include <sstream>

namespace engine {

void FieldTraits<Vec2>::load(Vec2& f, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        ctx.fail("expected a list of 2 numbers");
    f = Vec2(j[0].get<float>(), j[1].get<float>());
}

std::optional<ScriptValue> FieldTraits<Vec2>::value(const Vec2& f, int) {
    std::ostringstream o;
    // Default stream precision keeps six significant digits: 1234567 reads back as 1.23457e+06.
    o << f.x << ' ' << f.y;
    return ScriptValue(o.str());
}

bool FieldTraits<Vec2>::parse(Vec2& f, std::string_view text, int, Engine&, std::string& err) {
    std::istringstream in{std::string(text)};
    // Filled first, so that "3 x" fails and leaves f as it was.
    Vec2 v;
    if (!(in >> v.x >> v.y)) {
        err = "expected 2 numbers";
        return false;
    }
    f = v;
    return true;
}

}  // namespace engine
