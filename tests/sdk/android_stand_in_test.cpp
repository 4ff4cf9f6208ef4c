// The Android bridge stand-in: the share intent as the game builds it reaches the clipboard
// with a notice, and calls it does not know do nothing.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/app/app_services.h"
#include "engine/runtime/engine.h"
#include "sdk/android_stand_in.h"

using namespace sdk::android;

namespace {

// Gives "?" for a value that is not a string, so a wrong type shows up as a failed comparison
// where std::get would throw.
std::string text(const Value& v) { return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "?"; }

}  // namespace

// Creates the intent, sets its action, type and extras, then starts it from the current activity.
// Only the last step has an effect outside the bridge.
TEST(AndroidStandInTest, AStartedPlainTextSendIntentCopiesItsTextAndShowsTheNotice) {
    engine::Engine eng;
    StandIn bridge(eng);
    const ObjectRef intent = bridge.new_object(kIntentClass, {});
    ASSERT_TRUE(intent);
    const Value send = bridge.get_static_field(kIntentClass, "ACTION_SEND");
    const std::array<Value, 1> action{send};
    bridge.call_method(intent, "setAction", action);
    const std::array<Value, 1> type{std::string("text/plain")};
    bridge.call_method(intent, "setType", type);
    const std::array<Value, 2> subject{bridge.get_static_field(kIntentClass, "EXTRA_SUBJECT"), std::string("Hauler")};
    bridge.call_method(intent, "putExtra", subject);
    const std::array<Value, 2> body{bridge.get_static_field(kIntentClass, "EXTRA_TEXT"), std::string("link\n Enjoy")};
    bridge.call_method(intent, "putExtra", body);

    EXPECT_EQ(eng.app().clipboard_text(), "") << "nothing happens before the activity starts it";
    const Value activity = bridge.get_static_field(kPlayerClass, "currentActivity");
    // Must be fatal: std::get below throws if the value holds something else.
    ASSERT_TRUE(std::holds_alternative<ObjectRef>(activity));
    const std::array<Value, 1> start{intent};
    bridge.call_method(std::get<ObjectRef>(activity), "startActivity", start);

    EXPECT_EQ(eng.app().clipboard_text(), "link\n Enjoy");
    EXPECT_EQ(eng.app().last_notice(), kShareNotice);
    ASSERT_EQ(bridge.started().size(), 1u);
    EXPECT_EQ(bridge.started()[0].action, text(send));
    EXPECT_EQ(bridge.started()[0].extras.at("android.intent.extra.SUBJECT"), "Hauler");
    // One new_object, four get_static_field and five call_method calls make 10, so a bridge call
    // added above changes this number.
    EXPECT_EQ(bridge.calls().size(), 10u);
}

// An unknown class gives a reference that tests false, and the other refusals give monostate, so
// callers see an empty value and no exception.
TEST(AndroidStandInTest, UnknownClassesFieldsMethodsAndIntentsDoNothing) {
    engine::Engine eng;
    StandIn bridge(eng);
    EXPECT_FALSE(bridge.new_object("java.lang.Thread", {}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(bridge.get_static_field(kIntentClass, "ACTION_NOPE")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(bridge.get_static_field("x.Y", "currentActivity")));
    const ObjectRef intent = bridge.new_object(kIntentClass, {});
    // An integer, where setAction is otherwise given a string.
    const std::array<Value, 1> one{int64_t{3}};
    EXPECT_TRUE(std::holds_alternative<std::monostate>(bridge.call_method(intent, "setAction", one)));
    // A made-up handle stands for an object the bridge does not know.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(bridge.call_method(ObjectRef{999}, "setType", one)));
    // A view intent started: recorded, but nothing is copied.
    const std::array<Value, 1> view{bridge.get_static_field(kIntentClass, "ACTION_VIEW")};
    bridge.call_method(intent, "setAction", view);
    const auto activity = std::get<ObjectRef>(bridge.get_static_field(kPlayerClass, "currentActivity"));
    const std::array<Value, 1> start{intent};
    bridge.call_method(activity, "startActivity", start);
    EXPECT_EQ(bridge.started().size(), 1u);
    EXPECT_EQ(eng.app().clipboard_text(), "");
    // Starting something that is no intent is refused.
    const std::array<Value, 1> bogus{activity};
    bridge.call_method(activity, "startActivity", bogus);
    // Still 1: the activity's own reference, passed where an intent belongs, added no entry.
    EXPECT_EQ(bridge.started().size(), 1u);
}
