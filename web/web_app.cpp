// The browser front end: a WebGL 2 canvas, html5 input, Web Audio and progress in IndexedDB,
// around the start-up every front end shares (launch/) and the desktop window's renderer and passes. The page (web/index.html,
// web/shell.js) checks for WebGL 2, mounts the storage and fetches a script before main() runs;
// main() then starts the frame loop and returns, as the browser's event loop owns the thread.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "desktop/window/advert_pass.h"
#include "desktop/window/debug_pass.h"
#include "desktop/window/frame_stats.h"
#include "desktop/window/gl_renderer.h"
#include "launch/key_router.h"
#include "desktop/window/minimap_pass.h"
#include "desktop/window/scene_pass.h"
#include "desktop/window/text_cache.h"
#include "desktop/window/ui_images.h"
#include "desktop/window/ui_pass.h"
#include "engine/app/app_services.h"
#include "engine/audio/audio_system.h"
#include "engine/core/checked_number.h"
#include "engine/core/object.h"
#include "engine/prefs/pref_store.h"
#include "engine/runtime/engine.h"
#include "engine/script/script_runner.h"
#include "engine/ui/ui_system.h"
#include "launch/startup.h"
#include "web/page.h"
#include "web/web_audio.h"

namespace web {

namespace {

constexpr const char* kAssetsDir = "/assets";  // packed by the build (web/CMakeLists.txt)
constexpr const char* kUiArtFolder = "ui";     // under the assets folder
constexpr const char* kDataDir = "/data";      // IndexedDB-backed, mounted by the page
constexpr const char* kScriptFile = "/script/run.script";  // fetched by the page for ?script=
constexpr const char* kFontPath = "/fonts/DejaVuSans.ttf";
constexpr const char* kCanvas = "#canvas";
constexpr float kMaxFrameSeconds = 0.1f;  // as the desktop: a stall is not one huge leap

// The address options only the page has.
struct PageOptions {
    bool fps_given = false;  // frames come from a timer at ?fps=N rather than the display's
    // ?draw-every=N: of the frames a script plays, one in N is drawn (its last frame always is);
    // every frame's input, logic and physics run as headless. On a CPU's WebGL the drawing is
    // most of a frame, so a long script (every level) finishes in minutes instead of an hour.
    int draw_every = 1;
};
constexpr double kMaxDrawEvery = 100000.0;

// The page's address options, as the command line's (web/shell.js hands them over); numbers are
// checked with the command line's bounds, and a bad one stops the start with the reason on the
// page.
bool read_options(launch::Options& o, PageOptions& p, std::string& error) {
    o.assets = kAssetsDir;
    o.headless = false;
    o.scene = page::option("scene");
    if (!page::option("script").empty()) o.script = kScriptFile;
    if (const std::string seed = page::option("seed"); !seed.empty()) {
        const auto v = engine::decimal_u64(seed);
        if (!v) {
            error = "seed=" + seed + " is not a whole number from 0 to 18446744073709551615";
            return false;
        }
        o.seed = *v;
    }
    const std::string offline = page::option("offline");
    o.offline = offline == "1" || offline == "true";
    o.print_log = page::option("log") == "1";
    p = {};
    if (const std::string fps = page::option("fps"); !fps.empty()) {
        std::string why;
        const auto v = engine::bounded_number(fps, {1.0, 1000.0}, why);
        if (!v) {
            error = "fps=" + fps + ": " + why;
            return false;
        }
        o.fps = *v;
        p.fps_given = true;
    }
    if (const std::string every = page::option("draw-every"); !every.empty()) {
        std::string why;
        const auto v = engine::bounded_whole(every, {1.0, kMaxDrawEvery}, why);
        if (!v) {
            error = "draw-every=" + every + ": " + why;
            return false;
        }
        p.draw_every = static_cast<int>(*v);
    }
    // Storage the page could not open: progress is kept in memory, and the player is told why.
    o.storage_refused = page::storage_refused();
    o.data_dir = o.storage_refused.empty() ? kDataDir : "";
    return true;
}

engine::Key* map_key(const char* code, engine::Key& out) {
    const std::string c(code);
    using K = engine::Key;
    static const std::pair<const char*, K> table[] = {
        {"Escape", K::Back}, {"ArrowUp", K::Up},   {"ArrowDown", K::Down}, {"ArrowLeft", K::Left},
        {"ArrowRight", K::Right}, {"KeyW", K::W}, {"KeyA", K::A},        {"KeyS", K::S},
        {"KeyD", K::D},      {"Space", K::Space}, {"ShiftLeft", K::Shift}, {"ShiftRight", K::Shift},
        {"KeyK", K::K},      {"KeyB", K::B},      {"KeyC", K::C},
    };
    for (const auto& [name, key] : table)
        if (c == name) {
            out = key;
            return &out;
        }
    return nullptr;
}

// The standard game pad layout (the Gamepad API's "standard" mapping), as the desktop maps
// SDL's game controller: A brake, B and Back back, shoulders, X, Y for the horse.
struct PadButton {
    int index;
    engine::Key key;
};
constexpr PadButton kPadButtons[] = {
    {0, engine::Key::Space}, {1, engine::Key::Back}, {2, engine::Key::K},     {3, engine::Key::B},
    {4, engine::Key::C},     {5, engine::Key::Shift}, {8, engine::Key::Back}, {12, engine::Key::Up},
    {13, engine::Key::Down}, {14, engine::Key::Left}, {15, engine::Key::Right},
};
constexpr int kPadTriggerLeft = 6;
constexpr int kPadTriggerRight = 7;

int16_t to_axis(double v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)); }

class WebApp {
public:
    WebApp(launch::Options o, PageOptions p) : options_(std::move(o)), page_options_(p) {}
    int start();
    void frame();
    // For a browser driven from outside (DevTools): see hauler_script and the functions beside it.
    std::string run_lines(const std::string& text);
    std::string element_box(const std::string& path);
    std::string frame_stats();
    void reset_frame_stats() {
        logic_stats_ = {};
        frame_stats_ = {};
        measure_begin_ms_ = emscripten_get_now();
    }

private:
    launch::Options options_;
    PageOptions page_options_;
    long script_frames_ = 0;  // frames scripts have played, for ?draw-every
    bool last_frame_drawn_ = false;
    std::string held_notice_;  // the share's notice while the share sheet has the text
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl_context_ = 0;
    std::unique_ptr<desktop::GlRenderer> gl_;
    std::unique_ptr<desktop::TextCache> texts_;
    std::unique_ptr<desktop::ScenePass> scene_pass_;
    std::unique_ptr<desktop::DebugPass> debug_pass_;
    std::unique_ptr<desktop::UiImages> images_;
    std::unique_ptr<desktop::UiPass> ui_pass_;
    std::unique_ptr<launch::Session> session_;
    std::unique_ptr<desktop::AdvertPass> adverts_;
    launch::KeyRouter keys_;
    std::vector<bool> pad_held_;
    int css_w_ = 0, css_h_ = 0;
    int drawable_w_ = 1, drawable_h_ = 1;
    double dpr_ = 1.0;
    double last_frame_ms_ = 0.0;
    uint64_t synced_commits_ = 0;
    bool advert_was_up_ = false;
    bool first_frame_drawn_ = false;
    // ?frame-stats=1: the time of each frame's logic and physics (Engine::frame) and of the
    // whole frame with its drawing, for hauler_frame_stats.
    bool measuring_ = false;
    desktop::FrameStats logic_stats_, frame_stats_;
    double measure_begin_ms_ = 0.0;
    bool hidden_ = false;
    bool sync_failed_shown_ = false;
    int64_t first_finger_ = -1;  // the finger that moves the pointer, as SDL does on the desktop

    bool open_context();
    void install_events();
    void follow_canvas_size();
    engine::Vec2 to_ui(double css_x, double css_y) const;
    void read_pads(engine::Input& in);
    void show_notice(const std::string& text) {
        ui_pass_->show_notice(text);
        page::announce(text);
    }
    void draw();
    void present();
    void run_frame(float dt, bool drawn = true);
    void run_script_frame(float dt);
    void after_frame();

    static EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL on_visibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    static EM_BOOL on_focus(int type, const EmscriptenFocusEvent* e, void* self);
    static EM_BOOL on_context_lost(int type, const void* reserved, void* self);
};

bool WebApp::open_context() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.antialias = EM_FALSE;
    // A still 3D view is copied from the kept picture with a blit alone, and Chromium clears a
    // buffer it does not preserve at the next draw after such a copy: the view came out black.
    attrs.preserveDrawingBuffer = EM_TRUE;
    gl_context_ = emscripten_webgl_create_context(kCanvas, &attrs);
    if (gl_context_ <= 0) return false;
    emscripten_webgl_make_context_current(gl_context_);
    return true;
}

void WebApp::follow_canvas_size() {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    const double dpr = emscripten_get_device_pixel_ratio();
    const int cw = std::max(1, static_cast<int>(std::lround(w))), ch = std::max(1, static_cast<int>(std::lround(h)));
    if (cw == css_w_ && ch == css_h_ && dpr == dpr_) return;
    css_w_ = cw;
    css_h_ = ch;
    dpr_ = dpr > 0.0 ? dpr : 1.0;
    drawable_w_ = std::max(1, static_cast<int>(std::lround(w * dpr_)));
    drawable_h_ = std::max(1, static_cast<int>(std::lround(h * dpr_)));
    emscripten_set_canvas_element_size(kCanvas, drawable_w_, drawable_h_);
}

engine::Vec2 WebApp::to_ui(double css_x, double css_y) const {
    const float scale = desktop::ui_scale_for(drawable_h_);
    return engine::Vec2(static_cast<float>(css_x * dpr_) / scale, static_cast<float>(css_y * dpr_) / scale);
}

EM_BOOL WebApp::on_key(int type, const EmscriptenKeyboardEvent* e, void* self) {
    auto& app = *static_cast<WebApp*>(self);
    if (!app.session_) return EM_FALSE;
    page::user_gesture();
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    const std::string code(e->code);
    if (!e->repeat && (code == "F9" || code == "F3")) {
        app.session_->keys().set(code == "F9" ? launch::PlayerKey::F9 : launch::PlayerKey::F3, down);
        return EM_TRUE;
    }
    engine::Key k;
    if (!map_key(e->code, k)) return EM_FALSE;  // the browser keeps its own keys
    if (app.adverts_ && app.adverts_->takes_input()) {
        if (down && !e->repeat && k == engine::Key::Back) app.adverts_->back();
        return EM_TRUE;
    }
    if (!e->repeat) app.keys_.set(app.session_->engine().input(), k, launch::KeyRouter::Keyboard, down);
    return EM_TRUE;
}

EM_BOOL WebApp::on_mouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto& app = *static_cast<WebApp*>(self);
    if (!app.session_) return EM_FALSE;
    engine::Input& in = app.session_->engine().input();
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE) page::user_gesture();
    if (app.adverts_ && app.adverts_->takes_input()) {
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0)
            app.adverts_->press(static_cast<float>(e->targetX * app.dpr_), static_cast<float>(e->targetY * app.dpr_),
                                app.drawable_w_, app.drawable_h_, desktop::ui_scale_for(app.drawable_h_));
        return EM_TRUE;
    }
    in.pointer = app.to_ui(e->targetX, e->targetY);
    if (e->button == 0 && type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        in.pointer_held = true;
        in.pointer_pressed = true;
    }
    if (e->button == 0 && type == EMSCRIPTEN_EVENT_MOUSEUP && in.pointer_held) {
        in.pointer_held = false;
        in.pointer_released = true;
    }
    return EM_TRUE;
}

EM_BOOL WebApp::on_touch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto& app = *static_cast<WebApp*>(self);
    if (!app.session_) return EM_FALSE;
    page::user_gesture();
    engine::Input& in = app.session_->engine().input();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const engine::Vec2 at = app.to_ui(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
        if (app.adverts_ && app.adverts_->takes_input()) {
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
                app.adverts_->press(static_cast<float>(t.targetX * app.dpr_), static_cast<float>(t.targetY * app.dpr_),
                                    app.drawable_w_, app.drawable_h_, desktop::ui_scale_for(app.drawable_h_));
            continue;
        }
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                in.touch_down(t.identifier, at);
                if (app.first_finger_ < 0) {
                    app.first_finger_ = t.identifier;
                    in.pointer = at;
                    in.pointer_held = true;
                    in.pointer_pressed = true;
                }
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                in.touch_move(t.identifier, at);
                if (t.identifier == app.first_finger_) in.pointer = at;
                break;
            default:  // end and cancel
                in.touch_up(t.identifier);
                if (t.identifier == app.first_finger_) {
                    app.first_finger_ = -1;
                    in.pointer = at;
                    in.pointer_held = false;
                    in.pointer_released = true;
                }
                break;
        }
    }
    return EM_TRUE;  // no scrolling, zooming or made-up mouse events on the canvas
}

EM_BOOL WebApp::on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto& app = *static_cast<WebApp*>(self);
    if (!app.session_) return EM_FALSE;
    const bool hidden = e->hidden != 0;
    if (hidden != app.hidden_) app.session_->engine().set_paused(hidden);  // a hidden tab is a phone's background
    app.hidden_ = hidden;
    if (hidden) {
        app.session_->engine().prefs().flush();
        page::sync_storage();
    }
    return EM_FALSE;
}

EM_BOOL WebApp::on_focus(int type, const EmscriptenFocusEvent*, void* self) {
    auto& app = *static_cast<WebApp*>(self);
    if (app.session_) app.session_->engine().set_focus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

EM_BOOL WebApp::on_context_lost(int, const void*, void*) {
    page::show_error("The graphics context was lost (the browser reset WebGL); reload the page to go on. Progress is saved.");
    return EM_TRUE;
}

void WebApp::install_events() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_key);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, on_mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_mouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, on_mouse);
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, on_touch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, on_touch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, on_touch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, on_touch);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, on_visibility);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_focus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_focus);
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_TRUE,
                                             reinterpret_cast<em_webgl_context_callback>(on_context_lost));
}

void WebApp::read_pads(engine::Input& in) {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int pads = emscripten_get_num_gamepads();
    // Every pad merges into one set of pad sources, as several controllers do on the desktop.
    bool buttons[16] = {};
    double lx = 0.0, ly = 0.0, lt = 0.0, rt = 0.0;
    for (int i = 0; i < pads; ++i) {
        EmscriptenGamepadEvent g;
        if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected) continue;
        if (std::string(g.mapping) != "standard") continue;  // an unknown layout could mean anything
        for (int b = 0; b < 16 && b < g.numButtons; ++b) buttons[b] = buttons[b] || g.digitalButton[b];
        if (g.numAxes >= 2) {
            if (std::abs(g.axis[0]) > std::abs(lx)) lx = g.axis[0];
            if (std::abs(g.axis[1]) > std::abs(ly)) ly = g.axis[1];
        }
        if (g.numButtons > kPadTriggerRight) {
            lt = std::max(lt, g.analogButton[kPadTriggerLeft]);
            rt = std::max(rt, g.analogButton[kPadTriggerRight]);
        }
    }
    // One key may have two buttons (B and Back): it is held while either is.
    bool want[static_cast<size_t>(engine::Key::Count)] = {};
    for (const auto& b : kPadButtons) want[static_cast<size_t>(b.key)] = want[static_cast<size_t>(b.key)] || buttons[b.index];
    for (const auto& b : kPadButtons) keys_.set(in, b.key, launch::KeyRouter::PadButton, want[static_cast<size_t>(b.key)]);
    keys_.axis(in, to_axis(lx), engine::Key::Left, engine::Key::Right);
    keys_.axis(in, to_axis(ly), engine::Key::Up, engine::Key::Down);  // forward reads negative
    keys_.trigger(in, to_axis(rt), engine::Key::Up);
    keys_.trigger(in, to_axis(lt), engine::Key::Down);
}

void WebApp::draw() {
    auto& e = session_->engine();
    ui_pass_->prepare(e);
    scene_pass_->draw(e, *gl_, drawable_w_, drawable_h_, ui_pass_->opaque_cover().covers(drawable_w_, drawable_h_));
    debug_pass_->draw(e, *gl_);
    gl_->begin_ui();
    desktop::draw_minimap(e, *gl_, desktop::ui_scale_for(drawable_h_));
    ui_pass_->set_notice_lift(adverts_->banner_height());
    ui_pass_->draw(e, *gl_);
    adverts_->draw(*gl_, desktop::ui_scale_for(drawable_h_));
    gl_->end_ui();
}

void WebApp::present() {
    draw();
    texts_->end_frame();
    if (!first_frame_drawn_) {
        first_frame_drawn_ = true;
        page::first_frame_drawn();
    }
}

void WebApp::run_script_frame(float dt) { run_frame(dt, ++script_frames_ % page_options_.draw_every == 0); }

void WebApp::run_frame(float dt, bool drawn) {
    const double frame_begin = emscripten_get_now();
    auto& e = session_->engine();
    follow_canvas_size();
    engine::Input& in = e.input();
    read_pads(in);
    if (page::take_back_press()) {  // the browser's back button or gesture
        if (adverts_->takes_input())
            adverts_->back();
        else
            in.press(engine::Key::Back);
    }
    page::read_tilt(in);
    if (page::take_share_fell_back() && !held_notice_.empty()) show_notice(held_notice_);
    const bool advert_up = adverts_->takes_input();
    if (advert_up && !advert_was_up_) {
        for (auto source : {launch::KeyRouter::Keyboard, launch::KeyRouter::PadButton, launch::KeyRouter::PadStick,
                            launch::KeyRouter::PadTrigger})
            keys_.release_all(in, source);
        in.pointer_held = false;
    }
    advert_was_up_ = advert_up;
    ui_pass_->before_frame(e, drawable_w_, drawable_h_);
    scene_pass_->before_frame(e, ui_pass_->pointer_over_ui(), e.ui().screen_size());
    const double logic_begin = emscripten_get_now();
    e.frame(dt);
    const double logic_end = emscripten_get_now();
    if (drawn) present();
    last_frame_drawn_ = drawn;
    after_frame();
    if (measuring_) {
        logic_stats_.add_frame((logic_end - logic_begin) / 1000.0);
        frame_stats_.add_frame((emscripten_get_now() - frame_begin) / 1000.0);
    }
}

// The frame's writes were committed to the file in memory; the page copies it to IndexedDB.
void WebApp::after_frame() {
    engine::Pref_Store& prefs = session_->engine().prefs();
    if (prefs.commits() != synced_commits_) {
        synced_commits_ = prefs.commits();
        page::sync_storage();
    }
    if (!sync_failed_shown_) {
        if (std::string why = page::storage_failure(); !why.empty()) {
            sync_failed_shown_ = true;
            const std::string notice = "Progress will not be saved: " + why;
            std::fprintf(stderr, "hauler: %s\n", notice.c_str());
            ui_pass_->set_lasting_notice(notice);
        }
    }
}

void WebApp::frame() {
    const double now = emscripten_get_now();
    float dt = static_cast<float>((now - last_frame_ms_) / 1000.0);
    if (dt > kMaxFrameSeconds) dt = kMaxFrameSeconds;
    if (dt < 0.0f) dt = 0.0f;
    last_frame_ms_ = now;
    try {
        run_frame(dt);
    } catch (const std::exception& e) {
        // The desktop would end with this on the terminal; the page says it where it is seen.
        emscripten_cancel_main_loop();
        page::show_error(std::string("The game stopped: ") + e.what());
        return;
    }
    if (session_->engine().app().quit_requested()) {
        emscripten_cancel_main_loop();
        page::show_message("The game has ended. Reload the page to play again.");
    }
}

int WebApp::start() {
    follow_canvas_size();
    if (!open_context()) {
        page::show_error("This game needs WebGL 2, which this browser or device does not offer (or has turned off).");
        return 1;
    }
    std::string error;
    gl_ = std::make_unique<desktop::GlRenderer>();
    if (!gl_->init(error)) {
        page::show_error("The graphics could not start: " + error);
        return 1;
    }
    texts_ = std::make_unique<desktop::TextCache>(kFontPath);
    scene_pass_ = std::make_unique<desktop::ScenePass>();
    scene_pass_->set_redraw(page::option("redraw") == "1");  // as --redraw: every frame drawn anew, for measuring
    debug_pass_ = std::make_unique<desktop::DebugPass>();
    images_ = std::make_unique<desktop::UiImages>(std::string(kAssetsDir) + "/" + kUiArtFolder);
    ui_pass_ = std::make_unique<desktop::UiPass>(*texts_, *images_);

    session_ = launch::Session::start(options_, error);
    if (!session_) {
        page::show_error("The game cannot start: " + error);
        return 2;
    }
    engine::Engine& engine = session_->engine();
    if (WebAudioBackend::available()) engine.audio().set_backend(std::make_unique<WebAudioBackend>());
    adverts_ = std::make_unique<desktop::AdvertPass>(*texts_, session_->ads());

    engine::AppServices& app = engine.app();
    app.set_url_launcher([](const std::string& url) { return page::open_in_new_tab(url); });
    // A share copies its text and then says "Link copied"; where the browser has a share sheet,
    // the sheet takes the text instead and the notice is left out.
    app.set_clipboard_hook([](const std::string& text) { page::share_or_copy(text); });
    app.set_notice_hook([this](const std::string& text) {
        if (page::take_shared_through_sheet())
            held_notice_ = text;  // shown only if the sheet refuses and the clipboard takes the text
        else
            show_notice(text);
    });
    if (!session_->unsaved_notice().empty()) ui_pass_->set_lasting_notice(session_->unsaved_notice());
    synced_commits_ = engine.prefs().commits();
    install_events();
    measuring_ = page::option("frame-stats") == "1";
    measure_begin_ms_ = emscripten_get_now();

    if (!session_->open_first_scene(error)) {
        page::show_error(error);
        return 2;
    }
    last_frame_ms_ = emscripten_get_now();
    if (!options_.script.empty()) {
        const float dt = session_->frame_dt();
        engine::ScriptRunner& runner = session_->runner();
        runner.out = [](const std::string& line) { page::log_line(line); };
        runner.run_frame = [this, dt] { run_script_frame(dt); };
        const int status = session_->run_script();
        if (!last_frame_drawn_) present();
        page::script_done(status, runner.passed(), runner.failed());
        page::sync_storage();
        return 0;  // the last frame stays on the canvas
    }
    page::loaded();
    // Frames come from requestAnimationFrame, or a timer at ?fps=N.
    emscripten_set_main_loop_arg([](void* self) { static_cast<WebApp*>(self)->frame(); }, this,
                                 page_options_.fps_given ? static_cast<int>(options_.fps) : 0, EM_FALSE);
    return 0;
}

// Script lines run between frames, through the session's runner with its usual rules (a
// `frames N` line plays N frames at the script frame time); returns what they printed, a line each.
std::string WebApp::run_lines(const std::string& text) {
    if (!session_ || text.empty()) return "";
    engine::ScriptRunner& runner = session_->runner();
    std::string got;
    auto out_before = std::move(runner.out);
    auto frame_before = std::move(runner.run_frame);
    const float dt = session_->frame_dt();
    runner.out = [&got](const std::string& line) { got += line + "\n"; };
    runner.run_frame = [this, dt] { run_script_frame(dt); };
    runner.run_text(text + "\n", "page");
    if (!last_frame_drawn_) present();
    runner.out = std::move(out_before);
    runner.run_frame = std::move(frame_before);
    return got;
}

// Where a drawn element is, in the page's CSS pixels: "x y width height" of its bounding box;
// empty when it is not drawn (hidden, or no such object).
std::string WebApp::element_box(const std::string& path) {
    if (!session_) return "";
    engine::Engine& e = session_->engine();
    const engine::GameObject* object = e.find_path(path);
    if (!object) return "";
    std::vector<engine::UiSystem::Element> elements;
    e.ui().collect_elements(elements);
    for (const auto& el : elements) {
        if (el.object != object) continue;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const engine::Vec2 c : el.layout.corners()) {
            x0 = std::min(x0, c.x);
            y0 = std::min(y0, c.y);
            x1 = std::max(x1, c.x);
            y1 = std::max(y1, c.y);
        }
        const double to_css = desktop::ui_scale_for(drawable_h_) / dpr_;
        char box[128];
        std::snprintf(box, sizeof box, "%.1f %.1f %.1f %.1f", x0 * to_css, y0 * to_css, (x1 - x0) * to_css, (y1 - y0) * to_css);
        return box;
    }
    return "";
}

// "logic frames N p50 X ms p99 Y ms | whole frames N p50 X ms p99 Y ms fps Z", since the start
// or the last reset (a benchmark resets after its warm-up, as the native one skips its first frames).
std::string WebApp::frame_stats() {
    if (!measuring_) return "";
    const double wall = (emscripten_get_now() - measure_begin_ms_) / 1000.0;
    frame_stats_.set_wall_seconds(wall);
    return fmt::format("logic frames {} p50 {:.3f} ms p99 {:.3f} ms | whole frames {} p50 {:.2f} ms p99 {:.2f} ms fps {:.1f}",
                       logic_stats_.frames(), logic_stats_.percentile_ms(50.0), logic_stats_.percentile_ms(99.0),
                       frame_stats_.frames(), frame_stats_.percentile_ms(50.0), frame_stats_.percentile_ms(99.0),
                       frame_stats_.fps());
}

WebApp* g_app = nullptr;

}  // namespace

}  // namespace web

// Reached from DevTools (the browser tests and benchmarks): script lines between frames, where a
// UI element is drawn, the frame statistics. The returned text is the caller's to free.
extern "C" EMSCRIPTEN_KEEPALIVE char* hauler_script(const char* text) {
    return strdup(web::g_app ? web::g_app->run_lines(text ? text : "").c_str() : "");
}
extern "C" EMSCRIPTEN_KEEPALIVE char* hauler_frame_stats() {
    return strdup(web::g_app ? web::g_app->frame_stats().c_str() : "");
}
// Starts the frame statistics afresh (after a benchmark's warm-up).
extern "C" EMSCRIPTEN_KEEPALIVE void hauler_reset_frame_stats() {
    if (web::g_app) web::g_app->reset_frame_stats();
}
extern "C" EMSCRIPTEN_KEEPALIVE char* hauler_element_box(const char* path) {
    return strdup(web::g_app ? web::g_app->element_box(path ? path : "").c_str() : "");
}

int main() {
    launch::Options options;
    web::PageOptions page_options;
    std::string error;
    if (!web::read_options(options, page_options, error)) {
        web::page::show_error("Bad address option: " + error);
        return 2;
    }
    // The app lives for the page: the browser calls its frames after main() has returned.
    static web::WebApp* app = new web::WebApp(std::move(options), page_options);
    web::g_app = app;
    try {
        return app->start();
    } catch (const std::exception& e) {
        web::page::show_error(std::string("The game stopped while starting: ") + e.what());
        return 2;
    }
}
