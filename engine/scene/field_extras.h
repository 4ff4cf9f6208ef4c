#pragma once
// Further field forms next to the registry's own (field_traits.h), used by the UI, audio and
// render types:
//  - 2D vectors, written [x, y] in a scene file and "x y" by a script;
//  - enums written as one of a fixed list of names ("box", "middle_center");
//  - computed properties: a named value read through a getter and written through a setter,
//    for state that is not a plain member (a source's "playing", a rect's corner offsets).
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/registry.h"

namespace engine {

template <>
struct FieldTraits<Vec2> : ScalarTraitsBase<Vec2> {
    static void load(Vec2& f, const nlohmann::json& j, LoadContext& ctx);
    static std::optional<ScriptValue> value(const Vec2& f, int);
    static bool parse(Vec2& f, std::string_view text, int, Engine&, std::string& err);
};

// The names of an enum's values, in the order of the values (0, 1, 2, ...).
template <class E, size_t N>
struct EnumNames {
    std::array<std::string_view, N> names;

    std::optional<E> find(std::string_view n) const {
        for (size_t i = 0; i < N; ++i)
            if (names[i] == n) return static_cast<E>(i);
        return std::nullopt;
    }
    std::string_view name(E e) const {
        const auto i = static_cast<size_t>(e);
        return i < N ? names[i] : std::string_view("?");
    }
    std::string list() const {
        std::string s;
        for (size_t i = 0; i < N; ++i) s += (i ? ", " : "") + std::string(names[i]);
        return s;
    }
};

// FieldTraits for an enum, given `static constexpr EnumNames<E, N> kNames` in Table.
template <class E, class Table>
struct NamedEnumTraits : ScalarTraitsBase<E> {
    static void load(E& f, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected one of: " + Table::kNames.list());
        auto v = Table::kNames.find(j.get<std::string>());
        if (!v) ctx.fail("unknown value \"" + j.get<std::string>() + "\"; expected one of: " + Table::kNames.list());
        f = *v;
    }
    static std::optional<ScriptValue> value(const E& f, int) { return ScriptValue(std::string(Table::kNames.name(f))); }
    static bool parse(E& f, std::string_view text, int, Engine&, std::string& err) {
        auto v = Table::kNames.find(text);
        if (!v) {
            err = "expected one of: " + Table::kNames.list();
            return false;
        }
        f = *v;
        return true;
    }
};

// Adds a computed field to a type's table. `get(const T&) -> V`, `set(T&, V)` (scripts) and
// `load(T&, const json&, LoadContext&)` (scene files; it may refuse with ctx.fail).
template <class V, class T, class Get, class Set, class Load>
void add_property(TypeInfo<T>& t, std::string name, Get get, Set set, Load load) {
    FieldInfo f;
    f.name = std::move(name);
    f.load = [load](Component* c, const nlohmann::json& j, LoadContext& ctx) { load(*static_cast<T*>(c), j, ctx); };
    f.value = [get](const Component* c, int index) {
        return FieldTraits<V>::value(get(*static_cast<const T*>(c)), index);
    };
    f.size = [](const Component*) -> size_t { return 1; };
    f.set = [set](Component* c, std::string_view text, int index, Engine& e, std::string& err) {
        V v{};
        if (!FieldTraits<V>::parse(v, text, index, e, err)) return false;
        set(*static_cast<T*>(c), v);
        return true;
    };
    t.fields.push_back(std::move(f));
}

}  // namespace engine
