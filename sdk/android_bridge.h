#pragma once
// The bridge to Android's platform classes and objects: create an object of a named class,
// read a static field of a class, call a method of an object with arguments. On a device it
// is JNI; on the desktop and headless it is the stand-in in android_stand_in.h, which knows
// the few classes the game uses (kIntentClass, kPlayerClass and the activity).
//
// Threading: main thread only (it starts activities and touches the UI).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace sdk::android {

// An object held by the bridge; 0 is null. Valid while the bridge lives.
struct ObjectRef {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(ObjectRef, ObjectRef) = default;
};

// An argument or result: nothing (void or null), a flag, a whole number, a text or an object.
using Value = std::variant<std::monostate, bool, int64_t, std::string, ObjectRef>;

inline constexpr std::string_view kIntentClass = "android.content.Intent";
// The engine's Android player class; its static field "currentActivity" is the running activity.
inline constexpr std::string_view kPlayerClass = "org.hauler.engine.HaulerPlayer";

class Bridge {
public:
    virtual ~Bridge() = default;
    // A new object of the class, built with these constructor arguments; null for an unknown
    // class or arguments it has no constructor for.
    virtual ObjectRef new_object(std::string_view class_name, std::span<const Value> args) = 0;
    // A static field's value; nothing for an unknown class or field.
    virtual Value get_static_field(std::string_view class_name, std::string_view field) = 0;
    // The method's result; nothing for a void method, a null object or an unknown method.
    virtual Value call_method(ObjectRef object, std::string_view method, std::span<const Value> args) = 0;
};

}  // namespace sdk::android
