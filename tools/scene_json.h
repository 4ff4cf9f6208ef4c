#pragma once
// Helpers for content generators that write scene, template and material files (the formats
// read by engine/scene: object_builder.h for object keys, field_traits.h for value forms,
// binding.h for button bindings, template.h for templates).
//
// Everything is built in memory as ordered JSON (keys keep the order they were added in, so a
// generator's output is stable and diffs stay readable) and written with write_json_file, which
// only touches the file when its content changes.
//
//   namespace sj = scene_json;
//   sj::Obj hud = sj::canvas_object("HUD", 0);
//   hud.child(sj::text("Time_TXT", sj::Rect::top_left(20, 20, 300, 50), "TIME - 00:00", 32));
//   hud.child(sj::button("BT_Pause", sj::Rect::top_right(20, 20, 90, 90), "II",
//                        {sj::call("PlayArea Controller", "PlayArea.BT_Pause")}));
//   sj::Scene scene;
//   scene.add(hud);
//   sj::write_json_file("assets/scenes/Example.json", scene.json());
//
// Conventions shared with the engine:
// - World units are metres; +Y up, +Z forward, +X right; rotations are Euler degrees
//   (pitch, yaw, roll) with positive yaw turning +Z toward +X (engine/math/math.h).
// - Object references are paths of names from the scene root ("HUD/Time_TXT"); inside a
//   template from the template's root ("" is the root itself).
// - UI rectangles are in screen pixels, y down (see Rect).
// - Keys starting with "_" are comments the loader skips; Obj::comment writes one.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace scene_json {

using Json = nlohmann::ordered_json;

struct V3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }

struct Rgba {
    double r = 1.0, g = 1.0, b = 1.0, a = 1.0;
};

// Numbers are rounded to 4 decimals (0.1 mm for positions) so that the output does not depend on
// the last bits of a trigonometric function, and -0 is written as 0.
inline double tidy(double v) {
    double r = std::round(v * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r;
}
inline Json vec(V3 v) { return Json::array({tidy(v.x), tidy(v.y), tidy(v.z)}); }
inline Json vec(double x, double y, double z) { return vec(V3{x, y, z}); }
inline Json vec2(double x, double y) { return Json::array({tidy(x), tidy(y)}); }
inline Json color(Rgba c) { return Json::array({tidy(c.r), tidy(c.g), tidy(c.b), tidy(c.a)}); }

// ---- components ----

// One component entry: {"type": T, field: value, ...}. Field names are the registry's, letter
// for letter (each class's describe()).
class Comp {
public:
    explicit Comp(std::string type) { j_["type"] = std::move(type); }
    Comp& set(const std::string& field, Json value) {
        j_[field] = std::move(value);
        return *this;
    }
    Comp& enabled(bool on) { return set("enabled", on); }
    Comp& comment(const std::string& text) { return set("_comment", text); }
    const Json& json() const { return j_; }

private:
    Json j_;
};

// ---- objects ----

// One object description; children and components keep the order they were added in, which is
// the engine's lifecycle order (scene-file order, depth first, components as listed).
class Obj {
public:
    explicit Obj(std::string name) : name_(std::move(name)) {}
    // An instance of a template; `name` (if given) renames the copy, other keys override it.
    static Obj of_template(const std::string& template_name, std::string name = "") {
        Obj o(std::move(name));
        o.template_ = template_name;
        return o;
    }

    Obj& tag(std::string t) {
        tag_ = std::move(t);
        return *this;
    }
    Obj& active(bool a) {
        active_ = a;
        has_active_ = true;
        return *this;
    }
    Obj& pos(V3 p) {
        pos_ = p;
        has_pos_ = true;
        return *this;
    }
    Obj& pos(double x, double y, double z) { return pos(V3{x, y, z}); }
    Obj& rot(V3 euler_deg) {
        rot_ = euler_deg;
        has_rot_ = true;
        return *this;
    }
    Obj& rot(double pitch, double yaw, double roll) { return rot(V3{pitch, yaw, roll}); }
    Obj& scale(V3 s) {
        scale_ = s;
        has_scale_ = true;
        return *this;
    }
    Obj& scale(double x, double y, double z) { return scale(V3{x, y, z}); }
    Obj& comment(std::string text) {
        comment_ = std::move(text);
        return *this;
    }
    Obj& add(const Comp& c) {
        components_.push_back(c.json());
        return *this;
    }
    Obj& child(const Obj& o) {
        children_.push_back(o.json());
        return *this;
    }
    Obj& children(const std::vector<Obj>& list) {
        for (const auto& o : list) child(o);
        return *this;
    }
    const std::string& name() const { return name_; }
    size_t child_count() const { return children_.size(); }

    Json json() const {
        Json j;
        if (!comment_.empty()) j["_comment"] = comment_;
        if (!name_.empty()) j["name"] = name_;
        if (!template_.empty()) j["template"] = template_;
        if (!tag_.empty()) j["tag"] = tag_;
        if (has_active_) j["active"] = active_;
        if (has_pos_) j["position"] = vec(pos_);
        if (has_rot_) j["rotation"] = vec(rot_);
        if (has_scale_) j["scale"] = vec(scale_);
        if (!components_.empty()) j["components"] = components_;
        if (!children_.empty()) j["children"] = children_;
        return j;
    }

private:
    std::string name_;
    std::string template_;
    std::string tag_;
    std::string comment_;
    bool active_ = true, has_active_ = false;
    V3 pos_{}, rot_{}, scale_{1, 1, 1};
    bool has_pos_ = false, has_rot_ = false, has_scale_ = false;
    Json components_ = Json::array();
    Json children_ = Json::array();
};

// A scene file: {"_comment": ..., "sky": material, "objects": [...]}.
class Scene {
public:
    Scene& comment(std::string text) {
        comment_ = std::move(text);
        return *this;
    }
    Scene& sky(std::string material) {
        sky_ = std::move(material);
        return *this;
    }
    Scene& add(const Obj& o) {
        objects_.push_back(o.json());
        return *this;
    }
    Json json() const {
        Json j;
        if (!comment_.empty()) j["_comment"] = comment_;
        if (!sky_.empty()) j["sky"] = sky_;
        j["objects"] = objects_;
        return j;
    }

private:
    std::string comment_;
    std::string sky_;
    Json objects_ = Json::array();
};

// A path of names from a root, joined with '/'.
inline std::string path(std::initializer_list<std::string> parts) {
    std::string p;
    for (const auto& s : parts) {
        if (s.empty()) continue;
        if (!p.empty()) p += '/';
        p += s;
    }
    return p;
}

// ---- button bindings (engine/scene/binding.h) ----

// Calls TYPE.HANDLER on the component of that type on `target`.
inline Json call(const std::string& target, const std::string& type_dot_handler) {
    return Json{{"target", target}, {"call", type_dot_handler}};
}
inline Json call(const std::string& target, const std::string& type_dot_handler, int arg) {
    return Json{{"target", target}, {"call", type_dot_handler}, {"arg", arg}};
}
inline Json set_active(const std::string& target, bool value) {
    return Json{{"target", target}, {"set_active", value}};
}
inline Json set_enabled(const std::string& target, const std::string& type, bool value) {
    return Json{{"target", target}, {"enable", type}, {"value", value}};
}

// ---- physics (engine/physics: rigid_body.h, collider.h) ----

// A body for the object and the colliders of its children; kinematic bodies follow their
// transform. `never_sleep` for bodies that nothing but the step itself wakes.
inline Comp rigid_body(double mass, bool kinematic = false, bool never_sleep = false) {
    Comp c("RigidBody");
    c.set("mass", mass).set("is_kinematic", kinematic);
    if (never_sleep) c.set("never_sleep", true);
    return c;
}
// Full edge lengths, in the object's local frame; a trigger reports entries and never pushes.
// Without a RigidBody on the object or above it the collider is static.
// The engine's defaults (centre at the origin, solid) are left out of the file.
inline Comp box_collider(V3 size, V3 center = {}, bool trigger = false) {
    Comp c("BoxCollider");
    if (center.x != 0 || center.y != 0 || center.z != 0) c.set("center", vec(center));
    c.set("size", vec(size));
    if (trigger) c.set("is_trigger", true);
    return c;
}
inline Comp sphere_collider(double radius, V3 center = {}, bool trigger = false) {
    Comp c("SphereCollider");
    if (center.x != 0 || center.y != 0 || center.z != 0) c.set("center", vec(center));
    c.set("radius", radius);
    if (trigger) c.set("is_trigger", true);
    return c;
}

// ---- rendering (engine/render: mesh_renderer.h, camera.h, material.h) ----

// A built-in mesh ("box", "sphere", "cylinder", "capsule", "plane", "quad"), `size` times the
// unit shape, centred on its object, with one material name per slot (slot 0 first).
inline Comp mesh_renderer(const std::string& mesh, V3 size, std::vector<std::string> materials) {
    Json list = Json::array();
    for (const auto& m : materials) list.push_back(m);
    return Comp("MeshRenderer").set("mesh", mesh).set("size", vec(size)).set("materials", list);
}
inline Comp camera(double fov = 60, double near_clip = 0.3, double far_clip = 1000, bool is_main = true) {
    return Comp("Camera").set("fov", fov).set("near", near_clip).set("far", far_clip).set("is_main", is_main);
}

// A materials.json entry: {"color": [r, g, b, a], "texture": name}; keys starting with "_" are
// comments.
inline Json material(Rgba c, const std::string& texture = "") {
    Json m;
    m["color"] = color(c);
    if (!texture.empty()) m["texture"] = texture;
    return m;
}

// A textured entry: `uv_scale` metres per repeat in world space, 0 for the mesh's own coordinates
// (a face takes the whole picture); `normal_map` may be null.
inline Json textured_material(Rgba c, const std::string& texture, const char* normal_map, double uv_scale) {
    Json m = material(c, texture);
    if (normal_map) m["normal_map"] = normal_map;
    m["uv_scale"] = uv_scale;
    return m;
}

// ---- audio (engine/audio: audio_source.h) ----

struct SourceSettings {
    std::string clip;               // file name under assets/audio without ".wav"; "" for none
    double volume = 1.0;
    bool loop = false;
    bool play_on_awake = false;     // starts by itself when first enabled
    bool follows_listener = true;   // heard at volume x the listener's master volume
};
inline Comp audio_source(const SourceSettings& s) {
    return Comp("AudioSource")
        .set("clip", s.clip)
        .set("volume", s.volume)
        .set("loop", s.loop)
        .set("play_on_awake", s.play_on_awake)
        .set("follows_listener", s.follows_listener);
}

// ---- UI (engine/ui: rect_transform.h, canvas.h, text.h, image.h, button.h) ----

// A rectangle in screen pixels (origin top left, y down; the UI's default screen is 1032 x 600):
// anchors are fractions of the parent's rectangle, offsets the distances of the element's
// top-left and bottom-right corners from their anchors.
struct Rect {
    double anchor_min_x = 0, anchor_min_y = 0, anchor_max_x = 0, anchor_max_y = 0;
    double offset_min_x = 0, offset_min_y = 0, offset_max_x = 0, offset_max_y = 0;

    // Fills the parent, inset by `margin` pixels on every side.
    static Rect fill(double margin = 0) { return {0, 0, 1, 1, margin, margin, -margin, -margin}; }
    // A w x h box centred on the parent's fractional point (fx, fy), moved by (dx, dy).
    static Rect at(double fx, double fy, double w, double h, double dx = 0, double dy = 0) {
        return {fx, fy, fx, fy, dx - w / 2, dy - h / 2, dx + w / 2, dy + h / 2};
    }
    // Boxes a fixed distance (x, y) in from one corner of the parent.
    static Rect top_left(double x, double y, double w, double h) { return {0, 0, 0, 0, x, y, x + w, y + h}; }
    static Rect top_right(double x, double y, double w, double h) { return {1, 0, 1, 0, -x - w, y, -x, y + h}; }
    static Rect bottom_left(double x, double y, double w, double h) { return {0, 1, 0, 1, x, -y - h, x + w, -y}; }
    static Rect bottom_right(double x, double y, double w, double h) { return {1, 1, 1, 1, -x - w, -y - h, -x, -y}; }
};

inline Comp canvas(int sort_order = 0) { return Comp("Canvas").set("sort_order", sort_order); }
inline Comp rect_transform(const Rect& r) {
    return Comp("RectTransform")
        .set("anchor_min", vec2(r.anchor_min_x, r.anchor_min_y))
        .set("anchor_max", vec2(r.anchor_max_x, r.anchor_max_y))
        .set("offset_min", vec2(r.offset_min_x, r.offset_min_y))
        .set("offset_max", vec2(r.offset_max_x, r.offset_max_y));
}
// `alignment`: upper_left .. lower_right (engine/ui/text.h); labels let the pointer through.
inline Comp text_comp(const std::string& content, double font_size, Rgba c = {}, const std::string& alignment = "middle_center") {
    return Comp("Text").set("text", content).set("font_size", font_size).set("color", color(c)).set("alignment", alignment);
}
// A sprite by name ("" draws a plain rectangle) tinted by `c`; `fill` is the drawn fraction,
// left to right. `blocks_pointer` false lets clicks through to what lies below.
inline Comp image_comp(Rgba c, const std::string& sprite = "", double fill = 1.0, bool blocks_pointer = true) {
    Comp img("Image");
    img.set("color", color(c));
    if (!sprite.empty()) img.set("sprite", sprite);
    if (fill != 1.0) img.set("fill_amount", fill);
    if (!blocks_pointer) img.set("raycast_target", false);
    return img;
}

// A root canvas object: it fills the screen and is drawn in ascending `sort_order`.
inline Obj canvas_object(const std::string& name, int sort_order, bool shown = true) {
    Obj o(name);
    o.add(canvas(sort_order)).add(rect_transform(Rect::fill()));
    if (!shown) o.active(false);
    return o;
}
// A plain coloured rectangle (a panel background, a dialog backdrop, a bar). A panel stops the
// pointer, so the buttons behind a dialog cannot be clicked through it.
inline Obj panel(const std::string& name, const Rect& r, Rgba c, const std::string& sprite = "") {
    Obj o(name);
    o.add(rect_transform(r)).add(image_comp(c, sprite));
    return o;
}
// A picture that lets the pointer through (decoration, icons, bars).
inline Obj image(const std::string& name, const Rect& r, Rgba c, const std::string& sprite = "", double fill = 1.0) {
    Obj o(name);
    o.add(rect_transform(r)).add(image_comp(c, sprite, fill, false));
    return o;
}
inline Obj text(const std::string& name, const Rect& r, const std::string& content, double font_size, Rgba c = {},
                const std::string& alignment = "middle_center") {
    Obj o(name);
    o.add(rect_transform(r)).add(text_comp(content, font_size, c, alignment));
    return o;
}
// The interface art (assets/ui, tools/gen_ui_art.cpp) that buttons and panels are drawn with; both
// frames are white and take the colour of their image.
constexpr const char* kButtonSprite = "button";
constexpr const char* kPanelSprite = "panel";

// A button: a coloured background, a centred white caption (child "Label") and the bindings a
// click runs in order (call, set_active, set_enabled).
inline Obj button(const std::string& name, const Rect& r, const std::string& caption, std::vector<Json> on_click,
                  Rgba background = {0.15, 0.45, 0.85, 1}, double font_size = 26) {
    Json clicks = Json::array();
    for (auto& b : on_click) clicks.push_back(std::move(b));
    Obj o(name);
    o.add(rect_transform(r)).add(image_comp(background, kButtonSprite)).add(Comp("Button").set("on_click", clicks));
    if (!caption.empty()) o.child(text("Label", Rect::fill(4), caption, font_size, {1, 1, 1, 1}));
    return o;
}

// ---- files ----

// The file text for `j`: two-space indentation, one key per line, and arrays of plain values
// ([x, y, z], colours, short name lists) kept on one line, so that a scene of thousands of objects
// stays small and each object reads at a glance. Ends with a newline.
namespace detail {
inline bool is_flat(const Json& a) {
    if (!a.is_array()) return false;
    for (const auto& e : a)
        if (e.is_structured()) return false;
    return true;
}
// An object of plain values and flat arrays (a component entry, a binding).
inline bool is_flat_object(const Json& o) {
    if (!o.is_object()) return false;
    for (const auto& e : o)
        if (e.is_object() || (e.is_array() && !is_flat(e))) return false;
    return true;
}
inline std::string one_line(const Json& j) {
    if (j.is_array()) {
        std::string line = "[";
        for (size_t i = 0; i < j.size(); ++i) line += (i ? ", " : "") + one_line(j[i]);
        return line + "]";
    }
    if (j.is_object()) {
        std::string line = "{";
        size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i)
            line += (i ? ", " : "") + Json(it.key()).dump() + ": " + one_line(it.value());
        return line + "}";
    }
    return j.dump();
}
inline void format(const Json& j, int indent, std::string& out) {
    constexpr size_t kFlatWidth = 110;  // a flat array or object longer than this is spread out
    const std::string pad(static_cast<size_t>(indent) + 2, ' '), close(static_cast<size_t>(indent), ' ');
    if ((is_flat(j) || is_flat_object(j)) && !j.empty()) {
        const std::string line = one_line(j);
        if (line.size() + static_cast<size_t>(indent) <= kFlatWidth) {
            out += line;
            return;
        }
    }
    if (j.is_object()) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            out += pad + Json(it.key()).dump() + ": ";
            format(it.value(), indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += close + "}";
    } else if (j.is_array()) {
        if (j.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            out += pad;
            format(j[i], indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += close + "]";
    } else {
        out += j.dump();
    }
}
}  // namespace detail

inline std::string to_text(const Json& j) {
    std::string out;
    detail::format(j, 0, out);
    out += "\n";
    return out;
}

// Writes to_text(j); creates missing folders; leaves an unchanged file untouched (so that
// timestamps and build steps do not churn) and returns whether it wrote. Throws on failure.
inline bool write_json_file(const std::filesystem::path& file, const Json& j) {
    const std::string content = to_text(j);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            if (ss.str() == content) return false;
        }
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    out << content;
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return true;
}

// The materials file `file` (an object of named materials; missing: empty) with `own` entries
// written in, replacing entries of the same name; other tools' entries stay as they are.
inline Json merged_materials(const std::filesystem::path& file, const std::vector<std::pair<std::string, Rgba>>& own) {
    Json doc = Json::object();
    std::ifstream in(file);
    if (in) {
        try {
            doc = Json::parse(in);
        } catch (const Json::parse_error& e) {
            throw std::runtime_error(file.string() + " is not valid JSON: " + e.what());
        }
        if (!doc.is_object()) throw std::runtime_error(file.string() + " must hold one object of named materials");
    }
    for (const auto& [name, c] : own) doc[name] = material(c);
    return doc;
}

// The command line every generator takes: [--root DIR] [--check]. False (with the usage or the
// missing folder printed) when the tool cannot run.
inline bool read_generator_args(int argc, char** argv, const char* tool, std::filesystem::path& root, bool& check) {
    root = ".";
    check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (a == "--check") {
            check = true;
        } else {
            std::fprintf(stderr, "usage: %s [--root DIR] [--check]\n", tool);
            return false;
        }
    }
    if (!std::filesystem::is_directory(root / "assets")) {
        std::fprintf(stderr, "%s: no assets folder under %s (run from the repository root)\n", tool, root.string().c_str());
        return false;
    }
    return true;
}

// Where the scene the game loads as `name` is written.
inline std::filesystem::path scene_file(const std::filesystem::path& root, std::string_view name) {
    return root / "assets/scenes" / (std::string(name) + ".json");
}

// Writes each generated file whose content changed or, with `check`, writes nothing and names each
// file that differs from what the generator makes now. Returns the number of such stale files.
inline int write_or_check(const std::vector<std::pair<std::filesystem::path, Json>>& files, bool check,
                          const char* tool) {
    int stale = 0;
    for (const auto& [path, json] : files) {
        if (check) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream ss;
            if (in) ss << in.rdbuf();
            if (ss.str() != to_text(json)) {
                std::fprintf(stderr, "%s: %s is out of date\n", tool, path.string().c_str());
                ++stale;
            }
        } else if (write_json_file(path, json)) {
            std::printf("wrote %s\n", path.string().c_str());
        }
    }
    return stale;
}

}  // namespace scene_json
