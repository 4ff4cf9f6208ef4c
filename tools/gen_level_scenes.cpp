// Writes the level-play content: assets/scenes/Loading.json, assets/scenes/PlayArea.json, the
// templates the level scene spawns (Truck_1..Truck_4, MoneyCoinFountain) and the materials those
// files name (merged into assets/materials.json, leaving other entries alone).
//
//   gen_level_scenes [--root DIR] [--check]
//
// Run from the repository root (or pass --root). --check writes nothing and fails when a file
// would change. Output is deterministic: no clock, no random source, numbers rounded.
//
// The fifteen levels are described as compact step lists (straight, curve, causeway, bridge,
// checkpoint, hazard ...) in tools/level_design.cpp. The builder turns each into road boxes with
// edge strips, failure volumes, hazards and the checkpoint chain, checks that the road never runs
// over itself and that no water reaches another part of it, and then drives a simplified
// autopilot along the chain (pure pursuit of the active checkpoint with the real one's speed and
// grip rules) to prove that the route stays on the road, clear of hazards, water and rolling
// balls, and inside 60 % of the level's clock, before a file is written. A level that breaks a
// rule stops the tool with the level and the place; GEN_LEVEL_TRACE=<level> prints that level's
// simulated drive.
//
// Each job has a file of its own (tools/level_*.cpp): level_design (the descriptions),
// level_track (the builder), level_route (the proof), level_layout (building and placing all
// levels), level_actors and level_scenery (life and scenery), and the emitters that level_emit.h
// names.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/scene_names.h"
#include "level_build.h"
#include "level_emit.h"

using namespace level_gen;

int main(int argc, char** argv) {
    std::filesystem::path root;
    bool check = false;
    if (!sj::read_generator_args(argc, argv, "gen_level_scenes", root, check)) return 2;
    try {
        const auto levels = build_levels();
        std::vector<std::pair<std::filesystem::path, Json>> files;
        files.push_back({sj::scene_file(root, game::scenes::kLevel), play_area_scene(levels)});
        files.push_back({sj::scene_file(root, game::scenes::kLoading), loading_scene()});
        for (int i = 1; i <= kTruckCount; ++i)
            files.push_back({root / ("assets/templates/" + numbered("Truck", i, 1) + ".json"), truck_template(i)});
        files.push_back({root / "assets/templates/MoneyCoinFountain.json", coin_fountain_template()});
        for (auto& [name, json] : level_actors::templates())
            files.push_back({root / ("assets/templates/" + name + ".json"), json});
        files.push_back({root / "assets/materials.json", merged_materials(root / "assets/materials.json")});

        const int stale = sj::write_or_check(files, check, "gen_level_scenes");
        for (auto& lv : levels) {
            char clearance[32] = "-";
            if (lv.min_hazard_clearance < 1e8) std::snprintf(clearance, sizeof clearance, "%.1f m", lv.min_hazard_clearance);
            std::printf("level %2d: %5.0f m, %4.0f s simulated of %3.0f s, %2zu checkpoints%s, %2zu barrier blocks, %zu "
                        "balls, %zu failure volumes, road %4.1f m wide, edge margin %.1f m, hazard clearance %s: %s\n",
                        lv.number, lv.route_length, lv.route_seconds, level_seconds(lv.number),
                        lv.checkpoints.size(), lv.bay ? " + bay" : "", lv.barriers.size(), lv.balls.size(),
                        lv.fail.size(), lv.width, lv.min_edge_margin, clearance, lv.summary.c_str());
            std::printf("          %s\n", lv.actors.summary().c_str());
        }
        return stale ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_level_scenes: %s\n", e.what());
        return 1;
    }
}
