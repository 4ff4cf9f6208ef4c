/*
 * Turns a scene file's JSON into a Binding and carries it out when invoked. Loading happens in two
 * stages: load checks the JSON and looks up type and handler in the Registry at once, then queues
 * a fixup that fills in the target and component handles when the objects exist. Until that fixup
 * has run, invoke finds empty handles and does nothing.
 */
#include "engine/scene/binding.h"

#include "engine/runtime/engine.h"
#include "engine/scene/registry.h"

namespace engine {

void Binding::invoke() const {
    switch (kind) {
        case Kind::Call:
            if (auto* c = component.get(); c && method) method->call(*c, arg);
            break;
        case Kind::SetActive:
            if (auto* o = target.get()) o->set_active(value);
            break;
        case Kind::SetEnabled:
            if (auto* c = component.get()) c->set_enabled(value);
            break;
    }
}

// Compares type infos by address, so only the exact type matches, not one derived from it; the
// first live match wins.
static Component* component_of_type(GameObject& o, const TypeInfoBase& type) {
    for (auto& c : o.components())
        if (!c->is_destroyed() && c->type_info() == &type) return c.get();
    return nullptr;
}

void FieldTraits<Binding>::load(Binding& b, const nlohmann::json& j, LoadContext& ctx) {
    // An empty path must be refused here, since resolve_later silently ignores one and the binding
    // would never get a target.
    if (!j.is_object() || !j.contains("target") || !j["target"].is_string() || j["target"].get<std::string>().empty())
        ctx.fail("a binding needs a \"target\" path");
    b = Binding{};
    if (j.contains("call")) {
        if (!j["call"].is_string()) ctx.fail("\"call\" must be \"Type.Handler\"");
        std::string call = j["call"].get<std::string>();
        // Splits at the first dot: "Splash.BT_Set_LVL_Number" gives dot = 6, type "Splash" and
        // handler "BT_Set_LVL_Number".
        auto dot = call.find('.');
        if (dot == std::string::npos) ctx.fail("\"call\" must be \"Type.Handler\", got \"" + call + "\"");
        b.kind = Binding::Kind::Call;
        b.type_name = call.substr(0, dot);
        b.handler_name = call.substr(dot + 1);
        if (j.contains("arg")) {
            if (!j["arg"].is_number_integer()) ctx.fail("\"arg\" must be a whole number");
            b.arg = j["arg"].get<int>();
        }
        const TypeInfoBase* type = Registry::global().find(b.type_name);
        if (!type) ctx.fail("unknown component type \"" + b.type_name + "\"");
        const MethodInfo* m = type->find_method(b.handler_name);
        if (!m || !m->bindable) ctx.fail("unknown handler \"" + call + "\"");
        b.method = m;
    } else if (j.contains("set_active")) {
        if (!j["set_active"].is_boolean()) ctx.fail("\"set_active\" must be true or false");
        b.kind = Binding::Kind::SetActive;
        b.value = j["set_active"].get<bool>();
    } else if (j.contains("enable")) {
        if (!j["enable"].is_string() || !j.contains("value") || !j["value"].is_boolean())
            ctx.fail("\"enable\" needs a component type and a boolean \"value\"");
        b.kind = Binding::Kind::SetEnabled;
        b.type_name = j["enable"].get<std::string>();
        b.value = j["value"].get<bool>();
        if (!Registry::global().find(b.type_name)) ctx.fail("unknown component type \"" + b.type_name + "\"");
    } else {
        ctx.fail("a binding needs \"call\", \"set_active\" or \"enable\"");
    }
    // The fixup holds b by reference, so the Binding must stay at the same address until the
    // fixups have run.
    resolve_later(j["target"], ctx, [&b](GameObject& o, const std::string& where, const std::string& path) {
        b.target = o.handle();
        // SetActive acts on the object itself and has no type_name to look up.
        if (b.kind == Binding::Kind::SetActive) return;
        const TypeInfoBase* type = Registry::global().find(b.type_name);
        Component* c = type ? component_of_type(o, *type) : nullptr;
        if (!c) throw SceneError(where + ": object \"" + path + "\" has no " + b.type_name);
        b.component = c->handle();
    });
}

}  // namespace engine
