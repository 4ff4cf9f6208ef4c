/*
 * Runs a text script against a live engine, one command to a line, and turns the outcome into an
 * exit status. run_text cuts each line into a command word and the text after it, run_command
 * finds the word in the built-in table or among the added commands, and the handler acts on the
 * engine, passing time through step. Handlers that name a field go through resolve_target and then
 * read or write the Target it returns. A mistake in the script travels as a thrown ScriptError and
 * ends the run with 2; a missed expectation is only counted by expect_result, so the run goes on
 * and ends with 1.
 */
#include "engine/script/script_runner.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include <fmt/format.h>

#include "engine/app/app_services.h"
#include "engine/core/checked_number.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/store_notice.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Longest a `load` may take before the script is stopped (headless frames).
constexpr long kMaxLoadFrames = 60 * 60;
constexpr double kSecondsPerHour = 3600.0;
// A century: keeps the seconds well inside the clock's range.
constexpr NumberBounds clock_advance_hours_bounds{0.0, 100.0 * 365.0 * 24.0};

// The result is a view into the caller's text, so it lives no longer than that text. A carriage
// return is dropped at the back only, and an all-blank input gives an empty view.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// Splits off the first word; `rest` keeps everything after exactly one space.
std::string_view first_word(std::string_view s, std::string_view& rest) {
    // Only a space ends the word; a tab stays part of it. "a  b" gives "a" and leaves " b", so a
    // handler that prints its text keeps extra spaces.
    auto sp = s.find(' ');
    if (sp == std::string_view::npos) {
        rest = {};
        return s;
    }
    // sp is a valid position, so sp + 1 is at most the size and substr cannot throw. "echo " gives
    // an empty rest, the same as "echo" alone.
    rest = s.substr(sp + 1);
    return s.substr(0, sp);
}

// "\\n" in a script's text stands for a line break.
std::string unescape(std::string_view s) {
    // Only a backslash followed by n is replaced; any other backslash is copied as it is,
    // including one at the very end, where there is no next character to look at.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Numbers show seven significant digits while the expectations compare the full double, so two
// numbers that differ very slightly can print alike. Text is quoted, which keeps an empty string
// apart from a missing value.
std::string show(const std::optional<ScriptValue>& v) {
    if (!v) return "(nothing)";
    if (auto* d = std::get_if<double>(&*v)) return fmt::format("{:.7g}", *d);
    return "\"" + std::get<std::string>(*v) + "\"";
}

}  // namespace

// One line being run: the rest after the command's name, and the checks that answer a mistake
// with the command's own usage.
struct ScriptRunner::Call {
    // A Call lives for one command: rest is a view into the line run_text is holding and usage a
    // view into the built-in table. A handler that wants to keep either must copy it into a
    // string.
    ScriptRunner& r;
    std::string_view rest;
    std::string_view usage;

    // Throws rather than returns, so the code after a need can rely on the condition it checked.
    void need(bool ok) const {
        if (!ok) throw ScriptError{"usage: " + std::string(usage)};
    }
    // Every number is finite and range-checked before it is converted or counted down.
    double bounded(std::string_view s, NumberBounds bounds) const {
        // The message joins the command's usage with the reason the number was refused, so the
        // script's author sees both the expected form and what went wrong.
        std::string err;
        const auto d = bounded_number(s, bounds, err);
        if (!d) throw ScriptError{std::string(usage) + ": " + err};
        return *d;
    }
    int64_t whole(std::string_view s, NumberBounds bounds) const {
        std::string err;
        const auto n = bounded_whole(s, bounds, err);
        if (!n) throw ScriptError{std::string(usage) + ": " + err};
        return *n;
    }
    // Allows the full finite range of a double, for values that are compared and not narrowed to a
    // smaller type.
    double number(std::string_view s) const {
        return bounded(s, {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()});
    }
    // "WORD A B": the word and two numbers.
    std::tuple<std::string_view, double, double> word_and_two_numbers() const {
        // The second number is given everything after the first one, so nothing left over on the
        // line is dropped unseen, and a missing number reaches the check as empty text. The
        // returned word is still a view into the script line.
        const auto [head, tail] = split();
        std::string_view second;
        const std::string_view first = first_word(tail, second);
        return {head, number(first), number(second)};
    }
    // "KEY VALUE": the first word and the rest.
    std::pair<std::string_view, std::string_view> split() const {
        // The tail may hold spaces: "A:Transform.position 1 2 3" splits into the target and "1 2
        // 3", which is how a whole vector reaches set. For the same reason a head can never
        // contain a space.
        std::string_view tail;
        const std::string_view head = first_word(rest, tail);
        return {head, tail};
    }
};

// run is a plain function pointer, so the handlers in the table cannot capture anything and reach
// the runner through Call::r. about is a std::string because some texts are formatted from the
// number bounds when the table is built.
struct ScriptRunner::Builtin {
    const char* name;
    const char* usage;
    std::string about;
    void (*run)(const Call& c);
};

ScriptRunner::ScriptRunner(Engine& engine, MemorySink& log, float frame_dt)
    : engine_(engine), log_(log), dt_(frame_dt) {
    // The default output, held in a member that can be replaced. Flushing after each line puts it
    // out at once, so it is not lost in the buffer if the process dies later.
    out = [](const std::string& s) {
        std::fputs(s.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    // Starts at the end of the log, so lines logged before the runner existed cannot satisfy an
    // expect-log.
    log_cursor_ = log_.lines().size();
}

void ScriptRunner::step() {
    // A negative budget means no limit, and frames are then not counted at all. With a budget of 2
    // the counter reads 0 and 1 for the first two frames, and the third call sees 2 and throws
    // before running anything.
    if (frame_budget >= 0 && frames_stepped_++ >= frame_budget) throw ScriptError{"the run's frame budget is spent"};
    // When run_frame is set it replaces the engine's own frame and has to advance the engine
    // itself. frames_for still divides by dt_, so the seconds in a script hold only if run_frame
    // moves time by the same amount.
    if (run_frame)
        run_frame();
    else
        engine_.frame(dt_);
}

void ScriptRunner::add_command(CommandInfo info, CommandFn fn) {
    // Names must be unique across both lists: run_command takes the first match, built-ins before
    // added commands, so a second command with the same name would never run. Being an assert, the
    // check is gone where NDEBUG is defined.
    assert(std::none_of(extra_commands_.begin(), extra_commands_.end(), [&](auto& c) { return c.first.name == info.name; }) &&
           std::none_of(builtins().begin(), builtins().end(), [&](const Builtin& b) { return info.name == b.name; }) &&
           "add_command: this command exists already");
    extra_commands_.emplace_back(std::move(info), std::move(fn));
}

// Quitting is tested before each frame, so a quit in the middle of a long run ends it early
// without an error. Zero or a negative n runs nothing.
void ScriptRunner::run_frames(long n) {
    for (long i = 0; i < n && !engine_.app().quit_requested(); ++i) step();
}

long ScriptRunner::frames_for(double seconds) const {
    // Part of a frame counts as a whole one: with dt_ at 0.25, 1.1 seconds come to 4.4 and give 5
    // frames, while 1 second gives exactly 4. Taking off 1e-9 first keeps a tiny rounding error
    // above a whole number from adding a frame.
    const double n = std::ceil(seconds / static_cast<double>(dt_) - 1e-9);
    // The cap is applied while the value is still a double, because converting one too large for a
    // long is undefined. Zero seconds give no frames.
    return n > 0.0 ? static_cast<long>(std::min(n, run_frames_bounds.max)) : 0;
}

int ScriptRunner::run_file(const std::string& path) {
    std::error_code ec;
    // Checked before opening, since some platforms let a directory be opened as a stream, and it
    // would then pass as an empty script. The error_code form does not throw for a missing path;
    // that case falls through to the open below.
    if (std::filesystem::is_directory(path, ec)) {
        out(path + ": script error: a directory, not a script");
        return 2;
    }
    std::ifstream in(path);
    if (!in) {
        out(path + ": cannot open the script");
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return run_text(ss.str(), path);
}

int ScriptRunner::run_text(const std::string& text, const std::string& file_name) {
    // The file name and line number are kept as members so that expect_result can report where it
    // was called from. The pass and fail counts are not reset here, so running a second script on
    // the same runner adds to the first one's totals.
    file_ = file_name;
    line_ = 0;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so reported numbers match the script
        // file.
        ++line_;
        std::string_view line = raw;
        // getline removes only the newline; with Windows line endings the carriage return would
        // otherwise end up in the last argument.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // probe is used only to spot blank and comment lines. The line itself loses its leading
        // blanks but keeps trailing ones, so they are part of what a handler such as echo
        // receives. A # further along the line is ordinary text.
        std::string_view probe = trim(line);
        if (probe.empty() || probe.front() == '#') continue;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        std::string_view rest;
        std::string_view cmd = first_word(line, rest);
        try {
            // Both arguments are views into raw, which the next getline overwrites. Only
            // ScriptError is caught here; any other exception leaves run_text.
            run_command(cmd, rest);
        } catch (const ScriptError& e) {
            out(fmt::format("{}:{}: script error: {}", file_, line_, e.message));
            out(fmt::format("{} passed, {} failed", passed_, failed_));
            return 2;
        }
        // The remaining lines are skipped after a quit, expectations among them, and the result
        // comes from what was counted so far.
        if (engine_.app().quit_requested()) break;
    }
    out(fmt::format("{} passed, {} failed", passed_, failed_));
    return failed_ ? 1 : 0;
}

void ScriptRunner::expect_result(bool ok, const std::string& expected, const std::string& got) {
    // Never throws on a miss, so one run can report several failed expectations. A pass prints
    // nothing.
    if (ok) {
        ++passed_;
        return;
    }
    ++failed_;
    out(fmt::format("{}:{}: expected {} got {}", file_, line_, expected, got));
}

// Finds the component for targets that name no object, which is only clear when exactly one is
// live. The reference is good only while that component exists, so callers look it up again rather
// than keep it across frames.
Component& ScriptRunner::single_component(std::string_view type_name) {
    const TypeInfoBase* type = Registry::global().find(type_name);
    if (!type) throw ScriptError{"unknown component type \"" + std::string(type_name) + "\""};
    Component* found = nullptr;
    int count = 0;
    engine_.for_each_object([&](GameObject& o) {
        for (auto& c : o.components())
            if (!c->is_destroyed() && c->type_info() == type) {
                // The search goes on after the first match because the count must tell one from
                // several.
                if (!found) found = c.get();
                ++count;
            }
    });
    if (count == 0) throw ScriptError{"no live " + std::string(type_name)};
    if (count > 1) throw ScriptError{"several live " + std::string(type_name) + "; name the object (OBJECT:TYPE.FIELD)"};
    return *found;
}

// Turns "A/B:T.f[2]" into object path "A/B", type "T", field "f" and index 2. The Target comes
// back in one of three forms: object with transform_field, a static field alone, or a field with
// its component. read_target and the set command tell them apart by which parts are filled.
ScriptRunner::Target ScriptRunner::resolve_target(std::string_view target_text) {
    Target t;
    std::string_view object_path;
    // The last colon splits, so an object path may contain colons. The dot is looked for only in
    // what follows, so dots in object names do no harm either.
    if (auto colon = target_text.rfind(':'); colon != std::string_view::npos) {
        object_path = target_text.substr(0, colon);
        target_text = target_text.substr(colon + 1);
    }
    auto dot = target_text.find('.');
    if (dot == std::string_view::npos) throw ScriptError{"expected TYPE.FIELD, got \"" + std::string(target_text) + "\""};
    std::string_view type_name = target_text.substr(0, dot);
    std::string_view field_name = target_text.substr(dot + 1);
    if (auto br = field_name.find('['); br != std::string_view::npos) {
        auto close = field_name.find(']', br);
        if (close == std::string_view::npos) throw ScriptError{"unclosed index in \"" + std::string(field_name) + "\""};
        std::string err;
        // The text between the brackets must be a whole number within index_bounds before it is
        // narrowed to int. "f[]" hands over empty text.
        const auto idx = bounded_whole(field_name.substr(br + 1, close - br - 1), index_bounds, err);
        if (!idx) throw ScriptError{"bad index in \"" + std::string(field_name) + "\": " + err};
        t.index = static_cast<int>(*idx);
        field_name = field_name.substr(0, br);
    }
    if (type_name == "Transform") {
        // Must stay in step with transform_value: a name listed here without a branch there would
        // read as nothing, and a branch there without an entry here could not be reached from a
        // script.
        static constexpr std::string_view fields[] = {"position", "local_position", "euler_angles", "local_scale",
                                                      "active", "active_in_hierarchy", "height"};
        if (std::find(std::begin(fields), std::end(fields), field_name) == std::end(fields))
            throw ScriptError{"unknown field \"Transform." + std::string(field_name) + "\""};
        if (object_path.empty()) throw ScriptError{"Transform needs an object: OBJECT:Transform.FIELD"};
        t.object = engine_.find_path(object_path);
        if (!t.object) throw ScriptError{"no object \"" + std::string(object_path) + "\" (or the name is not unique)"};
        t.transform_field = std::string(field_name);
        return t;
    }
    const TypeInfoBase* type = Registry::global().find(type_name);
    if (!type) throw ScriptError{"unknown component type \"" + std::string(type_name) + "\""};
    t.field = type->find_field(field_name);
    if (!t.field) throw ScriptError{"unknown field \"" + std::string(type_name) + "." + std::string(field_name) + "\""};
    // A static field needs no instance, so the component stays null. If an object is named anyway,
    // it must exist and carry a component of that type, as for any other field.
    if (t.field->is_static && object_path.empty()) return t;
    if (!object_path.empty()) {
        GameObject* o = engine_.find_path(object_path);
        if (!o) throw ScriptError{"no object \"" + std::string(object_path) + "\" (or the name is not unique)"};
        // When the object carries several components of this type, the first live one is taken;
        // single_component, by contrast, refuses more than one.
        for (auto& c : o->components())
            if (!c->is_destroyed() && c->type_info() == type) {
                t.component = c.get();
                break;
            }
        if (!t.component) throw ScriptError{"\"" + std::string(object_path) + "\" has no " + std::string(type_name)};
        return t;
    }
    t.component = &single_component(type_name);
    return t;
}

// "{KEY}" becomes the store's whole number under KEY, "{TYPE.FIELD}" (any TARGET) its value,
// numbers rounded to whole ones: a line that reads as prose.
std::string ScriptRunner::narration(std::string_view text) {
    // With 250 stored under cash and a target T.f reading 61.7, "Cash {cash}, speed {T.f}" becomes
    // "Cash 250, speed 62".
    std::string line;
    while (!text.empty()) {
        const auto open = text.find('{');
        const auto close = open == std::string_view::npos ? open : text.find('}', open);
        // With no opening brace, or one that is never closed, the rest of the text is copied
        // unchanged and the loop ends.
        if (close == std::string_view::npos) {
            line += text;
            break;
        }
        line += text.substr(0, open);
        const std::string_view name = text.substr(open + 1, close - open - 1);
        // A dot decides which kind of name it is, as a target always has one between type and
        // field. A store key containing a dot is therefore treated as a target.
        if (name.find('.') == std::string_view::npos) {
            line += std::to_string(engine_.prefs().get_int(name));
        } else {
            // A target that cannot be resolved throws and stops the script, while one that
            // resolves but has no value prints as a question mark.
            const auto v = read_target(resolve_target(name));
            if (v && std::holds_alternative<double>(*v))
                line += fmt::format("{:.0f}", std::get<double>(*v));
            else
                line += v ? std::get<std::string>(*v) : std::string("?");
        }
        text.remove_prefix(close + 1);
    }
    return line;
}

std::optional<ScriptValue> ScriptRunner::read_target(const Target& t) {
    // The object is tested first because a Transform target leaves field unset, and the next lines
    // would follow a null pointer. A static field with shared_value is read through the engine,
    // without a component.
    if (t.object) return transform_value(*t.object, t.transform_field);
    if (t.field->is_static && t.field->shared_value) return t.field->shared_value(engine_, t.index);
    return t.field->value(t.component, t.index);
}

// Objects carry their transform directly (it is not a component), so `Transform` is answered
// here: OBJECT:Transform.position | local_position | euler_angles | local_scale | active |
// active_in_hierarchy | height (the world y, a number).
std::optional<ScriptValue> ScriptRunner::transform_value(GameObject& o, std::string_view field) {
    // Vectors come back as text such as "1.5 2.5 -0.5", so expect compares them as written and the
    // commands that need a number, such as expect-near and run-until, do not accept them.
    auto vec = [](Vec3 v) { return ScriptValue(fmt::format("{} {} {}", v.x, v.y, v.z)); };
    auto& t = o.transform();
    if (field == "position") return vec(t.position());
    if (field == "local_position") return vec(t.local_position());
    if (field == "euler_angles") return vec(t.euler_angles());
    if (field == "local_scale") return vec(t.local_scale());
    // Gives the world y as a number, which lets a script wait for it or compare it with a
    // tolerance.
    if (field == "height") return ScriptValue(static_cast<double>(t.position().y));
    if (field == "active") return ScriptValue(o.active_self() ? 1.0 : 0.0);
    if (field == "active_in_hierarchy") return ScriptValue(o.active_in_hierarchy() ? 1.0 : 0.0);
    return std::nullopt;
}

// The built-in commands, in the order the help lists them. A command's usage is also what a
// mistake in its line prints, so the two cannot disagree.
const std::vector<ScriptRunner::Builtin>& ScriptRunner::builtins() {
    // Built once, on first use, and shared by every runner. Call keeps views into these entries,
    // so the table must not change afterwards.
    static const std::vector<Builtin> table = {
        {"prefs-reset", "prefs-reset", "empties the saved store", [](const Call& c) { c.r.engine_.prefs().reset(); }},
        {"pref-int", "pref-int KEY VALUE", "stores a whole number under KEY",
         [](const Call& c) {
             const auto [key, value] = c.split();
             // The value is all the text after the key, and both must be present before the number
             // is read.
             c.need(!key.empty() && !value.empty());
             c.r.engine_.prefs().set_int(key, static_cast<int32_t>(c.whole(value, int32_bounds)));
         }},
        {"pref-float", "pref-float KEY VALUE", "stores a number under KEY",
         [](const Call& c) {
             const auto [key, value] = c.split();
             c.need(!key.empty() && !value.empty());
             c.r.engine_.prefs().set_float(key, static_cast<float>(c.bounded(value, float_bounds)));
         }},
        {"load", "load SCENE", "loads SCENE and runs its first frame",
         [](const Call& c) {
             c.need(!c.rest.empty());
             Engine& e = c.r.engine_;
             // The generation is watched rather than the name, because loading the scene that is
             // already up would leave the name the same.
             const uint64_t gen = e.scene_generation();
             e.load_scene(std::string(c.rest));
             long n = 0;
             while (e.scene_generation() == gen && n++ < kMaxLoadFrames) c.r.step();
             // Tests the generation again instead of the frame count, so a scene that arrives on
             // the last allowed frame still counts as loaded.
             if (e.scene_generation() == gen) throw ScriptError{"scene \"" + std::string(c.rest) + "\" did not load"};
             c.r.step();  // the new scene's first runs
         }},
        {"frames", "frames N", fmt::format("runs N frames (up to {})", run_frames_bounds.max),
         [](const Call& c) { c.r.run_frames(static_cast<long>(c.whole(c.rest, run_frames_bounds))); }},
        {"seconds", "seconds S", fmt::format("runs S seconds of frames (up to {})", run_seconds_bounds.max),
         [](const Call& c) { c.r.run_frames(c.r.frames_for(c.bounded(c.rest, run_seconds_bounds))); }},
        {"time-scale", "time-scale X", fmt::format("game time runs X times as fast ({} to {})", time_scale_bounds.min, time_scale_bounds.max),
         [](const Call& c) { c.r.engine_.set_time_scale(static_cast<float>(c.bounded(c.rest, time_scale_bounds))); }},
        {"press", "press HANDLER [INT]", "clicks the one clickable button that calls HANDLER",
         [](const Call& c) {
             const auto [handler, arg_text] = c.split();
             c.need(!handler.empty());
             std::optional<int> arg;
             // Without an INT, arg stays empty, which find_clickable can tell from 0. The call
             // command below differs: there a missing INT means 0.
             if (!trim(arg_text).empty()) arg = static_cast<int>(c.whole(arg_text, int32_bounds));
             std::vector<Button*> buttons;
             c.r.engine_.ui().find_clickable(handler, arg, buttons);
             // Exactly one button must match; with none or several the script stops instead of
             // clicking a guess.
             if (buttons.empty()) throw ScriptError{"no clickable button calls \"" + std::string(handler) + "\""};
             if (buttons.size() > 1)
                 throw ScriptError{std::to_string(buttons.size()) + " clickable buttons call \"" + std::string(handler) + "\""};
             buttons.front()->click();
         }},
        {"call", "call TYPE.HANDLER [INT]", "calls HANDLER on the one live TYPE",
         [](const Call& c) {
             const auto [target_text, arg_text] = c.split();
             const auto dot = target_text.find('.');
             c.need(dot != std::string_view::npos);
             Component& comp = c.r.single_component(target_text.substr(0, dot));
             const MethodInfo* m = comp.type_info()->find_method(target_text.substr(dot + 1));
             if (!m) throw ScriptError{"unknown handler \"" + std::string(target_text) + "\""};
             const int arg = trim(arg_text).empty() ? 0 : static_cast<int>(c.whole(arg_text, int32_bounds));
             m->call(comp, arg);
         }},
        {"set", "set TARGET VALUE", "writes VALUE into TARGET",
         [](const Call& c) {
             const auto [target_text, value] = c.split();
             Target t = c.r.resolve_target(target_text);
             std::string err;
             if (t.object) {
                 Vec3 v;
                 // The value must parse as a vector before the field is looked at. active,
                 // active_in_hierarchy and height can be read but have no branch below, so setting
                 // them is a script error whatever the value.
                 if (!FieldTraits<Vec3>::parse(v, value, -1, c.r.engine_, err))
                     throw ScriptError{std::string(target_text) + ": " + err};
                 auto& tr = t.object->transform();
                 if (t.transform_field == "position") tr.set_position(v);
                 else if (t.transform_field == "local_position") tr.set_local_position(v);
                 else if (t.transform_field == "euler_angles") tr.set_euler_angles(v);
                 else if (t.transform_field == "local_scale") tr.set_local_scale(v);
                 else throw ScriptError{std::string(target_text) + " cannot be set"};
                 return;
             }
             // For a static field named without an object, the component passed here is null.
             if (!t.field->set(t.component, value, t.index, c.r.engine_, err))
                 throw ScriptError{std::string(target_text) + ": " + err};
         }},
        {"teleport", "teleport OBJECT TARGET", "OBJECT takes TARGET's world position and rotation",
         [](const Call& c) {
             // The first space ends OBJECT, so only TARGET may contain spaces. Scale is left as it
             // was.
             const auto [object_path, target_path] = c.split();
             GameObject* o = c.r.engine_.find_path(object_path);
             GameObject* target = c.r.engine_.find_path(target_path);
             if (!o || !target) throw ScriptError{"teleport needs two objects (paths or unique names)"};
             o->transform().set_position_and_rotation(target->transform().position(), target->transform().rotation());
         }},
        {"key", "key KEY", "presses KEY for one frame", [](const Call& c) { c.r.key_command(c, KeyStep::Tap); }},
        {"hold", "hold KEY", "holds KEY down until release KEY", [](const Call& c) { c.r.key_command(c, KeyStep::Hold); }},
        {"release", "release KEY", "lets go of KEY", [](const Call& c) { c.r.key_command(c, KeyStep::Release); }},
        {"autopilot", "autopilot on|off", "the player's truck drives itself, or stops doing so",
         [](const Call& c) {
             c.need(c.rest == "on" || c.rest == "off");
             // set_autopilot is an optional callback; calling it while empty would throw
             // std::bad_function_call, which run_text does not catch.
             if (!c.r.set_autopilot) throw ScriptError{"no autopilot in this build"};
             c.r.set_autopilot(c.rest == "on");
         }},
        {"offline", "offline on|off", "the internet is unreachable, or back",
         [](const Call& c) {
             c.need(c.rest == "on" || c.rest == "off");
             // The sense is reversed: "offline on" sets online to false.
             c.r.engine_.app().set_online(c.rest == "off");
         }},
        {"focus", "focus lost|regained", "the app loses or regains focus, as when the player leaves",
         [](const Call& c) {
             c.need(c.rest == "lost" || c.rest == "regained");
             c.r.engine_.set_focus(c.rest == "regained");
         }},
        {"clock-advance", "clock-advance HOURS", fmt::format("moves the UTC clock only ({} to {} hours, a century)", clock_advance_hours_bounds.min, clock_advance_hours_bounds.max),
         [](const Call& c) {
             const double hours = c.bounded(c.rest, clock_advance_hours_bounds);
             // Rounded to whole seconds: 0.5 hours give 1800. The upper bound of 876000 hours
             // gives 3153600000 seconds, more than a signed 32-bit integer holds, so the long long
             // from llround matters.
             c.r.engine_.clock().advance(std::llround(hours * kSecondsPerHour));
         }},
        {"echo", "echo TEXT", "prints TEXT", [](const Call& c) { c.r.out(std::string(c.rest)); }},
        {"narrate", "narrate TEXT", "prints TEXT with {KEY} and {TARGET} filled in (whole numbers)",
         [](const Call& c) { c.r.out(c.r.narration(c.rest)); }},
        {"print", "print TARGET", "prints TARGET's value",
         [](const Call& c) { c.r.out(std::string(c.rest) + " = " + show(c.r.read_target(c.r.resolve_target(c.rest)))); }},
        {"print-int", "print-int KEY", "prints the whole number stored under KEY",
         [](const Call& c) { c.r.out(std::string(c.rest) + " = " + std::to_string(c.r.engine_.prefs().get_int(c.rest))); }},
        {"run-until-scene", "run-until-scene NAME SECONDS", "runs until scene NAME is up (an expectation)",
         [](const Call& c) {
             const auto [name, secs] = c.split();
             Engine& e = c.r.engine_;
             // A limit of 0 frames still checks the scene once, without waiting.
             const long limit = c.r.frames_for(c.bounded(secs, run_seconds_bounds));
             long n = 0;
             while (e.scene_name() != name && n++ < limit) c.r.step();
             // Runs one more frame once the scene is up, as load does, so that the next command
             // finds its first frame done. This also happens if the scene was up from the start.
             if (e.scene_name() == name) c.r.step();
             c.r.expect_result(e.scene_name() == name, "scene \"" + std::string(name) + "\"",
                               "\"" + e.scene_name() + "\" after the time limit");
         }},
        {"run-until", "run-until TARGET VALUE SECONDS", "runs until TARGET reads the number VALUE (an expectation)",
         [](const Call& c) {
             const auto [target_head, tail] = c.split();
             // A lambda cannot capture a structured binding in C++17, hence the plain copy.
             const std::string_view target_text = target_head;  // the lambda below takes it
             std::string_view secs;
             const std::string_view value = first_word(tail, secs);
             const double want = c.number(value);
             const long limit = c.r.frames_for(c.bounded(secs, run_seconds_bounds));
             // Resolves the target anew on each check, because a frame may destroy the component
             // and leave an earlier pointer dangling. If the target disappears, that throws and
             // stops the script instead of counting as a miss. The match is exact.
             auto reached = [&] {
                 auto v = c.r.read_target(c.r.resolve_target(target_text));
                 return v && std::holds_alternative<double>(*v) && std::get<double>(*v) == want;
             };
             // The test comes before each frame, so a value that is already right costs no time,
             // and one that holds for a single frame is still caught.
             long n = 0;
             while (!reached() && n++ < limit) c.r.step();
             c.r.expect_result(reached(), std::string(target_text) + " = " + std::string(value),
                               "a different value after the time limit");
         }},
        {"expect-int", "expect-int KEY VALUE", "the store holds VALUE under KEY",
         [](const Call& c) {
             const auto [key, value] = c.split();
             const auto want = static_cast<int32_t>(c.whole(value, int32_bounds));
             const int32_t got = c.r.engine_.prefs().get_int(key);
             c.r.expect_result(got == want, std::string(key) + " = " + std::to_string(want), std::to_string(got));
         }},
        {"expect-float", "expect-float KEY VALUE TOLERANCE", "the store holds VALUE under KEY, within TOLERANCE",
         [](const Call& c) {
             // pref-float narrows to float, so a stored 0.1 comes back as about 0.1000000015 and a
             // tolerance of 0 would miss it. A negative tolerance can never match.
             const auto [key, want, t] = c.word_and_two_numbers();
             const double got = c.r.engine_.prefs().get_float(key);
             c.r.expect_result(std::fabs(got - want) <= t, fmt::format("{} = {} (±{})", key, want, t), fmt::format("{}", got));
         }},
        {"expect-range", "expect-range KEY LO HI", "the whole number under KEY lies in [LO, HI]",
         [](const Call& c) {
             const auto [key, lo, hi] = c.word_and_two_numbers();
             const int32_t got = c.r.engine_.prefs().get_int(key);
             // Both ends are included. The bounds are doubles, so they may be fractions, and a
             // 32-bit integer converts to double exactly.
             c.r.expect_result(got >= lo && got <= hi, fmt::format("{} in [{}, {}]", key, lo, hi), std::to_string(got));
         }},
        {"expect", "expect TARGET VALUE", "TARGET reads VALUE (a number, true/false, or the text)",
         [](const Call& c) {
             const auto [target_text, value] = c.split();
             auto got = c.r.read_target(c.r.resolve_target(target_text));
             bool ok = false;
             std::string expected = std::string(target_text) + " = \"" + std::string(value) + "\"";
             // The type of the value read decides how VALUE is understood. true and false become 1
             // and 0, which is how the active flags read; other text that is not a finite number
             // is a script error, not a failed expectation.
             if (got && std::holds_alternative<double>(*got)) {
                 double want;
                 if (value == "true") want = 1;
                 else if (value == "false") want = 0;
                 else if (!parse_number(value, want) || !std::isfinite(want))
                     throw ScriptError{std::string(target_text) + " is a number; got \"" + std::string(value) + "\""};
                 // Exact equality: a height held as the float 2.1 reads as about 2.0999999 and
                 // does not equal the double 2.1. expect-near suits such values.
                 ok = std::get<double>(*got) == want;
                 expected = std::string(target_text) + " = " + std::string(value);
             } else if (got) {
                 ok = std::get<std::string>(*got) == value;
             }
             // If the target had no value, ok is still false and the report shows "(nothing)".
             c.r.expect_result(ok, expected, show(got));
         }},
        {"expect-near", "expect-near TARGET VALUE TOLERANCE", "TARGET reads VALUE within TOLERANCE",
         [](const Call& c) {
             const auto [target_text, want, t] = c.word_and_two_numbers();
             auto got = c.r.read_target(c.r.resolve_target(target_text));
             // A text value or a missing one fails the expectation here; it does not stop the
             // script.
             const bool ok = got && std::holds_alternative<double>(*got) && std::fabs(std::get<double>(*got) - want) <= t;
             c.r.expect_result(ok, fmt::format("{} = {} (±{})", target_text, want, t), show(got));
         }},
        {"expect-url", "expect-url URL", "the last address the URL opener was given (headless) is URL",
         [](const Call& c) {
             const auto& urls = c.r.engine_.app().opened_urls();
             const std::string got = urls.empty() ? "nothing opened" : "\"" + urls.back() + "\"";
             c.r.expect_result(!urls.empty() && urls.back() == c.rest,
                               "the last address opened \"" + std::string(c.rest) + "\"", got);
         }},
        {"expect-clipboard", "expect-clipboard TEXT", "the clipboard holds TEXT (\\n stands for a line break)",
         [](const Call& c) {
             const std::string& text = c.r.engine_.app().clipboard_text();
             // The expected text is unescaped only for the comparison; the message shows it as the
             // script wrote it.
             c.r.expect_result(text == unescape(c.rest), "clipboard \"" + std::string(c.rest) + "\"", "\"" + text + "\"");
         }},
        {"expect-notice", "expect-notice TEXT", "the unsaved-progress notice contains TEXT",
         [](const Call& c) {
             const std::string notice = unsaved_progress_notice(c.r.engine_.prefs());
             // An empty TEXT is refused because find would match it at position 0 of any notice,
             // even an empty one.
             c.r.expect_result(!c.rest.empty() && notice.find(c.rest) != std::string::npos,
                               "a notice with \"" + std::string(c.rest) + "\"",
                               notice.empty() ? "no notice" : "\"" + notice + "\"");
         }},
        {"expect-scene", "expect-scene NAME", "scene NAME is up",
         [](const Call& c) {
             const std::string& now = c.r.engine_.scene_name();
             c.r.expect_result(now == c.rest, "scene \"" + std::string(c.rest) + "\"", "\"" + now + "\"");
         }},
        {"expect-log", "expect-log TEXT", "a line TEXT was logged since the last expect-log",
         [](const Call& c) {
             const auto& lines = c.r.log_.lines();
             // The whole line must equal TEXT; a part of it is not enough. min keeps the starting
             // point within the list should the log be shorter than it was at the last check.
             const bool found = std::find(lines.begin() + static_cast<std::ptrdiff_t>(std::min(c.r.log_cursor_, lines.size())),
                                          lines.end(), c.rest) != lines.end();
             // Moves to the end of the log whether or not the line was found, and past lines
             // logged after it. If A and then B were logged, expecting B and then A fails, as A is
             // already behind the cursor.
             c.r.log_cursor_ = lines.size();
             c.r.expect_result(found, "log line \"" + std::string(c.rest) + "\"", "no such line");
         }},
    };
    return table;
}

std::vector<ScriptRunner::CommandInfo> ScriptRunner::builtin_commands() {
    std::vector<CommandInfo> list;
    for (const Builtin& b : builtins()) list.push_back({b.name, b.usage, b.about});
    return list;
}

// Added commands follow the built-ins in the order they were added; their functions are left out.
std::vector<ScriptRunner::CommandInfo> ScriptRunner::commands() const {
    std::vector<CommandInfo> list = builtin_commands();
    for (const auto& [info, fn] : extra_commands_) list.push_back(info);
    return list;
}

std::string ScriptRunner::help_text(const std::vector<CommandInfo>& commands) {
    // The widest usage is measured first so that the descriptions line up. In the format string
    // the nested braces take width, the argument right after the usage.
    size_t width = 0;
    for (const auto& c : commands) width = std::max(width, c.usage.size());
    std::string text;
    for (const auto& c : commands) text += fmt::format("  {:<{}}  {}\n", c.usage, width, c.about);
    return text;
}

std::string ScriptRunner::key_names() const {
    std::string list;
    // Names supplied with keys take the place of the engine's own list, so the error text offers
    // those instead.
    if (keys.names.empty())
        for (std::string_view n : kKeyNames) list += (list.empty() ? "" : ", ") + std::string(n);
    else
        for (const std::string& n : keys.names) list += (list.empty() ? "" : ", ") + n;
    return list;
}

void ScriptRunner::key_command(const Call& c, KeyStep how) {
    const std::string name(trim(c.rest));
    auto set = [&](bool down) {
        // A supplied keys.set handles the name entirely, and the engine's input is not touched.
        // Either way false means the name is unknown.
        if (keys.set) return keys.set(name, down);
        const std::optional<Key> k = key_named(name);
        if (!k) return false;
        if (down)
            engine_.input().press(*k);
        else
            engine_.input().release(*k);
        return true;
    };
    // Tap and Hold both press here; only Release lets go. An unknown name is answered with the
    // usage and the accepted keys.
    if (!set(how != KeyStep::Release))
        throw ScriptError{"usage: " + std::string(c.usage) + " (KEY: " + key_names() + ")"};
    if (how == KeyStep::Tap) {
        // The frame between press and release is what lets the game see the key down; without it
        // both would happen before any frame ran.
        step();
        set(false);
    }
}

void ScriptRunner::run_command(std::string_view cmd, std::string_view rest) {
    // Built-ins get the text exactly as split, so echo keeps its spacing.
    for (const Builtin& b : builtins())
        if (cmd == b.name) return b.run(Call{*this, rest, b.usage});
    for (auto& [info, fn] : extra_commands_)
        if (cmd == info.name) {
            // An added command gets its text trimmed at both ends and reports failure by returning
            // a message; an empty string means success. The message becomes a ScriptError, so it
            // stops the script like a built-in's mistake.
            if (std::string err = fn(trim(rest)); !err.empty()) throw ScriptError{err};
            return;
        }
    throw ScriptError{"unknown command \"" + std::string(cmd) + "\" (hauler --script-help lists them)"};
}

}  // namespace engine
