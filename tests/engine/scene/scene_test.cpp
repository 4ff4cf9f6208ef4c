// Scene and template files, the registry's error messages, scene changes and background loads.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string_view>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/template.h"
#include "tests/engine/scene/scene_fixture.h"

using namespace engine;

namespace {

// Drives a real Engine with small JSON scene and template files and checks the objects, errors and
// timing that come out. SceneTest registers the Wired component, writes the shared "Crate"
// template and "Two" scene, and listens on the global log. A test then adds its own files, builds
// an Engine from config(), loads or spawns, and steps time with frame(). Wired::start() appends to
// this list, shared by all instances, so SetUp clears it before each test. Table-driven cases
// splice broken JSON into one scene skeleton, and a coroutine component covers how long routines
// live.
std::vector<std::string> g_starts;

// Holds one field of each kind the tests load from a file: numbers, a bool, a string, object and
// component references, a list and a template reference.
class Wired : public Component {
public:
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string label;
    ObjectRef other;
    ComponentRef<Wired> peer;
    std::vector<ObjectRef> list;
    TemplateRef prefab;
    // One value for the whole process. SetUp does not reset it, so a test that reads it must first
    // load a file that writes it.
    static inline int shared = 0;
    int hits = 0;
    int last_arg = 0;

    void Hit() { ++hits; }
    void HitWith(int v) { last_arg = v; }
    // Registered as an operation, not a handler: this is the name the invoke() test calls.
    void Later() { ++hits; }

    // The strings here are the names that scene files and invoke() must use. A key that is not
    // listed, such as "cont", makes the whole load fail.
    static void describe(TypeInfo<Wired>& t) {
        t.field("count", &Wired::count)
            .field("speed", &Wired::speed)
            .field("flag", &Wired::flag)
            .field("label", &Wired::label)
            .field("other", &Wired::other)
            .field("peer", &Wired::peer)
            .field("list", &Wired::list)
            .field("prefab", &Wired::prefab)
            .static_field("shared", &Wired::shared)
            .handler("Hit", &Wired::Hit)
            .handler("HitWith", &Wired::HitWith)
            .operation("Later", &Wired::Later);
    }

protected:
    // Recording the owner's name shows both the order of first runs and which objects never
    // started.
    void start() override { g_starts.push_back(object().name()); }
};

class SceneTest : public ::testing::Test {
protected:
    // The type has to be registered before a test loads a file, because files name components by
    // string. In the template, "other": "Lid" is a path below the template's own root, unlike the
    // scene paths, which start at a root object.
    void SetUp() override {
        Registry::global().add<Wired>("Wired");
        g_starts.clear();
        log = std::make_shared<MemorySink>();
        Log::global().add_sink(log);
        files.tmpl("Crate", R"({"name": "Crate", "components": [{"type": "Wired", "other": "Lid"}],
                               "children": [{"name": "Lid", "position": [0, 1, 0]}]})");
        files.scene("Two", R"({"objects": [{"name": "Only", "components": [{"type": "Wired", "count": 2}]}]})");
    }
    // The global log outlives the test, so a sink left behind would go on collecting the lines of
    // later tests.
    void TearDown() override { Log::global().remove_sink(log.get()); }
    EngineConfig config() {
        EngineConfig c;
        c.assets_dir = files.dir();
        // A budget this small spreads a load over frames. The background test depends on it when
        // it expects four objects to take at least three frames.
        c.background_load_budget = 1;
        return c;
    }
    test_support::TempAssets files;
    std::shared_ptr<MemorySink> log;
};

TEST_F(SceneTest, FieldsReferencesAndFirstRunOrderFollowTheFile) {
    // A refers to B and B/C, which come later in the file, so references can only be resolved once
    // the objects exist. "peer" names an object but yields its Wired component, and the empty
    // string in the list yields an empty reference.
    files.scene("One", R"({"objects": [
        {"name": "A", "components": [{"type": "Wired", "count": 7, "speed": 2.5, "flag": true, "label": "hi there",
                                      "other": "B/C", "peer": "B", "list": ["A", "B/C", ""], "prefab": "Crate",
                                      "shared": 9}]},
        {"name": "B", "tag": "T", "components": [{"type": "Wired"}],
         "children": [{"name": "C", "active": false, "components": [{"type": "Wired"}]}]}]})");
    Engine eng(config());
    ASSERT_TRUE(eng.load_scene_now("One"));
    auto* a = eng.find("A")->get_component<Wired>();
    EXPECT_EQ(a->count, 7);
    EXPECT_FLOAT_EQ(a->speed, 2.5f);
    EXPECT_TRUE(a->flag);
    EXPECT_EQ(a->label, "hi there");
    EXPECT_EQ(a->other.get(), eng.find("C"));
    EXPECT_EQ(a->peer.get(), eng.find("B")->get_component<Wired>());
    ASSERT_EQ(a->list.size(), 3u);
    EXPECT_EQ(a->list[0].get(), eng.find("A"));
    EXPECT_FALSE(a->list[2]);
    ASSERT_TRUE(a->prefab);
    EXPECT_EQ(a->prefab->name(), "Crate");
    // A static field is set through the entry of a single instance, yet changes the value for the
    // type.
    EXPECT_EQ(Wired::shared, 9);
    // find() also returns inactive objects; otherwise this line would dereference null.
    EXPECT_FALSE(eng.find("C")->active_in_hierarchy());
    // The names are compared after one frame, because that is where the first runs have taken
    // place, in file order.
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(g_starts, (std::vector<std::string>{"A", "B"}));  // C is inactive
}

// "objects" is a JSON fragment placed inside the Leaf object, not a full document. "what" also
// becomes the test's name, so two cases must still differ once punctuation and spaces have turned
// into underscores.
struct BadScene {
    const char* what;
    const char* objects;
    const char* message_part;
};
// GoogleTest finds this overload by argument type and prints the case's words instead of its raw
// bytes.
void PrintTo(const BadScene& c, std::ostream* os) { *os << c.what; }

// A case's words as a test name: letters and digits, the rest as underscores.
std::string test_name(std::string_view words) {
    std::string out;
    // isalnum is undefined for negative values other than EOF, and plain char may be signed, hence
    // the cast. "unknown type" becomes "unknown_type".
    for (char ch : words) out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return out;
}


class SceneErrorTest : public SceneTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneErrorTest, FailsWithFileObjectPathAndNameAndKeepsTheCurrentScene) {
    const auto& bad = GetParam();
    // The fragment follows Leaf's name, and the closing text ends Leaf, the children list, Root,
    // the objects list and the document in that order. A fragment must therefore be complete in
    // itself, with no trailing comma.
    files.scene("Bad", std::string(R"({"objects": [{"name": "Root", "children": [{"name": "Leaf", )") + bad.objects +
                           "}]}]}");
    Engine eng(config());
    ASSERT_TRUE(eng.load_scene_now("Two"));
    // Scene "Two" is loaded first so that the failed load has something to preserve; the count
    // would show half-built objects left in the world.
    const size_t before = eng.object_count();
    EXPECT_FALSE(eng.load_scene_now("Bad")) << bad.what;
    EXPECT_EQ(eng.object_count(), before) << "a failed load must leave nothing behind";
    EXPECT_EQ(eng.scene_name(), "Two");
    ASSERT_FALSE(log->lines().empty());
    // The error has to be the last line logged, so nothing may be logged after it during the
    // failed load.
    const std::string& msg = log->lines().back();
    EXPECT_NE(msg.find("scenes/Bad.json"), std::string::npos) << msg;
    EXPECT_NE(msg.find("Root/Leaf"), std::string::npos) << msg;
    EXPECT_NE(msg.find(bad.message_part), std::string::npos) << msg;
}

// The numeric cases fail for two different reasons. 1e39 exceeds the largest float (about 3.4e38)
// and 3000000000 the largest int (2147483647), while 2e6 and 1e5 fit a float and are refused by
// limits on position and scale. A slash is refused in a name because paths such as "Root/Leaf" use
// it as the separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneErrorTest,
    ::testing::Values(BadScene{"unknown type", R"("components": [{"type": "Nope"}])", "\"Nope\""},
                      BadScene{"unknown field", R"("components": [{"type": "Wired", "cont": 1}])", "\"cont\""},
                      BadScene{"wrong value type", R"("components": [{"type": "Wired", "count": "seven"}])", "count"},
                      BadScene{"bad object path", R"("components": [{"type": "Wired", "other": "Root/Nobody"}])",
                               "\"Root/Nobody\""},
                      BadScene{"unknown template", R"("components": [{"type": "Wired", "prefab": "Ghost"}])", "\"Ghost\""},
                      BadScene{"unknown key", R"("colour": 3)", "\"colour\""},
                      BadScene{"number beyond a float", R"("components": [{"type": "Wired", "speed": 1e39}])",
                               "out of range"},
                      BadScene{"number beyond an int", R"("components": [{"type": "Wired", "count": 3000000000}])",
                               "out of range"},
                      BadScene{"position beyond a float", R"("position": [1e39, 0, 0])", "position"},
                      BadScene{"position far outside the world", R"("position": [0, 2e6, 0])", "position"},
                      BadScene{"scale beyond reason", R"("scale": [1, 1, 1e5])", "scale"},
                      BadScene{"slash in a name", R"("children": [{"name": "a/b"}])", "'/'"}),
    [](const ::testing::TestParamInfo<BadScene>& i) { return test_name(i.param.what); });

TEST_F(SceneTest, SceneChangeIsDeferredAndSurvivorsStay) {
    files.scene("One", R"({"objects": [{"name": "Keep"}, {"name": "Drop", "components": [{"type": "Wired"}]}]})");
    Engine eng(config());
    ASSERT_TRUE(eng.load_scene_now("One"));
    eng.keep_across_loads(*eng.find("Keep"));
    // A handle turns false when its object is destroyed, so it can be tested after the change; a
    // raw pointer would dangle.
    auto drop = eng.find("Drop")->handle();
    eng.load_scene("Two");
    // load_scene() only requests the change. The old objects stay usable until the next frame()
    // carries it out.
    EXPECT_TRUE(drop);
    eng.frame(1.0f / 60.0f);
    EXPECT_FALSE(drop);
    EXPECT_EQ(eng.scene_name(), "Two");
    EXPECT_NE(eng.find("Keep"), nullptr);
    EXPECT_NE(eng.find("Only"), nullptr);
}

TEST_F(SceneTest, BackgroundLoadTakesSeveralFramesAndWaitsForActivation) {
    files.scene("Big", R"({"objects": [{"name": "a"}, {"name": "b"}, {"name": "c"}, {"name": "d"}]})");
    Engine eng(config());
    ASSERT_TRUE(eng.load_scene_now("Two"));
    auto op = eng.load_scene_async("Big");
    // Cleared before the first frame, so the finished load cannot replace the current scene while
    // the loop below is still counting.
    op->allow_scene_activation = false;
    int frames_to_load = 0;
    // The cap of 100 frames keeps a load that never reports done from hanging the test.
    while (!op->is_done() && frames_to_load < 100) {
        eng.frame(1.0f / 60.0f);
        ++frames_to_load;
    }
    EXPECT_GE(frames_to_load, 3);
    // Ten spare frames give the finished load every chance to switch by itself, which it must not
    // do while activation is withheld.
    for (int i = 0; i < 10; ++i) eng.frame(1.0f / 60.0f);
    EXPECT_EQ(eng.scene_name(), "Two");
    EXPECT_EQ(eng.find("a"), nullptr);  // staged objects are not in the world yet
    op->allow_scene_activation = true;
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(eng.scene_name(), "Big");
    EXPECT_NE(eng.find("a"), nullptr);
    EXPECT_EQ(eng.find("Only"), nullptr);
}

TEST_F(SceneTest, SpawnedTemplateResolvesItsOwnPathsAtThePose) {
    Engine eng(config());
    auto t = eng.load_template("Crate");
    ASSERT_TRUE(t);
    // The Lid sits at (0, 1, 0) in the template. A turn of 90 degrees about y leaves that point on
    // the axis, so the Lid ends at (5, 1, 0) and its height is still 1.
    auto* a = eng.spawn(*t, Vec3(5, 0, 0), euler_to_quat(Vec3(0, 90, 0)));
    auto* b = eng.spawn(*t, Vec3(-5, 0, 0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    // With two copies alive, each reference must lead to the Lid of its own copy, not to the first
    // one found by name.
    EXPECT_EQ(a->get_component<Wired>()->other.get(), a->find_child("Lid"));
    EXPECT_EQ(b->get_component<Wired>()->other.get(), b->find_child("Lid"));
    EXPECT_NEAR(a->find_child("Lid")->transform().position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(a->transform().position().x, 5.0f, 1e-5f);
    // A scene called "Two" does exist, so the null result comes from refusing the name and not
    // from a missing file.
    EXPECT_EQ(eng.load_template("../scenes/Two"), nullptr);  // names never leave their folder
}

// A spawned template joins the kept scans at its place in the scene's order without a walk; a
// scene loaded on top of it replaces them. Either way a scan finds what a fresh walk does.
TEST_F(SceneTest, SpawnedAndLoadedObjectsJoinTheKeptScansInOrder) {
    Engine eng(config());
    // The reference answer: visits the objects afresh on each call and collects their Wired
    // components in visiting order.
    auto walk = [&eng] {
        std::vector<Wired*> out;
        eng.for_each_object([&out](GameObject& o) {
            if (auto* w = o.get_component<Wired>()) out.push_back(w);
        });
        return out;
    };
    auto kept = [&eng] {
        std::vector<Wired*> out;
        eng.find_all(out);
        return out;
    };
    auto& first = eng.create_object("First");
    first.add_component<Wired>();
    first.set_tag("T");
    auto t = eng.load_template("Crate");
    ASSERT_TRUE(t);
    // Scanning before the spawn matters: it gives the engine a result to keep, which the spawned
    // objects must then join.
    EXPECT_EQ(kept(), walk());
    EXPECT_EQ(eng.find_with_tag("T"), &first);
    auto* a = eng.spawn(*t, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(a);
    EXPECT_EQ(kept(), walk());
    // First and the Crate root carry a Wired and the Lid does not, which makes 2. Between and a
    // second Crate raise it to 4 below, and loading "Two" leaves only the one in "Only".
    EXPECT_EQ(kept().size(), 2u);
    eng.create_object("Between").add_component<Wired>();
    eng.spawn(*t, Vec3(-5, 0, 0), Quat(1, 0, 0, 0));
    EXPECT_EQ(kept(), walk());
    EXPECT_EQ(kept().size(), 4u);
    ASSERT_TRUE(eng.load_scene_now("Two"));
    EXPECT_EQ(kept(), walk());
    EXPECT_EQ(kept().size(), 1u);
    EXPECT_EQ(eng.find_with_tag("T"), nullptr) << "the tagged object went with its scene";
}

TEST_F(SceneTest, DelayedNamedCallRunsAfterScaledSeconds) {
    Engine eng(config());
    auto& w = eng.create_object("W").add_component<Wired>();
    w.invoke("Later", 0.5f);
    // The delay of 0.5 s equals 30 frames of 1/60 s. After 29 frames about 0.483 s have passed, so
    // nothing may have run; two more frames are allowed because the rounded float sum may fall
    // just short of 0.5 at frame 30.
    for (int i = 0; i < 29; ++i) eng.frame(1.0f / 60.0f);
    EXPECT_EQ(w.hits, 0);
    eng.frame(1.0f / 60.0f);
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(w.hits, 1);
    // An unknown name is reported during the call itself; no frame runs before the log is read.
    w.invoke("NoSuchThing", 0.0f);
    EXPECT_EQ(log->lines().back(), "invoke: Wired has no operation \"NoSuchThing\"");
}

}  // namespace

namespace {

class Ticker : public Component {
public:
    int ticks = 0;
    // Never returns by itself: it suspends at each next_frame() and counts once per resume. Only
    // the engine can end it, which is what the scene change is tested for.
    Routine Tick() {
        for (;;) {
            co_await next_frame();
            ++ticks;
        }
    }
};

TEST_F(SceneTest, RoutinesEndWithTheirSceneUnlessTheirObjectSurvives) {
    files.scene("One", R"({"objects": [{"name": "Stay"}, {"name": "Go"}]})");
    Engine eng(config());
    ASSERT_TRUE(eng.load_scene_now("One"));
    auto& stay = eng.find("Stay")->add_component<Ticker>();
    auto& go = eng.find("Go")->add_component<Ticker>();
    eng.keep_across_loads(stay.object());
    stay.start_routine(stay.Tick());
    go.start_routine(go.Tick());
    EXPECT_EQ(eng.routine_count(), 2u);
    // Once the next frame has made the change, "go" refers to a destroyed component, so only
    // "stay" may be used from there on.
    eng.load_scene("Two");
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(eng.routine_count(), 1u);
    // Read after the change, so the check covers exactly one ordinary frame and does not depend on
    // whether the routine also ran during the switch.
    const int before = stay.ticks;
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(stay.ticks, before + 1);
}

}  // namespace
