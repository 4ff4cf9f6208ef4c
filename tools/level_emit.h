#pragma once
// The level generator's emitters: a built level as scene objects (tools/level_track_objects.cpp),
// the sound manager, HUD and panels (tools/level_hud.cpp), the truck and coin templates
// (tools/level_trucks.cpp), the two scenes (tools/level_scenes.cpp) and the materials
// (tools/level_materials.cpp).
#include <filesystem>
#include <string>
#include <vector>

#include "level_model.h"

namespace level_gen {

inline V3 at(P2 p, double y) { return {p.x, y, p.z}; }

enum class Solid { None, Collider, Trigger };

// A box centred on its object: a collider (solid or trigger) and a visual of the same size.
Obj box(const std::string& name, V3 pos, V3 euler, V3 size, const std::string& material, Solid solid);

// The track: grass, road, water and chasms, bridge pillars, markings, reset points, and the
// level-mode group (hazards). Hidden in the file; Level_Manager shows the level being played.
Obj track_object(const Level& lv);
// The level's checkpoint set: CheckPoint_PLUS over its checkpoints in driving order (and the bay).
Obj checkpoint_set(const Level& lv);

// "SOUND": the Sound_Manager and its sources, first object of every scene.
Obj sound_object();
Obj hud();
std::vector<Obj> panels();

inline constexpr Rgba kWhite{1, 1, 1, 1};
inline constexpr Rgba kGold{1.0, 0.82, 0.2, 1};

// Truck_1 .. Truck_4, numbered as the shop numbers them.
inline constexpr int kTruckCount = 4;
Json truck_template(int number);
Json coin_fountain_template();

Json play_area_scene(const std::vector<Level>& levels);
Json loading_scene();

// The material library with this tool's entries added (entries already there are kept).
Json merged_materials(const std::filesystem::path& file);

}  // namespace level_gen
