#pragma once
// The scenario runner: plays a text script against a headless engine, one command a line.
// `#` starts a comment. Names are the registry's, so a script reads in the game's own words.
// The commands stand in one table (script_runner.cpp), which also prints their list: run
// `hauler --script-help` for every command a game run takes, with the ones layers above the
// engine add with add_command (the test adverts' ad-*, the window's `screenshot FILE`).
//
// TARGET is [OBJECT:]TYPE.FIELD[[i]]: a static field, or a field of the one live component of
// TYPE (or of the one on OBJECT, a root path or a unique name). OBJECT:Transform.position,
// local_position, euler_angles, local_scale, active, active_in_hierarchy and height read an
// object's own transform. A VALUE is the rest of the line after one space, taken literally.
// Numbers must be finite and within their bounds (whole frames up to 8,640,000 and seconds up
// to 86,400 per command, time-scale 0 to 100, clock-advance up to a century, 32-bit whole
// numbers for keys, handler arguments and indices; engine/core/checked_number.h). Exit status:
// 0 all expectations passed, 1 one failed, 2 a script error (unknown command or name, ambiguous
// name, a number out of bounds, a path that is not a script file).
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

    // A command as the help lists it: its name, the form of its line, what it does.
    struct CommandInfo {
        std::string name;
        std::string usage;  // "frames N"
        std::string about;  // "runs N frames"
    };
    // The built-in commands, in the help's order (no engine needed: the help prints them).
    static std::vector<CommandInfo> builtin_commands();
    // Every command this runner takes: the built-in ones, then the added ones.
    std::vector<CommandInfo> commands() const;
    // The list `--script-help` prints: one line a command, usages in a column.
    static std::string help_text(const std::vector<CommandInfo>& commands);

    // A command added from outside: gets the rest of the line, returns an error text (empty:
    // done). The name must be new; a clash is a programmer's mistake.
    using CommandFn = std::function<std::string(std::string_view rest)>;
    void add_command(CommandInfo info, CommandFn fn);

    // The keys `key`, `hold` and `release` press. Empty: the engine's own (kKeyNames). A front
    // end's start-up puts every key and button a player has here; `set` returns false for a
    // name it does not know.
    struct Keys {
        std::vector<std::string> names;
        std::function<bool(const std::string& name, bool down)> set;
    };
    Keys keys;
    // The names above, ", " between them.
    std::string key_names() const;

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
    std::vector<std::pair<CommandInfo, CommandFn>> extra_commands_;

    struct Call;
    struct Builtin;
    static const std::vector<Builtin>& builtins();
    enum class KeyStep { Tap, Hold, Release };
    void key_command(const Call& c, KeyStep how);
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
