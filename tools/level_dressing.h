#pragma once
// The track's furniture, for gen_level_scenes: checkpoint gates (posts and a lettered banner),
// the finish (a chequered line and an arch with its board), the banks and beds round water, and
// the faces of the blocks that stand on the road. All of it is drawn only: the colliders of the
// blocks and the triggers stay the track builder's, at the sizes drawn here.
//
// Geometry is the generator's: x right, z forward, y up, metres; every object is built in the
// local frame of the object it is added to.
#include <string>
#include <utility>
#include <vector>

#include "scene_json.h"

namespace level_dressing {

// What a block on the road is painted as.
enum class BlockLook { Barrier, Crate };
const char* block_material(BlockLook look);

// Posts just outside `width` (the road and its kerbs) and a banner across, added to a checkpoint
// object whose origin stands `origin_height` above the road surface.
void add_checkpoint_gate(scene_json::Obj& checkpoint, double width, double origin_height);

// The finish across a road `width` wide (kerbs included), at its object's origin on the surface:
// a chequered line and an arch whose legs stand clear of the kerbs.
scene_json::Obj finish(const std::string& name, double width);

// The lettered board of a gantry: the start arch's.
const char* start_board_material();

// The shore of water `width` x `length` (its object's x and z), whose surface top stands at
// `surface_y` in that object's frame: banks round its edge and the bed seen through it. A gorge
// (`rocky`) has rock banks, a river or lake earth ones.
void add_shore(scene_json::Obj& water, double width, double length, double surface_y, bool rocky);

// Materials.json entries for everything above.
std::vector<std::pair<std::string, scene_json::Json>> materials();

}  // namespace level_dressing
