/*
 * Answers bridge calls from an in-memory table of objects, keyed by the number inside each
 * ObjectRef. A share runs through it in order: new_object adds an empty intent, call_method fills
 * in its action, type and extras, and startActivity on the activity hands that intent to
 * start_activity. The three public entry points log the call before checking it, so refused calls
 * show up in the log too.
 */
#include "sdk/android_stand_in.h"

#include <fmt/format.h>

#include "engine/app/app_services.h"
#include "engine/runtime/engine.h"

namespace sdk::android {

namespace {

// The intent constants as Android defines them.
struct StaticField {
    std::string_view name;
    std::string_view value;
};
// start_activity reads entries 0 (ACTION_SEND) and 3 (EXTRA_TEXT) by position, so a new entry
// belongs at the end.
constexpr StaticField kIntentFields[] = {
    {"ACTION_SEND", "android.intent.action.SEND"},
    {"ACTION_VIEW", "android.intent.action.VIEW"},
    {"EXTRA_SUBJECT", "android.intent.extra.SUBJECT"},
    {"EXTRA_TEXT", "android.intent.extra.TEXT"},
};
constexpr std::string_view kCurrentActivity = "currentActivity";
constexpr std::string_view kPlainText = "text/plain";

std::string show(const Value& v) {
    struct {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(ObjectRef r) const { return fmt::format("#{}", r.value); }
    } visitor;
    return std::visit(visitor, v);
}

std::string show(std::span<const Value> args) {
    std::string s;
    for (auto& a : args) s += (s.empty() ? "" : ", ") + show(a);
    return s;
}

// Null covers both a missing argument and one that is not text, so callers need a single test.
const std::string* text_at(std::span<const Value> args, size_t i) {
    return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}

}  // namespace

// The activity is the first object added, so it takes id 1 and the first intent gets 2.
StandIn::StandIn(engine::Engine& engine) : engine_(engine) { activity_ = add({Kind::Activity, {}}); }

// Ids start at 1 and only count up, which keeps 0 free to mean null; objects are never erased.
ObjectRef StandIn::add(Object o) {
    ObjectRef ref{next_++};
    objects_.emplace(ref.value, std::move(o));
    return ref;
}

StandIn::Object* StandIn::find(ObjectRef ref) {
    auto it = objects_.find(ref.value);
    return it == objects_.end() ? nullptr : &it->second;
}

ObjectRef StandIn::new_object(std::string_view class_name, std::span<const Value> args) {
    calls_.push_back(fmt::format("new {}({})", class_name, show(args)));
    if (class_name != kIntentClass || !args.empty()) return {};
    return add({Kind::Intent, {}});
}

Value StandIn::get_static_field(std::string_view class_name, std::string_view field) {
    calls_.push_back(fmt::format("get {}.{}", class_name, field));
    if (class_name == kIntentClass) {
        for (auto& f : kIntentFields)
            if (f.name == field) return std::string(f.value);
    } else if (class_name == kPlayerClass && field == kCurrentActivity) {
        return activity_;
    }
    return {};
}

// A setter takes effect only with the exact argument count and text arguments, and returns the
// same object so calls can be chained; otherwise the intent stays unchanged and the result is
// nothing.
Value StandIn::call_method(ObjectRef object, std::string_view method, std::span<const Value> args) {
    calls_.push_back(fmt::format("call #{}.{}({})", object.value, method, show(args)));
    Object* o = find(object);
    if (!o) return {};
    if (o->kind == Kind::Intent) {
        RecordedIntent& intent = o->intent;
        const std::string* a0 = text_at(args, 0);
        const std::string* a1 = text_at(args, 1);
        if (method == "setAction" && a0 && args.size() == 1) {
            intent.action = *a0;
            return object;
        }
        if (method == "setType" && a0 && args.size() == 1) {
            intent.type = *a0;
            return object;
        }
        // Putting the same key twice keeps the later text.
        if (method == "putExtra" && a0 && a1 && args.size() == 2) {
            intent.extras[*a0] = *a1;
            return object;
        }
        return {};
    }
    // Only the activity gets here, because the intent branch above always returns.
    if (method == "startActivity" && args.size() == 1) {
        const ObjectRef* ref = std::get_if<ObjectRef>(&args[0]);
        Object* target = ref ? find(*ref) : nullptr;
        if (target && target->kind == Kind::Intent) start_activity(target->intent);
    }
    return {};
}

void StandIn::start_activity(const RecordedIntent& intent) {
    // Stores a copy before any filtering, so intents of other kinds are recorded too and later
    // setter calls don't alter the entry.
    started_.push_back(intent);
    if (intent.action != kIntentFields[0].value || intent.type != kPlainText) return;
    auto text = intent.extras.find(std::string(kIntentFields[3].value));
    // Without the text extra neither the clipboard nor the notice is touched; an empty text still
    // counts as present.
    if (text == intent.extras.end()) return;
    engine_.app().copy_to_clipboard(text->second);
    engine_.app().show_notice(std::string(kShareNotice));
}

}  // namespace sdk::android
