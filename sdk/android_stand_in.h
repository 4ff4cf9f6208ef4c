#pragma once
// The Android bridge off Android: it knows the intent class, the engine's player class and
// its activity, and records every call it receives. An activity that is asked to start a
// plain-text send intent does what a desktop player expects of Share: the text goes to the
// clipboard and a short notice says so (through the app services; headless both are only
// recorded there).
#include <map>
#include <string>
#include <vector>

#include "sdk/android_bridge.h"

namespace engine {
class Engine;
}

namespace sdk::android {

inline constexpr std::string_view kShareNotice = "Link copied";

struct RecordedIntent {
    std::string action;
    std::string type;
    std::map<std::string, std::string> extras;
};

class StandIn final : public Bridge {
public:
    explicit StandIn(engine::Engine& engine);

    ObjectRef new_object(std::string_view class_name, std::span<const Value> args) override;
    Value get_static_field(std::string_view class_name, std::string_view field) override;
    Value call_method(ObjectRef object, std::string_view method, std::span<const Value> args) override;

    // Every call, one line each ("new android.content.Intent", "call 3.setType(text/plain)").
    const std::vector<std::string>& calls() const { return calls_; }
    // Intents the activity was asked to start, oldest first.
    const std::vector<RecordedIntent>& started() const { return started_; }

private:
    enum class Kind { Intent, Activity };
    struct Object {
        Kind kind;
        RecordedIntent intent;
    };

    engine::Engine& engine_;
    std::map<uint64_t, Object> objects_;
    uint64_t next_ = 1;
    ObjectRef activity_;
    std::vector<std::string> calls_;
    std::vector<RecordedIntent> started_;

    ObjectRef add(Object o);
    Object* find(ObjectRef ref);
    void start_activity(const RecordedIntent& intent);
};

}  // namespace sdk::android
