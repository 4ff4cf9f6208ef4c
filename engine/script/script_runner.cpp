#include "engine/script/script_runner.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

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
// A bound that keeps the seconds well inside the clock's range (a century).
constexpr double kMaxClockAdvanceHours = 100.0 * 365.0 * 24.0;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// Splits off the first word; `rest` keeps everything after exactly one space.
std::string_view first_word(std::string_view s, std::string_view& rest) {
    auto sp = s.find(' ');
    if (sp == std::string_view::npos) {
        rest = {};
        return s;
    }
    rest = s.substr(sp + 1);
    return s.substr(0, sp);
}

// "\\n" in a script's text stands for a line break.
std::string unescape(std::string_view s) {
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

std::string show(const std::optional<ScriptValue>& v) {
    if (!v) return "(nothing)";
    if (auto* d = std::get_if<double>(&*v)) return fmt::format("{:.7g}", *d);
    return "\"" + std::get<std::string>(*v) + "\"";
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, MemorySink& log, float frame_dt)
    : engine_(engine), log_(log), dt_(frame_dt) {
    out = [](const std::string& s) {
        std::fputs(s.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    log_cursor_ = log_.lines().size();
}

void ScriptRunner::step() {
    if (frame_budget >= 0 && frames_stepped_++ >= frame_budget) throw ScriptError{"the run's frame budget is spent"};
    if (run_frame)
        run_frame();
    else
        engine_.frame(dt_);
}

void ScriptRunner::add_command(std::string name, CommandFn fn) {
    assert(std::none_of(extra_commands_.begin(), extra_commands_.end(), [&](auto& c) { return c.first == name; }) &&
           "add_command: this command exists already");
    extra_commands_.emplace_back(std::move(name), std::move(fn));
}

void ScriptRunner::run_frames(long n) {
    for (long i = 0; i < n && !engine_.app().quit_requested(); ++i) step();
}

long ScriptRunner::frames_for(double seconds) const {
    const double n = std::ceil(seconds / static_cast<double>(dt_) - 1e-9);
    return n > 0.0 ? static_cast<long>(std::min(n, run_frames_bounds.max)) : 0;
}

int ScriptRunner::run_file(const std::string& path) {
    std::error_code ec;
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
    file_ = file_name;
    line_ = 0;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        ++line_;
        std::string_view line = raw;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view probe = trim(line);
        if (probe.empty() || probe.front() == '#') continue;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        std::string_view rest;
        std::string_view cmd = first_word(line, rest);
        try {
            run_command(cmd, rest);
        } catch (const ScriptError& e) {
            out(fmt::format("{}:{}: script error: {}", file_, line_, e.message));
            out(fmt::format("{} passed, {} failed", passed_, failed_));
            return 2;
        }
        if (engine_.app().quit_requested()) break;
    }
    out(fmt::format("{} passed, {} failed", passed_, failed_));
    return failed_ ? 1 : 0;
}

void ScriptRunner::expect_result(bool ok, const std::string& expected, const std::string& got) {
    if (ok) {
        ++passed_;
        return;
    }
    ++failed_;
    out(fmt::format("{}:{}: expected {} got {}", file_, line_, expected, got));
}

Component& ScriptRunner::single_component(std::string_view type_name) {
    const TypeInfoBase* type = Registry::global().find(type_name);
    if (!type) throw ScriptError{"unknown component type \"" + std::string(type_name) + "\""};
    Component* found = nullptr;
    int count = 0;
    engine_.for_each_object([&](GameObject& o) {
        for (auto& c : o.components())
            if (!c->is_destroyed() && c->type_info() == type) {
                if (!found) found = c.get();
                ++count;
            }
    });
    if (count == 0) throw ScriptError{"no live " + std::string(type_name)};
    if (count > 1) throw ScriptError{"several live " + std::string(type_name) + "; name the object (OBJECT:TYPE.FIELD)"};
    return *found;
}

ScriptRunner::Target ScriptRunner::resolve_target(std::string_view target_text) {
    Target t;
    std::string_view object_path;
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
        const auto idx = bounded_whole(field_name.substr(br + 1, close - br - 1), index_bounds, err);
        if (!idx) throw ScriptError{"bad index in \"" + std::string(field_name) + "\": " + err};
        t.index = static_cast<int>(*idx);
        field_name = field_name.substr(0, br);
    }
    if (type_name == "Transform") {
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
    if (t.field->is_static && object_path.empty()) return t;
    if (!object_path.empty()) {
        GameObject* o = engine_.find_path(object_path);
        if (!o) throw ScriptError{"no object \"" + std::string(object_path) + "\" (or the name is not unique)"};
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
    std::string line;
    while (!text.empty()) {
        const auto open = text.find('{');
        const auto close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            line += text;
            break;
        }
        line += text.substr(0, open);
        const std::string_view name = text.substr(open + 1, close - open - 1);
        if (name.find('.') == std::string_view::npos) {
            line += std::to_string(engine_.prefs().get_int(name));
        } else {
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
    if (t.object) return transform_value(*t.object, t.transform_field);
    if (t.field->is_static && t.field->shared_value) return t.field->shared_value(engine_, t.index);
    return t.field->value(t.component, t.index);
}

// Objects carry their transform directly (it is not a component), so `Transform` is answered
// here: OBJECT:Transform.position | local_position | euler_angles | local_scale | active |
// active_in_hierarchy | height (the world y, a number).
std::optional<ScriptValue> ScriptRunner::transform_value(GameObject& o, std::string_view field) {
    auto vec = [](Vec3 v) { return ScriptValue(fmt::format("{} {} {}", v.x, v.y, v.z)); };
    auto& t = o.transform();
    if (field == "position") return vec(t.position());
    if (field == "local_position") return vec(t.local_position());
    if (field == "euler_angles") return vec(t.euler_angles());
    if (field == "local_scale") return vec(t.local_scale());
    if (field == "height") return ScriptValue(static_cast<double>(t.position().y));
    if (field == "active") return ScriptValue(o.active_self() ? 1.0 : 0.0);
    if (field == "active_in_hierarchy") return ScriptValue(o.active_in_hierarchy() ? 1.0 : 0.0);
    return std::nullopt;
}

void ScriptRunner::run_command(std::string_view cmd, std::string_view rest) {
    auto need = [&](bool ok, const char* usage) {
        if (!ok) throw ScriptError{std::string("usage: ") + usage};
    };
    // Every number is finite and range-checked before it is converted or counted down.
    auto bounded = [&](std::string_view s, NumberBounds bounds, const char* usage) {
        std::string err;
        const auto d = bounded_number(s, bounds, err);
        if (!d) throw ScriptError{std::string(usage) + ": " + err};
        return *d;
    };
    auto whole = [&](std::string_view s, NumberBounds bounds, const char* usage) {
        std::string err;
        const auto n = bounded_whole(s, bounds, err);
        if (!n) throw ScriptError{std::string(usage) + ": " + err};
        return *n;
    };
    auto number = [&](std::string_view s, const char* usage) {
        return bounded(s, {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()}, usage);
    };
    auto& prefs = engine_.prefs();

    if (cmd == "prefs-reset") {
        prefs.reset();
    } else if (cmd == "pref-int" || cmd == "pref-float") {
        std::string_view value;
        std::string_view key = first_word(rest, value);
        need(!key.empty() && !value.empty(), "pref-int KEY VALUE");
        if (cmd == "pref-int")
            prefs.set_int(key, static_cast<int32_t>(whole(value, int32_bounds, "pref-int KEY VALUE")));
        else
            prefs.set_float(key, static_cast<float>(bounded(value, float_bounds, "pref-float KEY VALUE")));
    } else if (cmd == "load") {
        need(!rest.empty(), "load SCENE");
        const uint64_t gen = engine_.scene_generation();
        engine_.load_scene(std::string(rest));
        long n = 0;
        while (engine_.scene_generation() == gen && n++ < kMaxLoadFrames) step();
        if (engine_.scene_generation() == gen) throw ScriptError{"scene \"" + std::string(rest) + "\" did not load"};
        step();  // the new scene's first runs
    } else if (cmd == "frames") {
        run_frames(static_cast<long>(whole(rest, run_frames_bounds, "frames N")));
    } else if (cmd == "seconds") {
        run_frames(frames_for(bounded(rest, run_seconds_bounds, "seconds S")));
    } else if (cmd == "time-scale") {
        engine_.set_time_scale(static_cast<float>(bounded(rest, time_scale_bounds, "time-scale X")));
    } else if (cmd == "press") {
        std::string_view arg_text;
        std::string_view handler = first_word(rest, arg_text);
        need(!handler.empty(), "press HANDLER [INT]");
        std::optional<int> arg;
        if (!trim(arg_text).empty()) arg = static_cast<int>(whole(arg_text, int32_bounds, "press HANDLER [INT]"));
        std::vector<Button*> buttons;
        engine_.ui().find_clickable(handler, arg, buttons);
        if (buttons.empty()) throw ScriptError{"no clickable button calls \"" + std::string(handler) + "\""};
        if (buttons.size() > 1)
            throw ScriptError{std::to_string(buttons.size()) + " clickable buttons call \"" + std::string(handler) + "\""};
        buttons.front()->click();
    } else if (cmd == "call") {
        std::string_view arg_text;
        std::string_view target_text = first_word(rest, arg_text);
        auto dot = target_text.find('.');
        need(dot != std::string_view::npos, "call TYPE.HANDLER [INT]");
        Component& c = single_component(target_text.substr(0, dot));
        const MethodInfo* m = c.type_info()->find_method(target_text.substr(dot + 1));
        if (!m) throw ScriptError{"unknown handler \"" + std::string(target_text) + "\""};
        const int arg =
            trim(arg_text).empty() ? 0 : static_cast<int>(whole(arg_text, int32_bounds, "call TYPE.HANDLER [INT]"));
        m->call(c, arg);
    } else if (cmd == "set") {
        std::string_view value;
        std::string_view target_text = first_word(rest, value);
        Target t = resolve_target(target_text);
        std::string err;
        if (t.object) {
            Vec3 v;
            if (!FieldTraits<Vec3>::parse(v, value, -1, engine_, err)) throw ScriptError{std::string(target_text) + ": " + err};
            if (t.transform_field == "position") t.object->transform().set_position(v);
            else if (t.transform_field == "local_position") t.object->transform().set_local_position(v);
            else if (t.transform_field == "euler_angles") t.object->transform().set_euler_angles(v);
            else if (t.transform_field == "local_scale") t.object->transform().set_local_scale(v);
            else throw ScriptError{std::string(target_text) + " cannot be set"};
            return;
        }
        if (!t.field->set(t.component, value, t.index, engine_, err)) throw ScriptError{std::string(target_text) + ": " + err};
    } else if (cmd == "teleport") {
        // teleport OBJECT TARGET: OBJECT takes TARGET's world position and rotation.
        std::string_view target_path;
        std::string_view object_path = first_word(rest, target_path);
        GameObject* o = engine_.find_path(object_path);
        GameObject* target = engine_.find_path(target_path);
        if (!o || !target) throw ScriptError{"teleport needs two objects (paths or unique names)"};
        o->transform().set_position_and_rotation(target->transform().position(), target->transform().rotation());
    } else if (cmd == "key" || cmd == "hold" || cmd == "release") {
        // key NAME taps a key for one frame; hold NAME keeps it down until release NAME.
        const std::optional<Key> k = key_named(rest);
        need(k.has_value(), "key|hold|release KEY (back, up, down, left, right, w, a, s, d, space, shift, k, b, c)");
        if (cmd == "release") {
            engine_.input().release(*k);
        } else {
            engine_.input().press(*k);
            if (cmd == "key") {
                step();
                engine_.input().release(*k);
            }
        }
    } else if (cmd == "autopilot") {
        need(rest == "on" || rest == "off", "autopilot on|off");
        if (!set_autopilot) throw ScriptError{"no autopilot in this build"};
        set_autopilot(rest == "on");
    } else if (cmd == "offline") {
        need(rest == "on" || rest == "off", "offline on|off");
        engine_.app().set_online(rest == "off");
    } else if (cmd == "focus") {
        need(rest == "lost" || rest == "regained", "focus lost|regained");
        engine_.set_focus(rest == "regained");
    } else if (cmd == "clock-advance") {
        const double hours = number(rest, "clock-advance HOURS");
        need(hours >= 0.0 && hours <= kMaxClockAdvanceHours, "clock-advance HOURS (0 or more)");
        engine_.clock().advance(std::llround(hours * kSecondsPerHour));
    } else if (cmd == "echo") {
        out(std::string(rest));
    } else if (cmd == "narrate") {
        out(narration(rest));
    } else if (cmd == "print") {
        Target t = resolve_target(rest);
        out(std::string(rest) + " = " + show(read_target(t)));
    } else if (cmd == "print-int") {
        out(std::string(rest) + " = " + std::to_string(prefs.get_int(rest)));
    } else if (cmd == "run-until-scene") {
        std::string_view secs;
        std::string_view name = first_word(rest, secs);
        long limit = frames_for(bounded(secs, run_seconds_bounds, "run-until-scene NAME SECONDS"));
        long n = 0;
        while (engine_.scene_name() != name && n++ < limit) step();
        if (engine_.scene_name() == name) step();
        expect_result(engine_.scene_name() == name, "scene \"" + std::string(name) + "\"",
                      "\"" + engine_.scene_name() + "\" after the time limit");
    } else if (cmd == "run-until") {
        // run-until TARGET VALUE SECONDS: steps until the target reads VALUE (a number).
        std::string_view tail;
        std::string_view target_text = first_word(rest, tail);
        std::string_view secs;
        std::string_view value = first_word(tail, secs);
        const double want = number(value, "run-until TARGET VALUE SECONDS");
        long limit = frames_for(bounded(secs, run_seconds_bounds, "run-until TARGET VALUE SECONDS"));
        auto reached = [&] {
            Target t = resolve_target(target_text);
            auto v = read_target(t);
            return v && std::holds_alternative<double>(*v) && std::get<double>(*v) == want;
        };
        long n = 0;
        while (!reached() && n++ < limit) step();
        expect_result(reached(), std::string(target_text) + " = " + std::string(value), "a different value after the time limit");
    } else if (cmd == "expect-int") {
        std::string_view value;
        std::string_view key = first_word(rest, value);
        const auto want = static_cast<int32_t>(whole(value, int32_bounds, "expect-int KEY VALUE"));
        const int32_t got = prefs.get_int(key);
        expect_result(got == want, std::string(key) + " = " + std::to_string(want), std::to_string(got));
    } else if (cmd == "expect-float") {
        std::string_view tail, tol;
        std::string_view key = first_word(rest, tail);
        std::string_view value = first_word(tail, tol);
        const double want = number(value, "expect-float KEY VALUE TOLERANCE");
        const double t = number(tol, "expect-float KEY VALUE TOLERANCE");
        const double got = prefs.get_float(key);
        expect_result(std::fabs(got - want) <= t, fmt::format("{} = {} (±{})", key, want, t), fmt::format("{}", got));
    } else if (cmd == "expect-range") {
        std::string_view tail, hi_text;
        std::string_view key = first_word(rest, tail);
        std::string_view lo_text = first_word(tail, hi_text);
        const double lo = number(lo_text, "expect-range KEY LO HI");
        const double hi = number(hi_text, "expect-range KEY LO HI");
        const int32_t got = prefs.get_int(key);
        expect_result(got >= lo && got <= hi, fmt::format("{} in [{}, {}]", key, lo, hi), std::to_string(got));
    } else if (cmd == "expect") {
        std::string_view value;
        std::string_view target_text = first_word(rest, value);
        auto got = read_target(resolve_target(target_text));
        bool ok = false;
        std::string expected = std::string(target_text) + " = \"" + std::string(value) + "\"";
        if (got && std::holds_alternative<double>(*got)) {
            double want;
            if (value == "true") want = 1;
            else if (value == "false") want = 0;
            else if (!parse_number(value, want) || !std::isfinite(want)) throw ScriptError{std::string(target_text) + " is a number; got \"" + std::string(value) + "\""};
            ok = std::get<double>(*got) == want;
            expected = std::string(target_text) + " = " + std::string(value);
        } else if (got) {
            ok = std::get<std::string>(*got) == value;
        }
        expect_result(ok, expected, show(got));
    } else if (cmd == "expect-near") {
        std::string_view tail, tol;
        std::string_view target_text = first_word(rest, tail);
        std::string_view value = first_word(tail, tol);
        const double want = number(value, "expect-near TARGET VALUE TOLERANCE");
        const double t = number(tol, "expect-near TARGET VALUE TOLERANCE");
        auto got = read_target(resolve_target(target_text));
        const bool ok = got && std::holds_alternative<double>(*got) && std::fabs(std::get<double>(*got) - want) <= t;
        expect_result(ok, fmt::format("{} = {} (±{})", target_text, want, t), show(got));
    } else if (cmd == "expect-url") {
        // Headless the URL opener records what it would open.
        const auto& urls = engine_.app().opened_urls();
        const std::string got = urls.empty() ? "nothing opened" : "\"" + urls.back() + "\"";
        expect_result(!urls.empty() && urls.back() == rest, "the last address opened \"" + std::string(rest) + "\"", got);
    } else if (cmd == "expect-clipboard") {
        const std::string& text = engine_.app().clipboard_text();
        expect_result(text == unescape(rest), "clipboard \"" + std::string(rest) + "\"", "\"" + text + "\"");
    } else if (cmd == "expect-notice") {
        // The lasting notice the window shows when progress cannot be saved.
        const std::string notice = unsaved_progress_notice(prefs);
        expect_result(!rest.empty() && notice.find(rest) != std::string::npos, "a notice with \"" + std::string(rest) + "\"",
                      notice.empty() ? "no notice" : "\"" + notice + "\"");
    } else if (cmd == "expect-scene") {
        expect_result(engine_.scene_name() == rest, "scene \"" + std::string(rest) + "\"", "\"" + engine_.scene_name() + "\"");
    } else if (cmd == "expect-log") {
        const auto& lines = log_.lines();
        bool found = false;
        for (size_t i = log_cursor_; i < lines.size(); ++i)
            if (lines[i] == rest) {
                found = true;
                break;
            }
        log_cursor_ = lines.size();
        expect_result(found, "log line \"" + std::string(rest) + "\"", "no such line");
    } else {
        for (auto& [name, fn] : extra_commands_)
            if (name == cmd) {
                if (std::string err = fn(trim(rest)); !err.empty()) throw ScriptError{err};
                return;
            }
        throw ScriptError{"unknown command \"" + std::string(cmd) + "\""};
    }
}

}  // namespace engine
