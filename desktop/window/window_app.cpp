#include "desktop/window/window_app.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fmt/format.h>
#include "desktop/window/gl.h"

#include "desktop/window/advert_pass.h"
#include "desktop/window/frame_stats.h"
#include "desktop/window/shadow_counts.h"
#include "desktop/window/debug_pass.h"
#include "desktop/window/drawn_counts.h"
#include "desktop/window/gl_renderer.h"
#include "desktop/window/leak_check.h"
#include "desktop/window/minimap_pass.h"
#include "desktop/window/mixer_backend.h"
#include "desktop/window/quality_ladder.h"
#include "desktop/window/scene_pass.h"
#include "desktop/window/screenshot.h"
#include "desktop/window/sound_probe.h"
#include "desktop/window/text_cache.h"
#include "desktop/window/ui_images.h"
#include "desktop/window/ui_pass.h"
#include "engine/app/app_services.h"
#include "engine/audio/audio_system.h"
#include "engine/render/render_settings.h"
#include "engine/runtime/engine.h"
#include "engine/script/script_runner.h"
#include "engine/ui/ui_system.h"
#include "sdk/test_ads/test_adverts.h"

namespace desktop {

namespace {

constexpr const char* kWindowTitle = "Hauler";
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
constexpr const char* kUiArtFolder = "ui";  // under the assets folder
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A long stall (a breakpoint, a dragged window) must not become one huge physics leap.
constexpr float kMaxFrameSeconds = 0.1f;
// Without vsync (Xvfb, some drivers) the loop would spin: it waits out the rest of this.
constexpr double kMinFrameSeconds = 1.0 / 60.0;
// HAULER_SCREENSHOT=path saves one frame as a BMP and carries on; HAULER_SCREENSHOT_AFTER picks
// the moment (real seconds after the first scene loaded).
constexpr const char* kScreenshotVariable = "HAULER_SCREENSHOT";
constexpr const char* kScreenshotAfterVariable = "HAULER_SCREENSHOT_AFTER";
constexpr double kScreenshotAfterSeconds = 2.0;
// The screen that says why the game cannot start (UI pixels at the reference height).
constexpr const char* kStartErrorTitle = "Hauler cannot start";
constexpr const char* kStartErrorHint = "Press any key or close the window.";
constexpr float kStartErrorTitleSize = 40.0f;
constexpr float kStartErrorTextSize = 22.0f;
constexpr float kStartErrorMargin = 48.0f;
constexpr Rgba kStartErrorBack{0.09f, 0.11f, 0.16f, 1.0f};
constexpr Rgba kStartErrorTitleInk{1.0f, 0.78f, 0.25f, 1.0f};
constexpr Rgba kStartErrorInk{0.95f, 0.95f, 0.95f, 1.0f};
constexpr Rgba kStartErrorDim{0.65f, 0.68f, 0.75f, 1.0f};
// The quality line of the debug view (F3), top left, in UI pixels at the reference height.
constexpr float kQualityTextSize = 16.0f;
constexpr float kQualityTextMargin = 8.0f;
constexpr Rgba kQualityTextBack{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Rgba kQualityTextInk{1.0f, 1.0f, 1.0f, 1.0f};
constexpr int kMixFrequency = 44100;
constexpr int kMixChannels = 2;
constexpr int kMixChunkBytes = 1024;

// Owns the SDL subsystems for the run; audio is optional.
struct SdlSession {
    bool video = false;
    bool ttf = false;
    bool audio = false;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;

    ~SdlSession() {
        if (audio) Mix_CloseAudio();
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        if (ttf) TTF_Quit();
        if (video) SDL_Quit();
    }
};

// The keyboard keys the game knows (Escape and the Android back key are both the back key).
std::optional<launch::PlayerKey> player_key(SDL_Keycode code) {
    using launch::PlayerKey;
    switch (code) {
        case SDLK_ESCAPE: return PlayerKey::Escape;
        case SDLK_AC_BACK: return PlayerKey::Back;
        case SDLK_UP: return PlayerKey::Up;
        case SDLK_DOWN: return PlayerKey::Down;
        case SDLK_LEFT: return PlayerKey::Left;
        case SDLK_RIGHT: return PlayerKey::Right;
        case SDLK_w: return PlayerKey::W;
        case SDLK_a: return PlayerKey::A;
        case SDLK_s: return PlayerKey::S;
        case SDLK_d: return PlayerKey::D;
        case SDLK_SPACE: return PlayerKey::Space;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return PlayerKey::Shift;
        case SDLK_k: return PlayerKey::K;
        case SDLK_b: return PlayerKey::B;
        case SDLK_c: return PlayerKey::C;
        case SDLK_F3: return PlayerKey::F3;
        case SDLK_F9: return PlayerKey::F9;
        default: return std::nullopt;
    }
}

// The pad's buttons; what each does stands in launch/player_keys.h. The sticks and triggers
// are read in poll_events.
std::optional<launch::PlayerKey> pad_key(Uint8 button) {
    using launch::PlayerKey;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PlayerKey::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PlayerKey::PadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PlayerKey::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PlayerKey::PadRight;
        case SDL_CONTROLLER_BUTTON_A: return PlayerKey::PadA;
        case SDL_CONTROLLER_BUTTON_B: return PlayerKey::PadB;
        case SDL_CONTROLLER_BUTTON_X: return PlayerKey::PadX;
        case SDL_CONTROLLER_BUTTON_Y: return PlayerKey::PadY;
        case SDL_CONTROLLER_BUTTON_BACK: return PlayerKey::PadBack;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PlayerKey::PadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PlayerKey::PadRightShoulder;
        default: return std::nullopt;
    }
}

class WindowApp {
public:
    explicit WindowApp(const WindowOptions& options) : options_(options) {}
    ~WindowApp() {
        for (auto* p : pads_) SDL_GameControllerClose(p);
    }
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;
    int run();

private:
    // What one frame draws with; set for the length of run().
    struct Passes {
        GlRenderer& gl;
        TextCache& texts;
        ScenePass& scene;
        DebugPass& debug;
        UiPass& ui;
    };

    const WindowOptions& options_;
    SdlSession sdl_;
    Passes* passes_ = nullptr;
    FrameStats stats_;
    ShadowTally shadow_tally_;
    DrawnAverage drawn_;
    std::optional<QualityLadder> ladder_;  // made once the display's rate is known
    double ticks_per_second_ = 1.0;
    uint64_t start_ticks_ = 0;        // the first scene loaded
    uint64_t last_frame_begin_ = 0;   // for the real frame time
    uint64_t first_frame_begin_ = 0;  // 0 until the first frame
    uint64_t last_frame_end_ = 0;
    double frame_time_sum_ = 0.0;  // seconds handed to the engine since the count was reset
    int screen_sleep_ = engine::AppServices::kSystemSetting;
    std::string env_screenshot_;  // HAULER_SCREENSHOT, empty once taken
    double env_screenshot_after_ = kScreenshotAfterSeconds;
    int window_w_ = kWindowWidth, window_h_ = kWindowHeight;
    int drawable_w_ = kWindowWidth, drawable_h_ = kWindowHeight;
    bool quit_ = false;
    bool has_focus_ = true;  // as the engine assumes at start
    bool minimised_ = false;
    AdvertPass* adverts_ = nullptr;  // set while the engine runs
    launch::PlayerKeys* keys_ = nullptr;  // set while the engine runs
    bool advert_was_up_ = false;
    std::vector<SDL_GameController*> pads_;

    bool open_window();
    // Says why the run cannot start (stderr, and the window for a player); the exit status.
    int fail_start(const std::string& message);
    void show_start_error(const std::string& message);
    void open_pad(int device_index);
    void close_pad(SDL_JoystickID id, engine::Input& in);
    void open_audio();
    void poll_events(engine::Engine& engine);
    engine::Vec2 to_ui(int x, int y) const;
    void read_screenshot_variables();
    // HAULER_SCREENSHOT: saves what was drawn once its moment has come, then never again.
    void save_env_screenshot_when_due();
    // One whole frame: input, the engine's frame (of `fixed_dt` seconds; the real time since the
    // last frame when 0), drawing, the swap and the frame cap.
    void frame(engine::Engine& engine, float fixed_dt);
    void draw(engine::Engine& engine);
    void draw_quality_line(engine::Engine& engine);
    // The display's frame time in seconds (1/60 when it does not say).
    double display_interval() const;
    // Draws the current state again and saves it (the script's screenshot command).
    bool capture(engine::Engine& engine, const std::string& path, std::string& error);
    // Frames after the script (or the whole run without one), as the options ask.
    void run_frames(engine::Engine& engine, float fixed_dt);
    // A finger's place (0..1 across the window) in UI pixels.
    engine::Vec2 finger_to_ui(float x, float y) const {
        return to_ui(static_cast<int>(x * static_cast<float>(window_w_)), static_cast<int>(y * static_cast<float>(window_h_)));
    }
    void advert_event(const SDL_Event& e);
};

bool WindowApp::open_window() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "hauler: SDL video init failed: %s\n", SDL_GetError());
        return false;
    }
    sdl_.video = true;
    // Pads are optional: without the subsystem the keyboard and mouse still work.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "hauler: no game pad support (%s)\n", SDL_GetError());
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "hauler: SDL_ttf init failed: %s; texts are not drawn\n", TTF_GetError());
    } else {
        sdl_.ttf = true;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    sdl_.window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                                   kWindowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl_.window) {
        std::fprintf(stderr, "hauler: cannot create the window: %s\n", SDL_GetError());
        return false;
    }
    sdl_.gl = SDL_GL_CreateContext(sdl_.window);
    if (!sdl_.gl) {
        std::fprintf(stderr, "hauler: cannot create an OpenGL 3.3 core context: %s\n", SDL_GetError());
        return false;
    }
    keep_gl_driver_loaded();
    SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
    return true;
}

void WindowApp::open_pad(int device_index) {
    if (!SDL_IsGameController(device_index)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    for (auto* p : pads_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) return;  // already open
    if (SDL_GameController* pad = SDL_GameControllerOpen(device_index)) pads_.push_back(pad);
}

void WindowApp::close_pad(SDL_JoystickID id, engine::Input& in) {
    for (size_t i = 0; i < pads_.size(); ++i)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == id) {
            SDL_GameControllerClose(pads_[i]);
            pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    // An unplugged pad sends no releases: what the pads held is let go (a key on the keyboard
    // stays down).
    if (!keys_) return;
    for (auto source : {launch::KeyRouter::PadButton, launch::KeyRouter::PadStick, launch::KeyRouter::PadTrigger})
        keys_->router().release_all(in, source);
}

void WindowApp::open_audio() {
    if (!sound_device_present()) {
        std::fprintf(stderr, "hauler: no sound device found; running silent\n");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "hauler: no audio (%s); running silent\n", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(kMixFrequency, MIX_DEFAULT_FORMAT, kMixChannels, kMixChunkBytes) != 0) {
        std::fprintf(stderr, "hauler: no audio device (%s); running silent\n", Mix_GetError());
        return;
    }
    sdl_.audio = true;
}

engine::Vec2 WindowApp::to_ui(int x, int y) const {
    // Window coordinates -> drawable pixels (they differ on high-DPI displays) -> UI pixels.
    const float scale = ui_scale_for(drawable_h_);
    const float sx = window_w_ > 0 ? static_cast<float>(drawable_w_) / static_cast<float>(window_w_) : 1.0f;
    const float sy = window_h_ > 0 ? static_cast<float>(drawable_h_) / static_cast<float>(window_h_) : 1.0f;
    return engine::Vec2(static_cast<float>(x) * sx / scale, static_cast<float>(y) * sy / scale);
}

// A full-screen advert takes the clicks (the player's keys decide for themselves); the game
// underneath gets none.
void WindowApp::advert_event(const SDL_Event& e) {
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
        const float sx = window_w_ > 0 ? static_cast<float>(drawable_w_) / static_cast<float>(window_w_) : 1.0f;
        const float sy = window_h_ > 0 ? static_cast<float>(drawable_h_) / static_cast<float>(window_h_) : 1.0f;
        adverts_->press(static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy, drawable_w_,
                        drawable_h_, ui_scale_for(drawable_h_));
    }
}

void WindowApp::poll_events(engine::Engine& engine) {
    engine::Input& in = engine.input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The pointer and the sticks go to an advert that is up; the keys decide for themselves.
        const bool advert_takes = e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN ||
                                  e.type == SDL_MOUSEBUTTONUP || e.type == SDL_CONTROLLERAXISMOTION;
        if (advert_takes && adverts_ && adverts_->takes_input()) {
            advert_event(e);
            continue;
        }
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;  // also SIGINT and SIGTERM
            case SDL_WINDOWEVENT:
                // Only changes reach the game: the window's first focus is not a return to the app.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    const bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    if (focused != has_focus_) engine.set_focus(focused);
                    has_focus_ = focused;
                }
                // Minimised is the desktop's "in the background": the app pauses until restored.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    const bool minimised = e.window.event == SDL_WINDOWEVENT_MINIMIZED;
                    if (minimised != minimised_) engine.set_paused(minimised);
                    minimised_ = minimised;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (const auto k = player_key(e.key.keysym.sym); k && !e.key.repeat && keys_)
                    keys_->set(*k, e.type == SDL_KEYDOWN);
                break;
            case SDL_CONTROLLERDEVICEADDED: open_pad(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: close_pad(e.cdevice.which, in); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (const auto k = pad_key(e.cbutton.button); k && keys_)
                    keys_->set(*k, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            // The left stick steers and drives like the arrow keys; the right and left triggers
            // are throttle (Up) and reverse (Down).
            case SDL_CONTROLLERAXISMOTION: {
                if (!keys_) break;
                launch::KeyRouter& r = keys_->router();
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                    r.axis(in, e.caxis.value, engine::Key::Left, engine::Key::Right);
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)  // stick forward reads negative
                    r.axis(in, e.caxis.value, engine::Key::Up, engine::Key::Down);
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                    r.trigger(in, e.caxis.value, engine::Key::Up);
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
                    r.trigger(in, e.caxis.value, engine::Key::Down);
                break;
            }
            case SDL_MOUSEMOTION: in.pointer = to_ui(e.motion.x, e.motion.y); break;
            // Fingers, for the level's on-screen controls; SDL also moves the pointer with the
            // first one, so buttons answer touch as they answer the mouse.
            case SDL_FINGERDOWN:
                in.touch_down(e.tfinger.fingerId, finger_to_ui(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                in.touch_move(e.tfinger.fingerId, finger_to_ui(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP: in.touch_up(e.tfinger.fingerId); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    in.pointer = to_ui(e.button.x, e.button.y);
                    in.pointer_held = true;
                    in.pointer_pressed = true;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    in.pointer = to_ui(e.button.x, e.button.y);
                    in.pointer_held = false;
                    in.pointer_released = true;
                }
                break;
            default: break;
        }
    }
}

void WindowApp::read_screenshot_variables() {
    if (const char* path = std::getenv(kScreenshotVariable); path && *path) env_screenshot_ = path;
    if (const char* after = std::getenv(kScreenshotAfterVariable); after && *after) {
        char* end = nullptr;
        const double v = std::strtod(after, &end);
        if (end && *end == '\0' && v >= 0.0)
            env_screenshot_after_ = v;
        else
            std::fprintf(stderr, "hauler: %s=\"%s\" is not a number of seconds; using %.0f\n", kScreenshotAfterVariable,
                         after, kScreenshotAfterSeconds);
    }
}

void WindowApp::save_env_screenshot_when_due() {
    if (env_screenshot_.empty() ||
        static_cast<double>(SDL_GetPerformanceCounter() - start_ticks_) / ticks_per_second_ < env_screenshot_after_)
        return;
    std::string error;
    if (save_screenshot(env_screenshot_, drawable_w_, drawable_h_, error))
        std::fprintf(stderr, "hauler: screenshot saved to %s\n", env_screenshot_.c_str());
    else
        std::fprintf(stderr, "hauler: cannot save the screenshot to %s: %s\n", env_screenshot_.c_str(), error.c_str());
    env_screenshot_.clear();
}

void WindowApp::draw(engine::Engine& engine) {
    Passes& p = *passes_;
    p.ui.prepare(engine);
    p.scene.draw(engine, p.gl, drawable_w_, drawable_h_, p.ui.opaque_cover().covers(drawable_w_, drawable_h_));
    p.debug.draw(engine, p.gl);
    p.gl.begin_ui();
    draw_minimap(engine, p.gl, ui_scale_for(drawable_h_));
    if (adverts_) p.ui.set_notice_lift(adverts_->banner_height());
    p.ui.draw(engine, p.gl);
    if (adverts_) adverts_->draw(p.gl, ui_scale_for(drawable_h_));
    draw_quality_line(engine);
    p.gl.end_ui();
}

void WindowApp::draw_quality_line(engine::Engine& engine) {
    if (!ladder_ || !engine.render_settings().debug_drawing()) return;
    Passes& p = *passes_;
    const float scale = ui_scale_for(drawable_h_);
    TextKeyView key;
    std::string text = fmt::format("quality {}  frame {:.1f} ms", ladder_->describe(), ladder_->last_median() * 1000.0);
    if (const SceneRenderer::Stats* s = p.scene.view_stats())
        text += fmt::format("  drawn {} of {}, {} shadow casters ({} still), {} draws, {}k tri (terrain {}k, shadow {}k)",
                            s->drawn, s->submitted, s->shadow.casters, s->shadow.still_casters, s->draw_calls,
                            s->geometry.view.triangles / 1000, s->geometry.terrain.triangles / 1000,
                            s->geometry.shadow.triangles / 1000);
    key.text = text;
    key.pixel_size = static_cast<int>(std::lround(kQualityTextSize * scale));
    key.rgb = pack_rgb(kQualityTextInk.r, kQualityTextInk.g, kQualityTextInk.b);
    const TextTexture& tex = p.texts.get(key);
    if (!tex.texture) return;
    const float m = std::round(kQualityTextMargin * scale);
    const float w = static_cast<float>(tex.width), h = static_cast<float>(tex.height);
    p.gl.draw_rect(m, m, w + 2.0f * m, h + m, kQualityTextBack);
    p.gl.draw_rect(2.0f * m, m + std::round(0.5f * m), w, h, {1, 1, 1, 1}, tex.texture);
}

double WindowApp::display_interval() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(sdl_.window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return 1.0 / static_cast<double>(mode.refresh_rate);
    return kMinFrameSeconds;
}

bool WindowApp::capture(engine::Engine& engine, const std::string& path, std::string& error) {
    draw(engine);
    return save_screenshot(path, drawable_w_, drawable_h_, error);
}

void WindowApp::frame(engine::Engine& engine, float fixed_dt) {
    Passes& p = *passes_;
    const uint64_t begin = SDL_GetPerformanceCounter();
    const double cpu_begin = thread_cpu_seconds();
    if (first_frame_begin_ == 0) first_frame_begin_ = begin;
    SDL_GetWindowSize(sdl_.window, &window_w_, &window_h_);
    SDL_GL_GetDrawableSize(sdl_.window, &drawable_w_, &drawable_h_);
    poll_events(engine);
    if (quit_) {
        engine.app().quit();  // a closed window also ends a script
        return;
    }
    // An advert that comes up lets go of whatever the player held (no throttle stuck on).
    const bool advert_up = adverts_ && adverts_->takes_input();
    if (advert_up && !advert_was_up_ && keys_) {
        for (auto source : {launch::KeyRouter::Keyboard, launch::KeyRouter::PadButton, launch::KeyRouter::PadStick,
                            launch::KeyRouter::PadTrigger})
            keys_->router().release_all(engine.input(), source);
        engine.input().pointer_held = false;
    }
    advert_was_up_ = advert_up;

    float dt = fixed_dt;
    if (dt <= 0.0f) {
        dt = static_cast<float>(static_cast<double>(begin - last_frame_begin_) / ticks_per_second_);
        if (dt > kMaxFrameSeconds) dt = kMaxFrameSeconds;
    }
    last_frame_begin_ = begin;

    p.ui.before_frame(engine, drawable_w_, drawable_h_);
    p.scene.before_frame(engine, p.ui.pointer_over_ui(), engine.ui().screen_size());
    engine.frame(dt);
    frame_time_sum_ += static_cast<double>(dt);
    engine::AppServices& app = engine.app();
    if (app.screen_sleep() != screen_sleep_) {
        screen_sleep_ = app.screen_sleep();
        // A desktop knows no per-app time-out: "never" holds the screen saver off, anything
        // else leaves it to the system.
        if (screen_sleep_ == engine::AppServices::kNeverSleep)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }

    draw(engine);
    p.texts.end_frame();
    if (const SceneRenderer::Stats* s = p.scene.view_stats(); s && p.scene.drew_view()) {
        drawn_.add_frame(s->geometry);
        shadow_tally_.add_frame(s->shadow);
    }

    save_env_screenshot_when_due();
    stats_.add_frame(thread_cpu_seconds() - cpu_begin);
    SDL_GL_SwapWindow(sdl_.window);
    // The work of a frame that drew the 3D view, up to the swap (a software GL finishes the
    // picture there); the cap's wait below is not its cost.
    if (ladder_ && p.scene.drew_view() &&
        ladder_->add_frame(static_cast<double>(SDL_GetPerformanceCounter() - begin) / ticks_per_second_))
        p.scene.set_quality(ladder_->current());

    if (options_.vsync) {
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - begin) / ticks_per_second_;
        if (spent < kMinFrameSeconds) SDL_Delay(static_cast<Uint32>((kMinFrameSeconds - spent) * 1000.0));
    }
    last_frame_end_ = SDL_GetPerformanceCounter();
}

void WindowApp::run_frames(engine::Engine& engine, float fixed_dt) {
    long frames = options_.frames;
    // At a fixed frame time, seconds are counted in frames as headless counts them.
    if (frames < 0 && options_.seconds >= 0.0 && fixed_dt > 0.0f)
        frames = static_cast<long>(options_.seconds * options_.start.fps + 0.5);
    const bool by_time = frames < 0 && options_.seconds >= 0.0;
    // A script's run ends with it unless more frames were asked for.
    if (frames < 0 && !by_time && !options_.start.script.empty()) return;
    frame_time_sum_ = 0.0;
    for (long n = 0; !quit_ && !engine.app().quit_requested(); ++n) {
        if (frames >= 0 && n >= frames) break;
        if (by_time && frame_time_sum_ >= options_.seconds) break;
        frame(engine, fixed_dt);
    }
}

int WindowApp::fail_start(const std::string& message) {
    std::fprintf(stderr, "hauler: %s\n", message.c_str());
    // A player who started the game from a menu has no terminal: the window says it too. A run
    // that plays a script is not watched, so it ends at once.
    if (options_.start.script.empty()) show_start_error(message);
    return 2;
}

// The message in the game's own window, until the player presses a key, clicks or closes it
// (or the frames or seconds asked for are done). HAULER_SCREENSHOT works here as in a game.
void WindowApp::show_start_error(const std::string& message) {
    if (!sdl_.window && !open_window()) return;
    GlRenderer gl;
    std::string error;
    if (!gl.init(error)) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kWindowTitle, message.c_str(), sdl_.window);
        return;
    }
    TextCache texts(kFontPath);
    read_screenshot_variables();
    ticks_per_second_ = static_cast<double>(SDL_GetPerformanceFrequency());
    start_ticks_ = SDL_GetPerformanceCounter();
    auto draw_text = [&](const std::string& text, float size, float x, float y, Rgba colour, int wrap) {
        TextKeyView key;
        key.text = text;
        key.pixel_size = static_cast<int>(std::lround(size));
        key.rgb = pack_rgb(colour.r, colour.g, colour.b);
        key.wrap_width = wrap;
        key.bold = size >= kStartErrorTitleSize;
        const TextTexture& tex = texts.get(key);
        if (tex.texture)
            gl.draw_rect(std::round(x), std::round(y), static_cast<float>(tex.width), static_cast<float>(tex.height), {1, 1, 1, 1},
                         tex.texture);
        return static_cast<float>(tex.height);
    };
    const WindowOptions& o = options_;
    for (long n = 0;; ++n) {
        const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start_ticks_) / ticks_per_second_;
        if ((o.frames >= 0 && n >= o.frames) || (o.seconds >= 0.0 && seconds >= o.seconds)) return;
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && !e.key.repeat) || e.type == SDL_MOUSEBUTTONDOWN ||
                e.type == SDL_CONTROLLERBUTTONDOWN)
                return;
        SDL_GL_GetDrawableSize(sdl_.window, &drawable_w_, &drawable_h_);
        gl.begin_frame(drawable_w_, drawable_h_);
        glClearColor(kStartErrorBack.r, kStartErrorBack.g, kStartErrorBack.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.begin_ui();
        const float scale = ui_scale_for(drawable_h_);
        const float margin = kStartErrorMargin * scale;
        const int wrap = std::max(1, static_cast<int>(static_cast<float>(drawable_w_) - 2.0f * margin));
        float y = margin;
        y += draw_text(kStartErrorTitle, kStartErrorTitleSize * scale, margin, y, kStartErrorTitleInk, wrap);
        y += 0.5f * margin;
        y += draw_text(message, kStartErrorTextSize * scale, margin, y, kStartErrorInk, wrap);
        draw_text(kStartErrorHint, kStartErrorTextSize * scale, margin,
                  static_cast<float>(drawable_h_) - margin - kStartErrorTextSize * scale * 1.5f, kStartErrorDim, wrap);
        gl.end_ui();
        save_env_screenshot_when_due();
        SDL_GL_SwapWindow(sdl_.window);
        SDL_Delay(static_cast<Uint32>(kMinFrameSeconds * 1000.0));
    }
}

int WindowApp::run() {
    const launch::Options& start = options_.start;
    if (!options_.start_error.empty()) return fail_start(options_.start_error);
    if (!open_window()) return 1;
    open_audio();

    std::string error;
    GlRenderer gl;
    if (!gl.init(error)) {
        std::fprintf(stderr, "hauler: %s\n", error.c_str());
        return 1;
    }
    TextCache texts(kFontPath);
    // Before the engine: the app hooks below refer to them until the engine is gone.
    ScenePass scene_pass;
    scene_pass.set_redraw(options_.redraw);
    DebugPass debug_pass;
    UiImages images(start.assets + "/" + kUiArtFolder);
    UiPass ui_pass(texts, images);
    Passes passes{gl, texts, scene_pass, debug_pass, ui_pass};
    passes_ = &passes;
    ladder_.emplace(display_interval(), fixed_quality(options_.quality), options_.vsync);
    scene_pass.set_quality(ladder_->current());

    auto session = launch::Session::start(start, error);
    if (!session) return fail_start(error);
    engine::Engine& engine = session->engine();
    if (sdl_.audio) engine.audio().set_backend(std::make_unique<MixerBackend>());
    sdk::test::TestAdverts& ads = session->ads();
    AdvertPass advert_pass(texts, ads);
    adverts_ = &advert_pass;
    keys_ = &session->keys();
    struct Unhook {
        AdvertPass*& p;
        launch::PlayerKeys*& k;
        ~Unhook() {
            p = nullptr;
            k = nullptr;
        }
    } unhook{adverts_, keys_};

    engine::AppServices& app = engine.app();
    app.set_clipboard_hook([](const std::string& text) {
        if (SDL_SetClipboardText(text.c_str()) != 0)
            std::fprintf(stderr, "hauler: cannot copy to the clipboard: %s\n", SDL_GetError());
    });
    app.set_notice_hook([&ui_pass](const std::string& text) { ui_pass.show_notice(text); });
    if (!session->unsaved_notice().empty()) ui_pass.set_lasting_notice(session->unsaved_notice());
    if (!session->open_first_scene(error)) return fail_start(error);
    if (!app.product_name().empty()) SDL_SetWindowTitle(sdl_.window, app.product_name().c_str());
    read_screenshot_variables();

    ticks_per_second_ = static_cast<double>(SDL_GetPerformanceFrequency());
    start_ticks_ = last_frame_begin_ = SDL_GetPerformanceCounter();
    const bool scripted = !start.script.empty();
    const float fixed_dt = scripted ? session->frame_dt() : 0.0f;
    int status = 0;
    if (scripted) {
        session->runner().run_frame = [this, &engine, fixed_dt] { frame(engine, fixed_dt); };
        session->set_screenshot([this, &engine](const std::string& path) {
            std::string error;
            return capture(engine, path, error) ? std::string() : error;
        });
        status = session->run_script();
    }
    run_frames(engine, fixed_dt);

    if (options_.frame_stats) {
        if (first_frame_begin_ != 0 && last_frame_end_ > first_frame_begin_)
            stats_.set_wall_seconds(static_cast<double>(last_frame_end_ - first_frame_begin_) / ticks_per_second_);
        std::printf("%s\n", stats_.summary().c_str());
        std::printf("quality %s\n", ladder_->describe().c_str());
        std::printf("%s\n", shadow_tally_.summary().c_str());
        std::printf("%s\n", drawn_.summary().c_str());
        std::fflush(stdout);
    }
    passes_ = nullptr;
    return status;
}

}  // namespace

int run_window(const WindowOptions& options) {
    WindowApp app(options);
    return app.run();
}

}  // namespace desktop
