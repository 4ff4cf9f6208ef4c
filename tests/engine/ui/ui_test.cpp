// The UI model: the click rule, bindings, rect layout, hit testing and pointer dispatch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/scene/scene_fixture.h"

using namespace engine;

namespace {

// Builds a small canvas, panel and button tree in a real Engine and checks clicks, layout, hit
// testing and drawing order against worked coordinates. UiWorld makes the tree and binds the Play
// button to a Recorder, whose handlers append to this shared list; tests compare the list to see
// which bindings ran and in what order. Some tests call click() or button_at() directly, while
// pointer() sets the input state and runs a frame so that the engine dispatches it. The list is
// global, so each new UiWorld clears it.
std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    ObjectRef watched;  // its activity is noted with each call
    void Hit() { note("Hit"); }
    void Pick(int n) { note("Pick " + std::to_string(n)); }
    void Down() { note("Down"); }
    void Up() { note("Up"); }
    static void describe(TypeInfo<Recorder>& t) {
        t.handler("Hit", &Recorder::Hit).handler("Pick", &Recorder::Pick).handler("Down", &Recorder::Down).handler("Up", &Recorder::Up);
    }

private:
    // The watched object's state is read at the moment of the call, so the text shows whether a
    // handler ran before or after a binding that switched the object off. Without a watched object
    // only the name is stored.
    void note(std::string s) {
        if (auto* o = watched.get()) s += o->active_self() ? " (panel on)" : " (panel off)";
        g_calls.push_back(std::move(s));
    }
};

// Builds by hand a binding that calls a registered handler. The component's type info is
// dereferenced, so its type must be registered first, and the handler name must be one listed in
// describe(). The argument matters only to handlers that take one, such as Pick.
Binding call(Component& c, const char* handler, int arg = 0) {
    Binding b;
    b.kind = Binding::Kind::Call;
    b.target = c.object().handle();
    b.component = c.handle();
    b.type_name = c.type_info()->name;
    b.handler_name = handler;
    b.method = c.type_info()->find_method(handler);
    b.arg = arg;
    return b;
}

Binding set_active(GameObject& o, bool on) {
    Binding b;
    b.kind = Binding::Kind::SetActive;
    b.target = o.handle();
    b.value = on;
    return b;
}

Binding set_enabled(Component& c, bool on) {
    Binding b;
    b.kind = Binding::Kind::SetEnabled;
    b.target = c.object().handle();
    b.component = c.handle();
    b.value = on;
    return b;
}

// Offsets are measured from the anchor points. With both anchors at {0, 0} they are plain
// coordinates in the parent, so {100, 100} and {300, 200} give a box 200 wide and 100 tall; with
// anchors {0, 0} and {1, 1} and zero offsets the object fills its parent.
RectTransform& rect(GameObject& o, Vec2 anchor_min, Vec2 anchor_max, Vec2 offset_min, Vec2 offset_max) {
    auto& r = o.add_component<RectTransform>();
    r.anchor_min = anchor_min;
    r.anchor_max = anchor_max;
    r.set_offset_min(offset_min);
    r.set_offset_max(offset_max);
    return r;
}

// Canvas (root) > Panel > Play, and a recorder on "Main Camera".
struct UiWorld {
    // Recorder is registered before one is created, because call() needs its type info. The panel
    // gets a canvas of its own, so tests can switch off a canvas between the root and the button.
    UiWorld() {
        Registry::global().add<Recorder>("Recorder");
        g_calls.clear();
        Log::global().add_sink(log);
        recorder = &eng.create_object("Main Camera").add_component<Recorder>();
        root = &eng.create_object("Canvas");
        canvas = &root->add_component<Canvas>();
        root->add_component<RectTransform>();
        panel = &eng.create_object("Panel", root);
        panel_canvas = &panel->add_component<Canvas>();
        rect(*panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        play_obj = &eng.create_object("Play", panel);
        rect(*play_obj, {0, 0}, {0, 0}, {100, 100}, {300, 200});
        play = &play_obj->add_component<Button>();
        play->on_click.push_back(call(*recorder, "Hit"));
    }
    // The body runs before the members are destroyed, so the sink leaves the global log while this
    // object still owns it.
    ~UiWorld() { Log::global().remove_sink(log.get()); }

    // Sets the full pointer state on each call, so nothing carries over from the previous one, and
    // then runs the frame that acts on it. A press and release in the same call leave pointer_held
    // false.
    void pointer(Vec2 at, bool press, bool release) {
        auto& in = eng.input();
        in.pointer = at;
        in.pointer_pressed = press;
        in.pointer_released = release;
        in.pointer_held = press && !release;
        eng.frame(1.0f / 60.0f);
    }

    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
    Engine eng;
    Recorder* recorder = nullptr;
    GameObject* root = nullptr;
    Canvas* canvas = nullptr;
    GameObject* panel = nullptr;
    Canvas* panel_canvas = nullptr;
    GameObject* play_obj = nullptr;
    Button* play = nullptr;
};

// Inheriting the world lets tests name play, panel and eng directly, and GoogleTest builds a fresh
// one for each test.
class UiTest : public ::testing::Test, public UiWorld {};

TEST(UiClickRule, ClickReachesOnlyAnActiveEnabledInteractableButtonUnderEnabledCanvases) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; they reach the
        // world through their argument.
        void (*spoil)(UiWorld&);
        bool clickable;
    };
    const Case cases[] = {
        {"all fine", [](UiWorld&) {}, true},
        {"object inactive", [](UiWorld& t) { t.play_obj->set_active(false); }, false},
        {"parent inactive", [](UiWorld& t) { t.panel->set_active(false); }, false},
        {"canvas on the parent disabled", [](UiWorld& t) { t.panel_canvas->set_enabled(false); }, false},
        {"root canvas disabled", [](UiWorld& t) { t.canvas->set_enabled(false); }, false},
        {"canvas on the button's own object disabled",
         [](UiWorld& t) { t.play_obj->add_component<Canvas>().set_enabled(false); }, false},
        {"not interactable", [](UiWorld& t) { t.play->interactable = false; }, false},
        {"button component disabled", [](UiWorld& t) { t.play->set_enabled(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld t;  // each case spoils a world of its own
        c.spoil(t);
        g_calls.clear();
        // The rule is checked through three entry points that must agree: the query, the click
        // itself with its effect, and the search. No frame runs after the change, so they have to
        // read the current state.
        EXPECT_EQ(t.eng.ui().is_clickable(*t.play), c.clickable);
        EXPECT_EQ(t.play->click(), c.clickable);
        EXPECT_EQ(g_calls.size(), c.clickable ? 1u : 0u);
        std::vector<Button*> found;
        t.eng.ui().find_clickable("Hit", std::nullopt, found);
        EXPECT_EQ(found.size(), c.clickable ? 1u : 0u);
    }
}

TEST_F(UiTest, ClickRunsBindingsInOrderAndSkipsGoneTargets) {
    recorder->watched = panel->handle();
    GameObject& doomed = eng.create_object("Doomed");
    auto& doomed_recorder = doomed.add_component<Recorder>();
    play->on_click.clear();
    play->on_click.push_back(call(*recorder, "Pick", 1));
    // This target is destroyed, and a frame has passed, before the click. Its binding must be
    // skipped without stopping the ones after it.
    play->on_click.push_back(call(doomed_recorder, "Hit"));
    play->on_click.push_back(set_active(*panel, false));
    play->on_click.push_back(call(*recorder, "Pick", 2));
    play->on_click.push_back(set_enabled(*canvas, false));
    eng.destroy(doomed);
    eng.frame(1.0f / 60.0f);

    // The button hides itself halfway through; the rest of the list still runs.
    EXPECT_TRUE(play->click());
    // The panel is on for the first Pick, the Hit on the destroyed recorder leaves no entry, and
    // the panel is off by the second Pick. So clickability is decided once before the list runs,
    // not again for each binding.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Pick 1 (panel on)", "Pick 2 (panel off)"}));
    EXPECT_FALSE(canvas->enabled());
    // The first click left the panel inactive and the root canvas disabled, so the button no
    // longer qualifies.
    EXPECT_FALSE(play->click());
}

TEST_F(UiTest, FindClickableMatchesHandlerAndArgument) {
    auto make = [&](const char* name, const char* handler, int arg) {
        GameObject& o = eng.create_object(name, panel);
        auto& b = o.add_component<Button>();
        b.on_click.push_back(call(*recorder, handler, arg));
        return &b;
    };
    Button* six = make("Six", "Pick", 6);
    Button* seven = make("Seven", "Pick", 7);
    Button* locked = make("Locked", "Pick", 8);
    locked->interactable = false;

    std::vector<Button*> out;
    // std::nullopt matches a binding whatever its argument. Play is not found because it calls
    // Hit, and Locked is left out because it is not interactable, which also makes the later
    // search for 8 come back empty.
    eng.ui().find_clickable("Pick", std::nullopt, out);
    EXPECT_EQ(out, (std::vector<Button*>{six, seven}));
    out.clear();
    eng.ui().find_clickable("Pick", 7, out);
    EXPECT_EQ(out, std::vector<Button*>{seven});
    out.clear();
    eng.ui().find_clickable("Pick", 8, out);
    EXPECT_TRUE(out.empty());
    out.clear();
    eng.ui().find_clickable("Missing", std::nullopt, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(UiTest, RectSizeFollowsAnchorsAndTheParentUpToTheScreen) {
    struct Case {
        const char* name;
        Vec2 anchor_min, anchor_max, size_delta;
        float width, height;
    };
    // The panel fills the 1032 x 600 screen.
    const Case cases[] = {
        {"fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 80}, 200, 80},
        {"stretched full", {0, 0}, {1, 1}, {0, 0}, 1032, 600},
        {"stretched half, inset", {0, 0}, {0.5f, 1}, {-20, -40}, 496, 560},
        {"stretched in x only", {0.25f, 0.5f}, {0.75f, 0.5f}, {10, 50}, 526, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = eng.create_object(c.name, panel);
        auto& r = o.add_component<RectTransform>();
        r.anchor_min = c.anchor_min;
        r.anchor_max = c.anchor_max;
        r.size_delta = c.size_delta;
        // Size is the anchor span times the parent's size plus size_delta. For the half, inset
        // case that is 0.5 * 1032 - 20 = 496 and 1 * 600 - 40 = 560. Where both anchors coincide
        // the span is 0 and size_delta is the size itself.
        EXPECT_FLOAT_EQ(r.width(), c.width);
        EXPECT_FLOAT_EQ(r.height(), c.height);
    }

    GameObject& half = eng.create_object("Half", panel);
    RectTransform& half_rect = rect(half, {0.5f, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject& inner = eng.create_object("Inner", &half);
    RectTransform& inner_rect = rect(inner, {0, 0.5f}, {1, 1}, {10, 0}, {-10, 0});
    // Half covers x from 516 to 1032. Inner fills that width less 10 on each side, giving 496 from
    // x = 526, and its anchors take y from 300 to 600.
    EXPECT_FLOAT_EQ(inner_rect.width(), 516 - 20);
    EXPECT_FLOAT_EQ(inner_rect.height(), 300);
    EXPECT_FLOAT_EQ(inner_rect.rect().min.x, 516 + 10);
    EXPECT_FLOAT_EQ(inner_rect.rect().min.y, 300);

    // A root canvas always fills the screen, whatever its own fields say.
    eng.ui().set_screen_size({2064, 600});
    EXPECT_FLOAT_EQ(root->get_component<RectTransform>()->width(), 2064);
    EXPECT_FLOAT_EQ(half_rect.width(), 1032);
    EXPECT_FLOAT_EQ(inner_rect.width(), 1012);
}

TEST(UiScene, CornerOffsetsFromAFileDoNotDependOnKeyOrder) {
    test_support::TempAssets assets;
    // Keys are read in name order, so the pivot arrives after the offsets.
    assets.scene("Menu", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
        "children": [{"name": "Box", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0],
            "offset_min": [20, 30], "offset_max": [120, 80], "pivot": [0, 1]}]}]}]})");
    EngineConfig config;
    config.assets_dir = assets.dir();
    Engine eng(config);
    ASSERT_TRUE(eng.load_scene_now("Menu"));
    auto* box = eng.find("Box")->get_component<RectTransform>();
    EXPECT_EQ(box->rect().min, Vec2(20, 30));
    EXPECT_EQ(box->rect().max, Vec2(120, 80));
    EXPECT_EQ(box->size_delta, Vec2(100, 50));
    // The position is that of the pivot: x = 20 + 0 * 100 and y = 30 + 1 * 50 = 80. Offsets turned
    // into a position with the earlier pivot and then left alone would place the box elsewhere
    // once the new pivot applied.
    EXPECT_EQ(box->anchored_position, Vec2(20, 80));
}

TEST_F(UiTest, TopmostTargetTakesThePointerAndABackdropShieldsWhatIsBehind) {
    // Two overlapping buttons: the later sibling is drawn on top.
    GameObject& over = eng.create_object("Over", panel);
    // Over spans x 200 to 400 and Play 100 to 300, so x = 150 hits only Play, 250 lies in the
    // overlap and 500 is beside both.
    rect(over, {0, 0}, {0, 0}, {200, 100}, {400, 200});
    Button& over_button = over.add_component<Button>();
    EXPECT_EQ(eng.ui().button_at({150, 150}), play);
    EXPECT_EQ(eng.ui().button_at({250, 150}), &over_button);
    EXPECT_EQ(eng.ui().button_at({500, 150}), nullptr);

    // A caption inside the button stands for its button.
    GameObject& label = eng.create_object("Label", play_obj);
    rect(label, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The flag is set so that the text itself can be hit. The hit must then climb from the label
    // to the button that is its parent.
    label.add_component<Text>().raycast_target = true;
    EXPECT_EQ(eng.ui().button_at({150, 150}), play);

    // A non-interactable button on top swallows the pointer instead of passing it down.
    over_button.interactable = false;
    EXPECT_EQ(eng.ui().button_at({250, 150}), nullptr);
    over_button.interactable = true;

    // A dialog canvas with a full-screen backdrop covers both.
    GameObject& dialog = eng.create_object("Dialog");
    dialog.add_component<Canvas>().sort_order = 5;
    GameObject& backdrop = eng.create_object("Backdrop", &dialog);
    rect(backdrop, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Image& shade = backdrop.add_component<Image>();
    // The backdrop blocks without its raycast_target having been set here, so an Image takes the
    // pointer by default. The result is null, not Play, because the topmost hit has no button.
    EXPECT_EQ(eng.ui().button_at({150, 150}), nullptr);
    shade.raycast_target = false;
    EXPECT_EQ(eng.ui().button_at({150, 150}), play);
    shade.raycast_target = true;
    // The flag is on again, so only the disabled canvas lets the pointer through: targets under
    // such a canvas are ignored.
    dialog.get_component<Canvas>()->set_enabled(false);
    EXPECT_EQ(eng.ui().button_at({150, 150}), play);
}

TEST_F(UiTest, HitTestingFollowsScaleAndTurn) {
    // Play spans x 100..300, y 100..200 around its centre pivot (200, 150).
    play_obj->transform().set_local_scale({0.5f, 0.5f, 1});
    EXPECT_EQ(eng.ui().button_at({120, 150}), nullptr);
    EXPECT_EQ(eng.ui().button_at({160, 150}), play);
    // A quarter turn stands it upright: 100 wide, 200 tall at full scale.
    play_obj->transform().set_local_scale({1, 1, 1});
    // Turned, the button covers x 150 to 250 and y 50 to 250. The point (200, 70) would miss the
    // upright box, whose y starts at 100, so a hit there proves that the turn is applied.
    play_obj->transform().set_local_euler_angles({0, 0, 90});
    EXPECT_EQ(eng.ui().button_at({120, 150}), nullptr);
    EXPECT_EQ(eng.ui().button_at({200, 70}), play);
    const auto corners = play->object().get_component<RectTransform>()->screen_corners();
    // Counter-clockwise as seen on screen: the top-left corner swings down to the bottom-left.
    EXPECT_NEAR(corners[0].x, 150, 1e-3);
    EXPECT_NEAR(corners[0].y, 250, 1e-3);
}

TEST_F(UiTest, PointerPressReleaseRunsDownUpAndClickOnlyOverTheSameButton) {
    play->on_pointer_down.push_back(call(*recorder, "Down"));
    play->on_pointer_up.push_back(call(*recorder, "Up"));

    pointer({150, 150}, true, false);
    EXPECT_EQ(g_calls, std::vector<std::string>{"Down"});
    // The release is at another point than the press, but over the same button, so it counts as a
    // click. The up bindings run before the click bindings.
    pointer({160, 160}, false, true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Down", "Up", "Hit"}));

    // Dragged off before the release: the button springs back but is not clicked.
    g_calls.clear();
    pointer({150, 150}, true, false);
    // The up binding belongs to the button that was pressed and runs even though the pointer is
    // now elsewhere, so no button stays stuck down.
    pointer({600, 400}, false, true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Down", "Up"}));

    // Pressed and released within one frame still clicks.
    g_calls.clear();
    pointer({150, 150}, true, true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Down", "Up", "Hit"}));

    // A press beside every button starts nothing, and its release clicks nothing.
    g_calls.clear();
    pointer({600, 400}, true, false);
    // The release is over Play, but Play was not the button pressed, so it gets neither Up nor
    // Hit.
    pointer({150, 150}, false, true);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(UiTest, VisibilityAndScriptValues) {
    GameObject& label_obj = eng.create_object("Score", panel);
    Text& label = label_obj.add_component<Text>();
    label.set_text("42");
    EXPECT_TRUE(eng.ui().is_visible(label));
    panel_canvas->set_enabled(false);
    EXPECT_FALSE(eng.ui().is_visible(label));
    // The panel's objects stay active: only the drawing stops.
    EXPECT_TRUE(label_obj.active_in_hierarchy());

    // A label's script value is its text. A canvas and a button answer with a number, 0 here
    // because the canvas is disabled and the button is not interactable.
    EXPECT_EQ(component_script_value(&label), std::optional<ScriptValue>(std::string("42")));
    EXPECT_EQ(component_script_value(panel_canvas), std::optional<ScriptValue>(0.0));
    play->interactable = false;
    EXPECT_EQ(component_script_value(play), std::optional<ScriptValue>(0.0));
}

TEST_F(UiTest, DrawOrderPutsHigherCanvasesAndLaterSiblingsOnTop) {
    GameObject& top = eng.create_object("Top");
    top.add_component<Canvas>().sort_order = 2;
    top.add_component<RectTransform>();
    GameObject& under = eng.create_object("Under");
    under.add_component<Canvas>().sort_order = -1;
    GameObject& second = eng.create_object("Second", panel);
    second.add_component<RectTransform>();
    GameObject& hidden = eng.create_object("Hidden", panel);
    hidden.add_component<RectTransform>();
    hidden.set_active(false);

    std::vector<UiSystem::Element> elements;
    // The list runs from bottom to top: a parent before its children, an earlier sibling before a
    // later one, and Top's higher sort_order last. Hidden is inactive and is left out; Under, a
    // canvas without a RectTransform, does not appear either.
    eng.ui().collect_elements(elements);
    std::vector<std::string> names;
    for (auto& e : elements) names.push_back(e.object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "Panel", "Play", "Second", "Top"}));
}

TEST(TextLabel, RewritingTheSameOrAShorterTextKeepsItsStorage) {
    Engine eng;
    Text& t = eng.create_object("Label").add_component<Text>();
    // Longer than any short-string buffer, so the text lives on the heap.
    t.set_text("TIME LEFT - 02:30 OF 05:00");
    // The pointer and capacity are compared at the end. If both are unchanged, the rewrites reused
    // this buffer; the shorter text in between must not shrink it, so the full 26 characters fit
    // again.
    const char* data = t.text.data();
    const size_t capacity = t.text.capacity();
    for (int i = 0; i < 100; ++i) t.set_text("TIME LEFT - 02:30 OF 05:00");
    t.set_text("TIME LEFT - 2:30 OF 5:00");
    t.set_text("TIME LEFT - 02:29 OF 05:00");
    EXPECT_EQ(t.text, "TIME LEFT - 02:29 OF 05:00");
    EXPECT_EQ(t.text.data(), data);
    EXPECT_EQ(t.text.capacity(), capacity);
}

}  // namespace
