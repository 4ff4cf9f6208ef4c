// Every picture and model that the committed scenes and templates name is a file under assets/:
// a name without its file draws as a plain rectangle (or a bare primitive) and only a log line
// says so, which no other test reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = fs::path(HAULER_SOURCE_DIR) / "assets";

// Component fields that hold a name of interface art (assets/ui/NAME.png) or of a model
// (assets/models/NAME.glb). An empty list of fields means every string field but the ones in
// `except` (a component that is little more than a table of pictures).
struct NamedFiles {
    const char* type;
    std::vector<std::string> fields;
    const char* folder;
    const char* extension;
    std::vector<std::string> except = {};
};
const NamedFiles kNamers[] = {
    {"Image", {"sprite"}, "ui", ".png"},
    {"RawImage", {"texture"}, "ui", ".png"},
    {"MissionList", {"Pictures"}, "ui", ".png"},
    {"CAR_UPGRADE", {"Control_IMG"}, "ui", ".png"},
    {"TypingScene", {}, "ui", ".png", {"MissionIMG"}},
    {"MeshRenderer", {"model"}, "models", ".glb"},
};

json read(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

void names_in(const json& value, std::vector<std::string>& out) {
    if (value.is_string() && !value.get<std::string>().empty()) out.push_back(value.get<std::string>());
    if (value.is_array())
        for (const auto& v : value) names_in(v, out);
}

struct Missing {
    std::set<std::string> files;
    int named = 0;
};

void walk(const json& object, const std::string& where, Missing& missing) {
    if (!object.is_object()) return;
    const std::string path = where + "/" + object.value("name", std::string("?"));
    for (const auto& c : object.value("components", json::array())) {
        const std::string type = c.value("type", "");
        for (const auto& namer : kNamers) {
            if (type != namer.type) continue;
            std::vector<std::string> names;
            for (const auto& [key, value] : c.items()) {
                const bool wanted = namer.fields.empty()
                                        ? key != "type" && std::find(namer.except.begin(), namer.except.end(), key) == namer.except.end()
                                        : std::find(namer.fields.begin(), namer.fields.end(), key) != namer.fields.end();
                if (wanted) names_in(value, names);
            }
            for (const auto& n : names) {
                ++missing.named;
                const fs::path file = kAssets / namer.folder / (n + namer.extension);
                if (!fs::exists(file)) missing.files.insert(fs::relative(file, kAssets).string() + " (" + path + " " + type + ")");
            }
        }
    }
    for (const auto& child : object.value("children", json::array())) walk(child, path, missing);
}

TEST(ScenePictures, EveryPictureAndModelAScenesNamesIsThere) {
    Missing missing;
    int files = 0;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : fs::directory_iterator(kAssets / folder)) {
            if (entry.path().extension() != ".json") continue;
            ++files;
            const json doc = read(entry.path());
            const std::string name = std::string(folder) + "/" + entry.path().filename().string();
            if (doc.contains("objects"))
                for (const auto& o : doc["objects"]) walk(o, name, missing);
            else
                walk(doc, name, missing);  // a template is one object
        }
    EXPECT_GE(files, 8);
    EXPECT_GT(missing.named, 20) << "the walk found the names it looks for";
    for (const auto& m : missing.files) ADD_FAILURE() << "missing " << m;
}

TEST(ScenePictures, EveryTextureTheMaterialsNameIsThere) {
    const json materials = read(kAssets / "materials.json");
    int named = 0;
    for (const auto& [name, m] : materials.items()) {
        if (!m.is_object()) continue;
        for (const char* key : {"texture", "normal_map"}) {
            const std::string t = m.value(key, "");
            if (t.empty()) continue;
            ++named;
            EXPECT_TRUE(fs::exists(kAssets / "textures" / (t + ".png"))) << name << " names " << key << " \"" << t << "\"";
        }
    }
    EXPECT_GT(named, 0);
}

// Every scene and template under assets/, each with the name it is reported by.
std::vector<std::pair<std::string, json>> scene_documents() {
    std::vector<std::pair<std::string, json>> out;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : fs::directory_iterator(kAssets / folder))
            if (entry.path().extension() == ".json")
                out.emplace_back(std::string(folder) + "/" + entry.path().filename().string(), read(entry.path()));
    return out;
}

template <class Visit>
void each_object(const json& object, const std::string& where, const Visit& visit) {
    if (!object.is_object()) return;
    const std::string path = where + "/" + object.value("name", std::string("?"));
    visit(object, path);
    for (const auto& child : object.value("children", json::array())) each_object(child, path, visit);
}

template <class Visit>
void each_object_in(const json& doc, const std::string& where, const Visit& visit) {
    if (doc.contains("objects"))
        for (const auto& o : doc["objects"]) each_object(o, where, visit);
    else
        each_object(doc, where, visit);  // a template is one object
}

// A material name the library lacks draws in the default colour, again with only a log line.
TEST(ScenePictures, EveryMaterialARendererNamesIsInTheLibrary) {
    const json materials = read(kAssets / "materials.json");
    int named = 0;
    std::set<std::string> missing;
    for (const auto& [file, doc] : scene_documents())
        each_object_in(doc, file, [&](const json& o, const std::string& path) {
            for (const auto& c : o.value("components", json::array())) {
                if (c.value("type", "") != "MeshRenderer") continue;
                for (const auto& m : c.value("materials", json::array())) {
                    if (!m.is_string() || m.get<std::string>().empty()) continue;
                    ++named;
                    if (!materials.contains(m.get<std::string>())) missing.insert(m.get<std::string>() + " (" + path + ")");
                }
            }
        });
    EXPECT_GT(named, 100);
    for (const auto& m : missing) ADD_FAILURE() << "no material " << m;
}

// What the truck can hit on the track is what the player sees: an object that draws boxes and has
// a solid box collider draws one box of the collider's size at its place. The fields beside the
// road (ACTORS) are left out: their rails stand in walls taller than the fence on purpose, so
// that the animals inside cannot climb out.
TEST(ScenePictures, SolidBoxesAreDrawnAtTheirColliderSize) {
    int solid = 0;
    for (const auto& [file, doc] : scene_documents())
        each_object_in(doc, file, [&](const json& o, const std::string& path) {
            if (path.find("/ACTORS/") != std::string::npos) return;
            json collider;
            std::vector<json> boxes;
            for (const auto& c : o.value("components", json::array())) {
                const std::string type = c.value("type", "");
                if (type == "BoxCollider" && !c.value("is_trigger", false)) collider = c;
                if (type == "MeshRenderer" && c.value("mesh", "box") == "box" && !c.contains("model"))
                    boxes.push_back(c.value("size", json::array({1, 1, 1})));
            }
            if (collider.is_null() || boxes.empty()) return;
            ++solid;
            const json centre = collider.value("center", json::array({0, 0, 0}));
            EXPECT_EQ(centre, json::array({0, 0, 0})) << path << ": collider off the drawn box's centre";
            const json size = collider.value("size", json::array({1, 1, 1}));
            EXPECT_NE(std::find(boxes.begin(), boxes.end(), size), boxes.end())
                << path << ": collider " << size.dump() << " matches no drawn box";
        });
    EXPECT_GT(solid, 50);
}

}  // namespace
