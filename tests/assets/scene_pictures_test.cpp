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

}  // namespace
