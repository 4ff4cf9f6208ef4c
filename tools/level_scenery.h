#pragma once
// Scenery around a level's route: the terrain to the horizon, trees, bushes, rocks, houses and
// sheds off the road, lamp posts, road signs and fences beside it, dashed centre lines on the
// road and railings along bridge decks. Everything is drawn only (no colliders: nothing stands
// where the truck drives, so the level's physics is that of the bare track). Placement is
// deterministic: a level's number seeds it.
#include <string>
#include <vector>

#include "scene_json.h"

namespace level_scenery {

// A rectangle on the ground, turned by `heading` (yaw degrees, 0 = +Z) about its centre.
struct Area {
    double x = 0, z = 0, heading = 0, width = 0, length = 0;
};

struct RoadStrip {
    Area area;          // the road surface, without its kerbs
    double y0 = 0, y1 = 0;  // surface height at its back and front end
    bool deck = false;  // a bridge deck over water or a drop
};

struct Layout {
    int number = 0;
    double min_x = 0, max_x = 0, min_z = 0, max_z = 0;  // the level's grass, in the level's frame
    double kerb_width = 0;
    std::vector<RoadStrip> road;
    std::vector<Area> keep_clear;  // failure volumes, hazards, ramps: nothing is placed on them
};

// The "Scenery" child of a level's track object (in the level's frame).
scene_json::Obj scenery_object(const Layout& layout);

// A steel gantry over the road (the start and finish arches): lattice posts `half_span` either
// side of the centre and a truss with a lettered board across. Drawn only.
void add_gantry(scene_json::Obj& arch, double half_span, const char* board_material);

// Materials the scenery and the textured track use, as materials.json entries.
std::vector<std::pair<std::string, scene_json::Json>> materials();

}  // namespace level_scenery
