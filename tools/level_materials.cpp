// The materials the level scenes and templates name.
#include <fstream>
#include <stdexcept>

#include "level_emit.h"
#include "level_scenery.h"

namespace level_gen {

namespace {

// ---------------------------------------------------------------------------------------------
// Materials
// ---------------------------------------------------------------------------------------------

std::vector<std::pair<std::string, Rgba>> material_table() {
    return {
        {kMatRoad, {0.24, 0.24, 0.26, 1}},       {kMatRoadLine, {0.95, 0.95, 0.9, 1}},
        {kMatKerb, {0.78, 0.3, 0.28, 1}},        {kMatGrass, {0.32, 0.55, 0.25, 1}},
        {kMatWater, {0.15, 0.4, 0.75, 0.85}},    {kMatBridge, {0.55, 0.52, 0.47, 1}},
        {kMatBall, {0.8, 0.12, 0.1, 1}},
        {kMatParkBay, {0.2, 0.6, 1.0, 0.45}},    {kMatStartLine, {0.97, 0.97, 0.97, 1}},
        {kMatTrim, {0.14, 0.14, 0.15, 1}},
        {kMatGlass, {0.55, 0.72, 0.85, 0.8}},    {kMatArrow, {1.0, 0.85, 0.1, 0.9}},
        {kMatCoin, {1.0, 0.8, 0.15, 1}},         {kMatSkyDay, {0.55, 0.75, 0.95, 1}},
        {kMatSkyDusk, {0.92, 0.55, 0.38, 1}},    {"Paint_1", {0.8, 0.1, 0.1, 1}},
        {"Paint_2", {0.1, 0.32, 0.8, 1}},        {"Paint_3", {0.12, 0.6, 0.22, 1}},
        {"Paint_4", {0.95, 0.78, 0.1, 1}},       {"Paint_5", {0.95, 0.95, 0.95, 1}},
        {"Paint_6", {0.1, 0.1, 0.12, 1}},        {"Cargo_1", {0.45, 0.45, 0.42, 1}},
        {"Cargo_2", {0.85, 0.85, 0.8, 1}},       {"Cargo_3", {0.6, 0.42, 0.2, 1}},
        {"Cargo_4", {0.3, 0.35, 0.45, 1}},
    };
}

}  // namespace

// Adds the materials this tool needs to the library; entries already there (written by hand or by
// another generator) are left as they are, so that a colour tuned elsewhere survives a rerun.
Json merged_materials(const std::filesystem::path& file) {
    sj::Json doc = sj::Json::object();
    std::ifstream in(file);
    if (in) {
        try {
            doc = sj::Json::parse(in);
        } catch (const sj::Json::parse_error& e) {
            throw std::runtime_error(file.string() + " is not valid JSON: " + e.what());
        }
        if (!doc.is_object()) throw std::runtime_error(file.string() + " must hold one object of named materials");
    }
    // The textured surfaces first, so the plain colours below stay for the rest.
    for (auto& [name, m] : level_scenery::materials())
        if (!doc.contains(name)) doc[name] = m;
    for (auto& [name, m] : level_dressing::materials())
        if (!doc.contains(name)) doc[name] = m;
    for (auto& [name, c] : material_table())
        if (!doc.contains(name)) doc[name] = sj::material(c);
    for (auto& [name, c] : level_actors::materials())
        if (!doc.contains(name)) doc[name] = sj::material(c);
    return doc;
}

}  // namespace level_gen
