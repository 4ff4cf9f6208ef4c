#pragma once
// The component registry: for each component type, a factory, its scene-settable fields
// (instance and static), its button handlers and its named operations (for delayed calls).
// Each class lists them in one static `describe` function next to its declaration:
//
//   static void describe(TypeInfo<Arrow>& t) { t.field("lookat", &Arrow::lookat); }
//
// The same table drives scene loading, the scenario runner and the error messages for
// unknown names.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/type_catalog.h"
#include "engine/scene/field_traits.h"

namespace engine {

struct FieldInfo {
    std::string name;
    bool is_static = false;
    bool is_array = false;
    // Fills the field from a scene file value; throws SceneError with a message naming the field.
    std::function<void(Component*, const nlohmann::json&, LoadContext&)> load;
    // The value a script compares; index >= 0 picks an array element.
    std::function<std::optional<ScriptValue>(const Component*, int index)> value;
    std::function<size_t(const Component*)> size;
    // Writes the field from a script text; false with `error` set when the text does not fit.
    std::function<bool(Component*, std::string_view text, int index, Engine&, std::string& error)> set;
    // Static fields only: the value without a component (a script's TYPE.FIELD).
    std::function<std::optional<ScriptValue>(Engine&, int index)> shared_value;
};

struct MethodInfo {
    std::string name;
    bool takes_int = false;
    bool bindable = true;  // false: a named operation for delayed calls only
    std::function<void(Component&, int)> call;
};

struct TypeInfoBase {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> factory;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    virtual ~TypeInfoBase() = default;
    const FieldInfo* find_field(std::string_view n) const;
    const MethodInfo* find_method(std::string_view n) const;
};

// The values a number field accepts, both ends included; a file or script outside them fails.
struct Range {
    double min;
    double max;
};

template <class T>
struct TypeInfo : TypeInfoBase {
    template <class F>
    TypeInfo& field(std::string n, F T::*member) {
        FieldInfo f;
        f.name = std::move(n);
        f.is_array = FieldTraits<F>::is_array;
        f.load = [member](Component* c, const nlohmann::json& j, LoadContext& ctx) {
            FieldTraits<F>::load(static_cast<T*>(c)->*member, j, ctx);
        };
        f.value = [member](const Component* c, int index) {
            return FieldTraits<F>::value(static_cast<const T*>(c)->*member, index);
        };
        f.size = [member](const Component* c) { return FieldTraits<F>::size(static_cast<const T*>(c)->*member); };
        f.set = [member](Component* c, std::string_view text, int index, Engine& e, std::string& err) {
            return FieldTraits<F>::parse(static_cast<T*>(c)->*member, text, index, e, err);
        };
        fields.push_back(std::move(f));
        return *this;
    }

    // A number field whose value must lie in `range` (physics turns a zero wheel or an
    // astronomic force into NaN positions a few frames later).
    template <class F>
    TypeInfo& field(std::string n, F T::*member, Range range) {
        static_assert(std::is_arithmetic_v<F> && !std::is_same_v<F, bool>, "a range needs a number field");
        field(std::move(n), member);
        FieldInfo& f = fields.back();
        const auto in_range = [range](F v) { return v >= range.min && v <= range.max; };
        const auto describe = [range] { return fmt::format("must lie within [{:g}, {:g}]", range.min, range.max); };
        f.load = [member, in_range, describe](Component* c, const nlohmann::json& j, LoadContext& ctx) {
            F v{};
            FieldTraits<F>::load(v, j, ctx);
            if (!in_range(v)) ctx.fail(describe());
            static_cast<T*>(c)->*member = v;
        };
        f.set = [member, in_range, describe](Component* c, std::string_view text, int index, Engine& e,
                                              std::string& err) {
            F v{};
            if (!FieldTraits<F>::parse(v, text, index, e, err)) return false;
            if (!in_range(v)) {
                err = describe();
                return false;
            }
            static_cast<T*>(c)->*member = v;
            return true;
        };
        return *this;
    }

    template <class F>
    TypeInfo& static_field(std::string n, F* ptr) {
        FieldInfo f;
        f.name = std::move(n);
        f.is_static = true;
        f.is_array = FieldTraits<F>::is_array;
        f.load = [ptr](Component*, const nlohmann::json& j, LoadContext& ctx) { FieldTraits<F>::load(*ptr, j, ctx); };
        f.value = [ptr](const Component*, int index) { return FieldTraits<F>::value(*ptr, index); };
        f.size = [ptr](const Component*) { return FieldTraits<F>::size(*ptr); };
        f.set = [ptr](Component*, std::string_view text, int index, Engine& e, std::string& err) {
            return FieldTraits<F>::parse(*ptr, text, index, e, err);
        };
        f.shared_value = [ptr](Engine&, int index) { return FieldTraits<F>::value(*ptr, index); };
        fields.push_back(std::move(f));
        return *this;
    }

    // A field every component of the type shares, kept per engine: `state` gives the engine's
    // copy of the struct that holds it (made on first use), so two engines never share a value.
    template <class S, class F>
    TypeInfo& static_field(std::string n, S& (*state)(Engine&), F S::*member) {
        FieldInfo f;
        f.name = std::move(n);
        f.is_static = true;
        f.is_array = FieldTraits<F>::is_array;
        f.load = [state, member](Component*, const nlohmann::json& j, LoadContext& ctx) {
            FieldTraits<F>::load(state(ctx.engine).*member, j, ctx);
        };
        f.value = [state, member](const Component* c, int index) -> std::optional<ScriptValue> {
            if (!c) return std::nullopt;
            return FieldTraits<F>::value(state(c->engine()).*member, index);
        };
        f.size = [state, member](const Component* c) -> size_t {
            return c ? FieldTraits<F>::size(state(c->engine()).*member) : 0;
        };
        f.set = [state, member](Component*, std::string_view text, int index, Engine& e, std::string& err) {
            return FieldTraits<F>::parse(state(e).*member, text, index, e, err);
        };
        f.shared_value = [state, member](Engine& e, int index) { return FieldTraits<F>::value(state(e).*member, index); };
        fields.push_back(std::move(f));
        return *this;
    }

    TypeInfo& handler(std::string n, void (T::*fn)()) { return method(std::move(n), fn, true); }
    TypeInfo& handler(std::string n, void (T::*fn)(int)) {
        methods.push_back({std::move(n), true, true, [fn](Component& c, int arg) { (static_cast<T&>(c).*fn)(arg); }});
        return *this;
    }
    // Callable by a delayed call (and the scenario runner's `call`), never bound to a button.
    TypeInfo& operation(std::string n, void (T::*fn)()) { return method(std::move(n), fn, false); }

private:
    TypeInfo& method(std::string n, void (T::*fn)(), bool bindable) {
        methods.push_back({std::move(n), false, bindable, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
};

class Registry : public TypeCatalog {
public:
    static Registry& global();

    const TypeInfoBase* type_of(const Component& c) const override { return find(typeid(c)); }
    std::function<void(Component&)> operation(const Component& c, std::string_view name,
                                              std::string& error) const override;

    template <class T>
    void add(std::string name) {
        if (find(name)) return;  // registering twice (tests, several front ends) is harmless
        auto info = std::make_unique<TypeInfo<T>>();
        info->name = std::move(name);
        info->type = typeid(T);
        if constexpr (std::is_default_constructible_v<T>)
            info->factory = [] {
                auto c = std::make_unique<T>();
                ComponentAccess::set_steps(*c, steps_every_frame<T>());
                return c;
            };
        T::describe(*info);
        by_type_[info->type] = info.get();
        types_.push_back(std::move(info));
    }

    const TypeInfoBase* find(std::string_view name) const;
    const TypeInfoBase* find(std::type_index type) const;
    const std::vector<std::unique_ptr<TypeInfoBase>>& types() const { return types_; }

private:
    std::vector<std::unique_ptr<TypeInfoBase>> types_;
    std::unordered_map<std::type_index, const TypeInfoBase*> by_type_;
};

}  // namespace engine
