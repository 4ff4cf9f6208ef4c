/*
 * Converts numbers, vectors and object references between scene JSON, script text and script
 * values. Scene loading reports bad input by throwing SceneError, while script parsing returns
 * false and fills err. A reference in a scene file is only queued as a fixup and resolved later,
 * whereas a script's path is looked up at once.
 */
#include "engine/scene/field_traits.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/runtime/engine.h"
#include "engine/core/object.h"

namespace engine {

bool parse_number(std::string_view text, double& out) {
    if (text.empty()) return false;
    // strtod needs a terminating zero, which a string_view does not promise.
    std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole text must be used up: "12" passes, "12a" stops at 'a' and fails. "inf" and "nan"
    // pass here, so callers check the range with number_fits.
    return end && *end == '\0';
}

std::optional<ScriptValue> object_script_value(const GameObject* o) {
    if (!o) return ScriptValue(std::string("null"));
    return ScriptValue(o->active_self() ? 1.0 : 0.0);
}

// The component's own script value comes first; without one, its object's active flag stands in as
// 1 or 0.
std::optional<ScriptValue> component_script_value(const Component* c) {
    if (!c) return ScriptValue(std::string("null"));
    if (auto v = c->script_value()) return v;
    return object_script_value(&c->object());
}

GameObject* find_object_for_script(Engine& e, std::string_view path) { return e.find_path(path); }

template <int N>
static void load_floats(float* out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != N) ctx.fail("expected a list of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) ctx.fail("expected a list of " + std::to_string(N) + " numbers");
        const double d = j[i].get<double>();
        // Checked before narrowing, because converting a double beyond float's range is undefined:
        // 1e39 is refused, as float ends near 3.4e38.
        if (!number_fits<float>(d)) ctx.fail("number out of range: " + j[i].dump());
        out[i] = static_cast<float>(d);
    }
}

template <int N>
static bool parse_floats(float* out, std::string_view text, std::string& err) {
    std::istringstream in{std::string(text)};
    for (int i = 0; i < N; ++i)
        if (!(in >> out[i]) || !std::isfinite(out[i])) {
            err = "expected " + std::to_string(N) + " numbers";
            return false;
        }
    return true;
}

// Gives the space-separated form that parse_floats reads: 1, 0.5, 2 becomes "1 0.5 2".
static std::string join(const float* v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i) s += ' ';
        std::ostringstream o;
        o << v[i];
        s += o.str();
    }
    return s;
}

void FieldTraits<Vec3>::load(Vec3& f, const nlohmann::json& j, LoadContext& ctx) { load_floats<3>(&f.x, j, ctx); }
std::optional<ScriptValue> FieldTraits<Vec3>::value(const Vec3& f, int) { return ScriptValue(join(&f.x, 3)); }
bool FieldTraits<Vec3>::parse(Vec3& f, std::string_view text, int, Engine&, std::string& err) {
    return parse_floats<3>(&f.x, text, err);
}

void FieldTraits<Vec4>::load(Vec4& f, const nlohmann::json& j, LoadContext& ctx) { load_floats<4>(&f.x, j, ctx); }
std::optional<ScriptValue> FieldTraits<Vec4>::value(const Vec4& f, int) { return ScriptValue(join(&f.x, 4)); }
bool FieldTraits<Vec4>::parse(Vec4& f, std::string_view text, int, Engine&, std::string& err) {
    return parse_floats<4>(&f.x, text, err);
}

// Null or "" queues nothing, so apply is never called and the caller must have cleared its field
// beforehand.
void resolve_later(const nlohmann::json& j, LoadContext& ctx, ResolvedObject apply) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (!j.is_string()) ctx.fail("expected an object path");
    // The path may name an object that is built later in the load. The location text is copied
    // now, because ctx may describe another field by the time the fixup runs.
    ctx.fixups.push_back([path = j.get<std::string>(), where = ctx.where(), resolve = ctx.resolve,
                          apply = std::move(apply)] {
        GameObject* o = resolve(path);
        if (!o) throw SceneError(where + ": no object at path \"" + path + "\"");
        apply(*o, where, path);
    });
}

void FieldTraits<ObjectRef>::load(ObjectRef& f, const nlohmann::json& j, LoadContext& ctx) {
    f.reset();
    // f is captured by reference and must not move before the fixups run; the vector loader
    // therefore resizes before it loads its elements.
    resolve_later(j, ctx, [&f](GameObject& o, const std::string&, const std::string&) { f = o.handle(); });
}

bool FieldTraits<ObjectRef>::parse(ObjectRef& f, std::string_view text, int, Engine& e, std::string& err) {
    if (text.empty()) {
        f.reset();
        return true;
    }
    GameObject* o = e.find_path(text);
    if (!o) {
        err = "no object at \"" + std::string(text) + "\"";
        return false;
    }
    f = o->handle();
    return true;
}

}  // namespace engine
