#pragma once
// The scenario runner: plays a text script against a headless engine, one command a line.
// `#` starts a comment. Names are the registry's, so a script reads in the game's own words:
//
//   prefs-reset                      pref-int KEY VALUE           pref-float KEY VALUE
//   load SCENE                       frames N                     seconds S
//   time-scale X                     press HANDLER [INT]          call TYPE.HANDLER [INT]
//   set TARGET VALUE                 key KEY (one frame)          hold KEY / release KEY
//   autopilot on|off
//   offline on|off                   echo TEXT                    print TARGET | print-int KEY
//   narrate TEXT                     (echo with {KEY} and {TARGET} filled in, whole numbers)
//   teleport OBJECT TARGET           (OBJECT takes TARGET's world position and rotation)
//   run-until-scene NAME SECONDS     run-until TARGET VALUE SECONDS
//   expect-int KEY VALUE             expect-float KEY VALUE TOL   expect-range KEY LO HI
//   expect TARGET VALUE              expect-near TARGET VALUE TOL
//   expect-scene NAME                expect-log TEXT
//   expect-url URL                   (the last address the URL opener was given, headless)
//   expect-clipboard TEXT            (the clipboard's text; \n stands for a line break)
//   expect-notice TEXT               (the unsaved-progress notice contains TEXT)
//   focus lost|regained              (the app loses or regains focus, as when the player leaves)
//   clock-advance HOURS              (the UTC clock only; frame and game time stay)
//
// Layers above the engine add commands of their own with add_command (the test adverts add
// ad-fill, ad-error, ad-latency, ad-viewer and ad-duration; see sdk/test_ads/ad_commands.h; the
// window adds `screenshot FILE`, a PNG of the window after the current frame, which a headless
// run refuses as a script error).
//
// TARGET is [OBJECT:]TYPE.FIELD[[i]]: a static field, or a field of the one live component of
// TYPE (or of the one on OBJECT, a root path or a unique name). A VALUE is the rest of the line
// after one space, taken literally. Numbers must be finite and within their bounds (whole frames
// up to 8,640,000 and seconds up to 86,400 per command, time-scale 0 to 100, 32-bit whole numbers
// for keys, handler arguments and indices; engine/core/checked_number.h). Exit status: 0 all
// expectations passed, 1 one failed, 2 a script error (unknown command or name, ambiguous name,
// a number out of bounds, a path that is not a script file).
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Engine;
class MemorySink;
class GameObject;
struct FieldInfo;

class ScriptRunner {
public:
    ScriptRunner(Engine& engine, MemorySink& log, float frame_dt);

    // Switches the autopilot; installed by whoever owns the vehicle layer.
    std::function<void(bool on)> set_autopilot;
    // Where progress and failures go (stdout by default).
    std::function<void(const std::string&)> out;
    // One frame of the front end at the runner's frame time; empty: the engine's frame alone.
    // The window puts its whole frame here (input, frame, drawing, swap).
    std::function<void()> run_frame;

    int run_file(const std::string& path);
    int run_text(const std::string& text, const std::string& file_name);

    // A command added from outside: gets the rest of the line, returns an error text (empty:
    // done). The name must be new; a clash is a programmer's mistake.
    using CommandFn = std::function<std::string(std::string_view rest)>;
    void add_command(std::string name, CommandFn fn);

    int passed() const { return passed_; }
    int failed() const { return failed_; }

    // Runs one frame of the engine at the runner's frame time.
    void step();
    // Frames the whole run may take before it stops with a script error; negative: no limit.
    // Fuzzing sets one so that a long but lawful wait does not look like a hang.
    long frame_budget = -1;

private:
    struct Target {
        Component* component = nullptr;  // null for a static field
        const FieldInfo* field = nullptr;
        int index = -1;
        GameObject* object = nullptr;  // set for the Transform pseudo type
        std::string transform_field;
    };
    struct ScriptError {
        std::string message;
    };

    Engine& engine_;
    MemorySink& log_;
    float dt_;
    size_t log_cursor_ = 0;
    int passed_ = 0;
    int failed_ = 0;
    std::string file_;
    int line_ = 0;
    long frames_stepped_ = 0;
    std::vector<std::pair<std::string, CommandFn>> extra_commands_;

    void run_command(std::string_view cmd, std::string_view rest);
    Target resolve_target(std::string_view target_text);
    std::optional<ScriptValue> read_target(const Target& t);
    std::string narration(std::string_view text);
    static std::optional<ScriptValue> transform_value(GameObject& o, std::string_view field);
    void expect_result(bool ok, const std::string& expected, const std::string& got);
    void run_frames(long n);
    long frames_for(double seconds) const;
    Component& single_component(std::string_view type_name);
};

}  // namespace engine
