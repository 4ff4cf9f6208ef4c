#pragma once
// How each kind of component field is read from a scene file, compared by a script and written
// from a script's text. A field type without a FieldTraits specialisation cannot be registered.
//
// Scene file values: numbers, booleans and strings as JSON; vectors as [x, y, z]; colours as
// [r, g, b, a]; object references as a path of names ("Canvas/Home/Play", from the scene root or,
// inside a template, from the template's root; "" or null for none); component references the
// same, naming the object that carries the component; arrays as JSON arrays.
#include <charconv>
#include <cmath>
#include <limits>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {

class Engine;
class GameObject;

struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a field loader knows about where it is; references are resolved after the whole scene
// (or template) is built, through the fixups.
struct LoadContext {
    Engine& engine;
    std::string file;
    std::string object_path;
    std::string field;
    std::function<GameObject*(std::string_view path)> resolve;
    std::vector<std::function<void()>> fixups;  // may throw SceneError
    std::vector<ObjectHandle> created;          // every object built, so a failure can undo them all
    // Carried into and out of the templates a load expands, so that the bounds hold per load.
    int objects_built = 0;
    int nesting = 0;  // objects above the one being built

    // An object of this load, kept out of the world until the load brings it in.
    GameObject& stage_object(std::string name, GameObject* parent);

    std::string where() const { return file + ": " + object_path + ": " + field; }
    [[noreturn]] void fail(const std::string& what) const { throw SceneError(where() + ": " + what); }
};

using ObjectRef = ObjectHandle;
template <class C>
using ComponentRef = ComponentHandle<C>;

// Reads an object path (a text; "" or null for none) and, once the whole scene or template
// exists, hands the object it names to `apply`; a path naming nothing fails the load.
using ResolvedObject = std::function<void(GameObject& object, const std::string& where, const std::string& path)>;
void resolve_later(const nlohmann::json& j, LoadContext& ctx, ResolvedObject apply);

// Parsing helpers shared by the traits.
bool parse_number(std::string_view text, double& out);

// True when d is a finite number that F can hold (for a whole-number type, after dropping the
// fraction): converting anything else is undefined.
template <class F>
bool number_fits(double d) {
    if (!std::isfinite(d)) return false;
    if constexpr (std::is_integral_v<F>) {
        // Both bounds are exact in a double: -2^(n-1) and 2^(n-1) (or 2^n for unsigned).
        const double lo = static_cast<double>(std::numeric_limits<F>::min());
        const double hi = static_cast<double>(std::numeric_limits<F>::max()) + 1.0;
        return d > lo - 1.0 && d < hi;
    } else {
        return std::fabs(d) <= static_cast<double>(std::numeric_limits<F>::max());
    }
}
std::optional<ScriptValue> object_script_value(const GameObject* o);
std::optional<ScriptValue> component_script_value(const Component* c);
GameObject* find_object_for_script(Engine& e, std::string_view path);

template <class F, class Enable = void>
struct FieldTraits;  // no specialisation: this field type cannot be registered

template <class F>
struct ScalarTraitsBase {
    static constexpr bool is_array = false;
    static size_t size(const F&) { return 1; }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_arithmetic_v<F> && !std::is_same_v<F, bool>>> : ScalarTraitsBase<F> {
    static void load(F& f, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_number()) ctx.fail("expected a number");
        if constexpr (std::is_integral_v<F>) {
            if (!j.is_number_integer()) ctx.fail("expected a whole number");
            const bool fits = j.is_number_unsigned() ? std::in_range<F>(j.get<uint64_t>())
                                                     : std::in_range<F>(j.get<int64_t>());
            if (!fits) ctx.fail("number out of range: " + j.dump());
            f = j.get<F>();
        } else {
            const double d = j.get<double>();
            if (!number_fits<F>(d)) ctx.fail("number out of range: " + j.dump());
            f = static_cast<F>(d);
        }
    }
    static std::optional<ScriptValue> value(const F& f, int) { return ScriptValue(static_cast<double>(f)); }
    static bool parse(F& f, std::string_view text, int, Engine&, std::string& err) {
        double d;
        if (!parse_number(text, d)) {
            err = "not a number: \"" + std::string(text) + "\"";
            return false;
        }
        if (!number_fits<F>(d)) {
            err = "number out of range: \"" + std::string(text) + "\"";
            return false;
        }
        f = static_cast<F>(d);
        return true;
    }
};

template <>
struct FieldTraits<bool> : ScalarTraitsBase<bool> {
    static void load(bool& f, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.fail("expected true or false");
        f = j.get<bool>();
    }
    static std::optional<ScriptValue> value(const bool& f, int) { return ScriptValue(f ? 1.0 : 0.0); }
    static bool parse(bool& f, std::string_view text, int, Engine&, std::string& err) {
        if (text == "true" || text == "1") f = true;
        else if (text == "false" || text == "0") f = false;
        else {
            err = "not a boolean: \"" + std::string(text) + "\"";
            return false;
        }
        return true;
    }
};

template <>
struct FieldTraits<std::string> : ScalarTraitsBase<std::string> {
    static void load(std::string& f, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected a text");
        f = j.get<std::string>();
    }
    static std::optional<ScriptValue> value(const std::string& f, int) { return ScriptValue(f); }
    static bool parse(std::string& f, std::string_view text, int, Engine&, std::string&) {
        f = std::string(text);
        return true;
    }
};

template <>
struct FieldTraits<Vec3> : ScalarTraitsBase<Vec3> {
    static void load(Vec3& f, const nlohmann::json& j, LoadContext& ctx);
    static std::optional<ScriptValue> value(const Vec3& f, int);
    static bool parse(Vec3& f, std::string_view text, int, Engine&, std::string& err);
};

template <>
struct FieldTraits<Vec4> : ScalarTraitsBase<Vec4> {
    static void load(Vec4& f, const nlohmann::json& j, LoadContext& ctx);
    static std::optional<ScriptValue> value(const Vec4& f, int);
    static bool parse(Vec4& f, std::string_view text, int, Engine&, std::string& err);
};

template <>
struct FieldTraits<ObjectRef> : ScalarTraitsBase<ObjectRef> {
    static void load(ObjectRef& f, const nlohmann::json& j, LoadContext& ctx);
    static std::optional<ScriptValue> value(const ObjectRef& f, int) { return object_script_value(f.get()); }
    static bool parse(ObjectRef& f, std::string_view text, int, Engine& e, std::string& err);
};

template <class C>
struct FieldTraits<ComponentRef<C>> : ScalarTraitsBase<ComponentRef<C>> {
    static void load(ComponentRef<C>& f, const nlohmann::json& j, LoadContext& ctx) {
        f.reset();
        resolve_later(j, ctx, [&f](GameObject& o, const std::string& where, const std::string& path) {
            C* c = find_component(&o);
            if (!c) throw SceneError(where + ": object \"" + path + "\" has no component of the field's type");
            f = c->template handle<C>();
        });
    }
    static std::optional<ScriptValue> value(const ComponentRef<C>& f, int) { return component_script_value(f.get()); }
    static bool parse(ComponentRef<C>& f, std::string_view text, int, Engine& e, std::string& err) {
        if (text.empty()) {
            f.reset();
            return true;
        }
        GameObject* o = find_object_for_script(e, text);
        C* c = o ? find_component(o) : nullptr;
        if (!c) {
            err = "no component of the field's type at \"" + std::string(text) + "\"";
            return false;
        }
        f = c->template handle<C>();
        return true;
    }

private:
    static C* find_component(GameObject* o);
};

template <class F>
struct FieldTraits<std::vector<F>> {
    static constexpr bool is_array = true;
    static size_t size(const std::vector<F>& v) { return v.size(); }
    static void load(std::vector<F>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected a list");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldTraits<F>::load(v[i], j[i], ctx);
    }
    static std::optional<ScriptValue> value(const std::vector<F>& v, int index) {
        if (index < 0) return ScriptValue(static_cast<double>(v.size()));
        if (static_cast<size_t>(index) >= v.size()) return std::nullopt;
        return FieldTraits<F>::value(v[static_cast<size_t>(index)], -1);
    }
    static bool parse(std::vector<F>& v, std::string_view text, int index, Engine& e, std::string& err) {
        if (index < 0 || static_cast<size_t>(index) >= v.size()) {
            err = "index out of range";
            return false;
        }
        return FieldTraits<F>::parse(v[static_cast<size_t>(index)], text, -1, e, err);
    }
};

}  // namespace engine

#include "engine/core/object.h"

namespace engine {
template <class C>
C* FieldTraits<ComponentRef<C>>::find_component(GameObject* o) {
    return o->get_component<C>();
}
}  // namespace engine
