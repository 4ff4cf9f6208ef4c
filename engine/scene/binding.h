#pragma once
// A button binding: what a click (or a pointer press/release) does. Either a handler of a
// component (with an optional int argument), or one of the engine's own operations: activate or
// deactivate an object, enable or disable a component. Scene file forms:
//   {"target": "Main Camera", "call": "Splash.BT_Set_LVL_Number", "arg": 6}
//   {"target": "Canvas/Upgrade", "set_active": true}
//   {"target": "Canvas/Home", "enable": "Canvas", "value": false}
#include <string>

#include "engine/scene/field_traits.h"

namespace engine {

struct MethodInfo;

struct Binding {
    enum class Kind { Call, SetActive, SetEnabled };
    Kind kind = Kind::Call;
    ObjectRef target;
    ComponentRef<Component> component;   // Call and SetEnabled
    const MethodInfo* method = nullptr;  // Call
    std::string type_name;               // Call and SetEnabled: the component type named in the file
    std::string handler_name;            // Call
    int arg = 0;
    bool value = false;                  // SetActive and SetEnabled

    // Runs the binding; a target that is gone is skipped.
    void invoke() const;
    bool names_handler(std::string_view handler) const { return kind == Kind::Call && handler_name == handler; }
};

template <>
struct FieldTraits<Binding> : ScalarTraitsBase<Binding> {
    static void load(Binding& b, const nlohmann::json& j, LoadContext& ctx);
    static std::optional<ScriptValue> value(const Binding&, int) { return std::nullopt; }
    static bool parse(Binding&, std::string_view, int, Engine&, std::string& err) {
        err = "bindings cannot be set from a script";
        return false;
    }
};

}  // namespace engine
