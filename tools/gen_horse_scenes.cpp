// Writes the horse mode's content: the scenes assets/scenes/MissionIntro.json, BigCity.json,
// SmallCity.json and Farm.json, the templates they spawn (SimpleBomb and the effects explosion,
// electricShock, greenLeaves, orangeLeaves) and the materials those files name (merged into
// assets/materials.json, leaving other entries alone).
//
//   gen_horse_scenes [--root DIR] [--check]
//
// Run from the repository root (or pass --root). --check writes nothing and fails when a file
// would change. Output is deterministic: no clock, no random source, numbers rounded.
//
// A ride scene, in file order (the order of creation and of first runs):
//   Main Camera    the chase view, pointed at the horse in play (HorseCamera)
//   World          ground, boundary walls, houses, the props of the scene's street plan and
//                  of each mission played there (shown by MissionGoal), the
//                  bomb pads (BombTrigger) and the finish arch (trigger tagged "Level_1")
//   Horse, Horse1  the two horses (HorseAnim, HorseMove, HorseCollider; Horse1 starts hidden)
//   HUD_Can        the countdown (cTimer), the mission name, the mission's goal (MissionGoal)
//                  and the pause button
//   Horse_Can, Horse1_Can   each horse's score, health bar and ride controls (stick and buttons)
//   HorseSwitch    HorseChange, bound to both canvases' swap buttons
//   End_Can        the mission end panel (MissionEnd): retry, next, back to the missions
//   Pause_Can      the pause panel (HorsePause): resume, the missions, the truck game's menu
// Every prop is a figure of primitive children with one box collider on its root, which carries
// the scoring tag; a smashed prop gets its rigid body there.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/scene_names.h"
#include "scene_json.h"

namespace {

namespace sj = scene_json;
using sj::Comp;
using sj::Json;
using sj::Obj;
using sj::Rect;
using sj::Rgba;
using sj::V3;

// ---------------------------------------------------------------------------------------------
// Names the game's code looks up or the scripts reach
// ---------------------------------------------------------------------------------------------

constexpr std::string_view kIntroScene = game::scenes::kMissionIntro;
constexpr const char* kHorse = "Horse";
constexpr const char* kHorse1 = "Horse1";
constexpr const char* kHorseCanvas = "Horse_Can";
constexpr const char* kHorse1Canvas = "Horse1_Can";
constexpr const char* kSwitch = "HorseSwitch";
constexpr const char* kHud = "HUD_Can";
constexpr const char* kEnd = "End_Can";
constexpr const char* kPause = "Pause_Can";
constexpr std::string_view kMenuScene = game::scenes::kMenu;  // the truck game's menu
constexpr const char* kPlayerTag = "Player";
constexpr const char* kFinishTag = "Level_1";
constexpr const char* kBombTemplate = "SimpleBomb";
// The four effect names go into the templates' roots and into the components that spawn them. The
// output paths in main() are spelled out separately, so renaming an effect means changing it there
// too.
constexpr const char* kExplosion = "explosion";
constexpr const char* kShock = "electricShock";
constexpr const char* kGreenLeaves = "greenLeaves";
constexpr const char* kOrangeLeaves = "orangeLeaves";

// ---------------------------------------------------------------------------------------------
// Game data the scenes are drawn for
// ---------------------------------------------------------------------------------------------

constexpr double kPi = 3.14159265358979323846;
constexpr int kMissionCount = game::scenes::kMissionCount;
constexpr double kBombMass = 0.3;      // kg: the throw's push gives it a few m/s along +Z
constexpr double kHorseMass = 450.0;   // kg: heavy enough to shove a smashed prop aside
constexpr double kStartHealth = 1.0;

// The clips of the horse (seconds). The gait clips loop on layer 0; the jump and the kick play
// once on layer 1, where the every-frame gait fade does not reach them.
struct ClipSpec {
    const char* name;
    double length;
    bool loop;
    int layer;
};
// Each length has to equal the time of the last key clip_tracks() gives for the same name, as with
// horseRun: length 0.5 and last keys at 0.5. A name added here without a branch there makes
// clip_list() throw.
constexpr std::array<ClipSpec, 5> kHorseClips = {{{"horseIdle", 2.0, true, 0},
                                                  {"horseWalk", 1.0, true, 0},
                                                  {"horseRun", 0.5, true, 0},
                                                  {"horseJump", 0.8, false, 1},
                                                  {"horseSnipLeft", 0.6, false, 1}}};

// Mission n: its scene is TypingScene's table; its picture is one of the intro's target kinds.
// Each mission has a goal of its own (MissionGoal), checked at the finish: `goal` names what
// counts (a HorseCollider counter, or "Score"), `target` how many; `placed` props of `tag` are
// set along the street for that mission alone, in a pattern of their own, so missions that share
// a scene play apart.
struct MissionSpec {
    const char* scene;
    const char* target;   // the TypingScene picture field shown
    const char* caption;  // the goal in words
    const char* goal;
    int needed;
    const char* tag;  // the props placed for it; nullptr: none of its own
    int placed;
};
constexpr std::array<MissionSpec, kMissionCount> kMissions = {{
    {"BigCity", "Barrel", "Roll 6 barrels over", "Barrel", 6, "barrel", 8},
    {"BigCity", "Box", "Burst 8 boxes", "Box", 8, "box", 10},
    {"BigCity", "BrickWall", "Knock 5 brick walls down", "Wall", 5, "brickswall", 6},
    {"BigCity", "Hydrant", "Topple 6 hydrants", "Hydrant", 6, "Hydrant", 8},
    {"BigCity", "GasTank", "Send 5 gas tanks flying", "GasTank", 5, "gastank", 6},
    {"BigCity", "Sign_Bord", "Flatten 6 sign boards", "SignBoard", 6, "Signbord", 8},
    {"SmallCity", "Umrella", "Blow 6 umbrellas away", "Umbrella", 6, "umbrella", 8},
    {"BigCity", "Container", "Shove 4 containers", "Container", 4, "container", 5},
    {"Farm", "WoodFence", "Break 8 wooden fences", "Wood", 8, "wood", 10},
    {"Farm", "FoodBar", "Storm the food stalls: 6 crates", "Box", 6, "box", 8},
    {"Farm", "WoodFence_1", "Smash 6 pig pens", "pigWoodWall", 6, "pigwood", 8},
    {"BigCity", "MetalFence", "Bend 6 metal fences", "Patra", 6, "metalpatra", 8},
    {"SmallCity", "Character", "Scare the crowd off the street: score 400", "Score", 400, "Signbord", 6},
    {"SmallCity", "CharacterGroup", "Clear the market: score 700", "Score", 700, "umbrella", 10},
    {"BigCity", "Container_2", "Empty the container yard: 6 containers", "Container", 6, "container", 8},
    {"SmallCity", "Barrel", "8 barrels in the old town", "Barrel", 8, "barrel", 10},
    {"BigCity", "GasTank", "7 gas tanks at rush hour", "GasTank", 7, "gastank", 9},
    {"BigCity", "Hydrant", "Hydrants on every corner: 9", "Hydrant", 9, "Hydrant", 12},
    {"BigCity", "Box", "The delivery day: 11 boxes", "Box", 11, "box", 14},
    {"BigCity", "BrickWall", "Bring the city down: 8 brick walls", "Wall", 8, "brickswall", 10},
}};
// The intro loads each mission's scene from the game's list; this table must name the same.
constexpr bool mission_scenes_match() {
    for (size_t i = 0; i < kMissions.size(); ++i)
        if (std::string_view(kMissions[i].scene) != game::scenes::kMissions[i]) return false;
    return true;
}
static_assert(mission_scenes_match(), "kMissions must give each mission the scene game/scene_names.h gives it");
// TypingScene's fifteen pictures, in its field order. Each is drawn in its own colours
// (tools/mission_art.h), so the intro shows it untinted.
constexpr std::array<const char*, 15> kPictures = {"Barrel",      "Box",       "BrickWall", "CharacterGroup", "Character",
                                                   "Container",   "Container_2", "FoodBar", "GasTank",        "Hydrant",
                                                   "MetalFence",  "Sign_Bord", "Umrella",   "WoodFence",      "WoodFence_1"};

// ---------------------------------------------------------------------------------------------
// Materials
// ---------------------------------------------------------------------------------------------

struct MaterialSpec {
    // Figures, houses, effects and skies refer to materials by this name as plain text. The
    // compiler can't catch a misspelling, so search for the old name when renaming an entry.
    const char* name;
    Rgba color;
};
// An alpha below 1 is used where something should show through: the glass, the finish banner, the
// bomb pads and the fire and spark effects. Keep the array size equal to the number of rows, since
// a missing row would leave a null name for own_materials() to turn into a string.
constexpr std::array<MaterialSpec, 40> kMaterials = {{
    {"Horse_Coat", {0.55, 0.33, 0.17, 1}},   {"Horse_Coat_2", {0.88, 0.86, 0.82, 1}},
    {"Horse_Mane", {0.16, 0.1, 0.06, 1}},    {"Horse_Hoof", {0.12, 0.12, 0.12, 1}},
    {"Horse_Saddle", {0.45, 0.08, 0.08, 1}}, {"Horse_Eye", {0.02, 0.02, 0.02, 1}},
    {"City_Street", {0.27, 0.27, 0.29, 1}},  {"City_Walk", {0.62, 0.6, 0.56, 1}},
    {"Farm_Field", {0.42, 0.6, 0.26, 1}},    {"Farm_Track", {0.6, 0.48, 0.3, 1}},
    {"House_Wall", {0.86, 0.8, 0.68, 1}},    {"House_Wall_2", {0.62, 0.72, 0.8, 1}},
    {"House_Roof", {0.55, 0.2, 0.15, 1}},    {"House_Window", {0.3, 0.42, 0.55, 1}},
    {"Prop_Red", {0.85, 0.14, 0.1, 1}},      {"Prop_Black", {0.08, 0.08, 0.09, 1}},
    {"Prop_Grey", {0.55, 0.56, 0.58, 1}},    {"Prop_Dark", {0.25, 0.26, 0.28, 1}},
    {"Prop_Wood", {0.58, 0.4, 0.22, 1}},     {"Prop_Card", {0.78, 0.62, 0.4, 1}},
    {"Prop_Orange", {0.98, 0.5, 0.08, 1}},   {"Prop_White", {0.95, 0.95, 0.93, 1}},
    {"Prop_Pink", {0.95, 0.45, 0.6, 1}},     {"Prop_Glass", {0.55, 0.75, 0.85, 0.6}},
    {"Prop_Brick", {0.66, 0.28, 0.2, 1}},    {"Prop_Steel", {0.45, 0.52, 0.58, 1}},
    {"Prop_Blue", {0.15, 0.35, 0.75, 1}},    {"Prop_Teal", {0.12, 0.5, 0.55, 1}},
    {"Prop_Yellow", {0.98, 0.85, 0.2, 1}},   {"Tree_Trunk", {0.4, 0.26, 0.14, 1}},
    {"Tree_Leaves", {0.2, 0.5, 0.18, 1}},    {"Finish_Arch", {0.15, 0.85, 0.3, 0.45}},
    {"Bomb_Pad", {0.95, 0.25, 0.1, 0.45}},   {"Effect_Fire", {1.0, 0.55, 0.1, 0.85}},
    {"Effect_Spark", {0.55, 0.85, 1.0, 0.9}}, {"Effect_Leaf", {0.25, 0.7, 0.2, 1}},
    {"Effect_Leaf_2", {0.95, 0.55, 0.12, 1}}, {"Sky_Horse", {0.58, 0.78, 0.96, 1}},
    {"Sky_Farm", {0.7, 0.84, 0.95, 1}},      {"Intro_Floor", {0.38, 0.55, 0.3, 1}},
}};

// ---------------------------------------------------------------------------------------------
// Layout of the HUD: screen pixels of the 1032 x 600 reference screen, y down
// ---------------------------------------------------------------------------------------------

const Rgba kWhite{1, 1, 1, 1};
const Rgba kInk{0.08, 0.09, 0.12, 1};
const Rgba kShade{0, 0, 0, 0.45};
const Rgba kGold{1.0, 0.82, 0.2, 1};
const Rgba kNoMission{0.22, 0.26, 0.32, 1};  // the picture before a mission is chosen
constexpr double kStickSize = 180;   // the stick's pad; its knob travels half of it
constexpr double kKnobSize = 72;
// Together with the gap below this gives a step of 96 + 12 = 108 pixels between neighbouring
// action buttons, both across and up.
constexpr double kActionSize = 96;
constexpr double kActionGap = 12;

// ---------------------------------------------------------------------------------------------
// Figures
// ---------------------------------------------------------------------------------------------

// One primitive child: a mesh of `size` centred at `at`, turned by `rot` (Euler degrees).
Obj part(const std::string& name, const std::string& mesh, V3 at, V3 size, const std::string& material, V3 rot = {}) {
    Obj o(name);
    o.pos(at);
    // The turn is set only when some angle is nonzero, so upright parts keep the object's default
    // rotation.
    if (rot.x != 0 || rot.y != 0 || rot.z != 0) o.rot(rot);
    // The size goes to the mesh renderer and not to the object, so it describes this mesh alone
    // and is no scale that children would have to allow for.
    o.add(sj::mesh_renderer(mesh, size, {material}));
    return o;
}

struct Figure {
    std::vector<Obj> parts;
    V3 collider_size;  // box on the root, standing on the ground
    // Further solid boxes on the root (size, centre): a part that stands out beyond the main box
    // and must stop the camera too, such as a tree's crown.
    std::vector<std::pair<V3, V3>> more_solids = {};
};

// The scoring kinds of props, each with its tag (exact case) and its figure.
Figure figure_of(const std::string& tag) {
    Figure f;
    auto add = [&f](Obj o) { f.parts.push_back(std::move(o)); };
    if (tag == "gastank") {
        add(part("Tank", "cylinder", {0, 0.6, 0}, {0.7, 1.2, 0.7}, "Prop_Red"));
        add(part("Cap", "sphere", {0, 1.25, 0}, {0.5, 0.3, 0.5}, "Prop_Red"));
        add(part("Valve", "cylinder", {0, 1.45, 0}, {0.12, 0.2, 0.12}, "Prop_Grey"));
        f.collider_size = {0.75, 1.5, 0.75};
    } else if (tag == "tire") {
        add(part("Tyre", "cylinder", {0, 0.45, 0}, {0.9, 0.35, 0.9}, "Prop_Black", {0, 0, 90}));
        add(part("Rim", "cylinder", {0, 0.45, 0}, {0.45, 0.37, 0.45}, "Prop_Grey", {0, 0, 90}));
        f.collider_size = {0.4, 0.9, 0.9};
    } else if (tag == "powerbox") {
        add(part("Cabinet", "box", {0, 0.75, 0}, {1.0, 1.5, 0.6}, "Prop_Grey"));
        add(part("Door", "box", {0, 0.75, -0.31}, {0.8, 1.2, 0.03}, "Prop_Dark"));
        add(part("Sign", "box", {0, 1.1, -0.33}, {0.25, 0.25, 0.02}, "Prop_Yellow"));
        f.collider_size = {1.0, 1.5, 0.6};
    } else if (tag == "wood") {
        for (int i = 0; i < 3; ++i)
            add(part("Plank_" + std::to_string(i + 1), "box", {0, 0.15 + 0.3 * i, 0}, {1.8, 0.25, 0.5}, "Prop_Wood",
                     {0, i == 1 ? 6.0 : 0.0, 0}));
        f.collider_size = {1.8, 0.9, 0.6};
    } else if (tag == "box") {
        add(part("Crate", "box", {0, 0.4, 0}, {0.8, 0.8, 0.8}, "Prop_Card"));
        add(part("Tape", "box", {0, 0.81, 0}, {0.15, 0.02, 0.82}, "Prop_Wood"));
        f.collider_size = {0.8, 0.8, 0.8};
    } else if (tag == "roadbarrier") {
        add(part("Leg_L", "box", {-0.9, 0.45, 0}, {0.1, 0.9, 0.5}, "Prop_Dark"));
        add(part("Leg_R", "box", {0.9, 0.45, 0}, {0.1, 0.9, 0.5}, "Prop_Dark"));
        for (int i = 0; i < 4; ++i)
            add(part("Stripe_" + std::to_string(i + 1), "box", {-0.675 + 0.45 * i, 0.75, 0}, {0.45, 0.3, 0.08},
                     i % 2 ? "Prop_White" : "Prop_Orange"));
        f.collider_size = {2.0, 0.95, 0.5};
    } else if (tag == "umbrella") {
        add(part("Pole", "cylinder", {0, 1.1, 0}, {0.08, 2.2, 0.08}, "Prop_Grey"));
        add(part("Canopy", "cylinder", {0, 2.15, 0}, {2.2, 0.12, 2.2}, "Prop_Pink"));
        add(part("Top", "sphere", {0, 2.25, 0}, {0.9, 0.3, 0.9}, "Prop_Pink"));
        add(part("Table", "cylinder", {0, 0.75, 0}, {1.0, 0.06, 1.0}, "Prop_White"));
        f.collider_size = {1.2, 2.3, 1.2};
    } else if (tag == "busstop") {
        add(part("Roof", "box", {0, 2.5, 0}, {3.2, 0.12, 1.4}, "Prop_Steel"));
        add(part("Back", "box", {0, 1.35, 0.6}, {3.0, 2.1, 0.05}, "Prop_Glass"));
        add(part("Post_L", "box", {-1.5, 1.25, 0.6}, {0.1, 2.5, 0.1}, "Prop_Dark"));
        add(part("Post_R", "box", {1.5, 1.25, 0.6}, {0.1, 2.5, 0.1}, "Prop_Dark"));
        add(part("Bench", "box", {0, 0.45, 0.35}, {2.4, 0.08, 0.4}, "Prop_Wood"));
        add(part("Sign", "box", {1.7, 2.2, 0}, {0.4, 0.4, 0.04}, "Prop_Blue"));
        f.collider_size = {3.2, 2.6, 1.4};
    } else if (tag == "tree") {
        add(part("Trunk", "cylinder", {0, 1.2, 0}, {0.35, 2.4, 0.35}, "Tree_Trunk"));
        add(part("Crown", "sphere", {0, 3.0, 0}, {2.2, 2.0, 2.2}, "Tree_Leaves"));
        add(part("Crown_Top", "sphere", {0.2, 3.9, 0.1}, {1.4, 1.3, 1.4}, "Tree_Leaves"));
        f.collider_size = {0.6, 4.4, 0.6};
        // Above the horse's back (1.75 m), so a horse passes under the leaves and strikes the trunk.
        f.more_solids.push_back({{2.2, 2.6, 2.2}, {0, 3.25, 0}});
    } else if (tag == "brickswall") {
        add(part("Wall", "box", {0, 0.7, 0}, {2.6, 1.4, 0.4}, "Prop_Brick"));
        add(part("Coping", "box", {0, 1.45, 0}, {2.7, 0.1, 0.5}, "Prop_Grey"));
        f.collider_size = {2.7, 1.5, 0.5};
    } else if (tag == "metalpatra") {
        add(part("Sheet", "box", {0, 1.0, 0}, {2.4, 1.6, 0.05}, "Prop_Steel"));
        add(part("Post_L", "cylinder", {-1.2, 0.9, 0}, {0.08, 1.8, 0.08}, "Prop_Dark"));
        add(part("Post_R", "cylinder", {1.2, 0.9, 0}, {0.08, 1.8, 0.08}, "Prop_Dark"));
        f.collider_size = {2.5, 1.8, 0.2};
    } else if (tag == "streetLightPole") {
        add(part("Pole", "cylinder", {0, 2.5, 0}, {0.18, 5.0, 0.18}, "Prop_Dark"));
        add(part("Arm", "box", {0.6, 4.9, 0}, {1.2, 0.1, 0.12}, "Prop_Dark"));
        add(part("Lamp", "box", {1.15, 4.8, 0}, {0.4, 0.15, 0.3}, "Prop_Yellow"));
        f.collider_size = {0.3, 5.0, 0.3};
    } else if (tag == "Hydrant") {
        add(part("Body", "cylinder", {0, 0.4, 0}, {0.35, 0.8, 0.35}, "Prop_Red"));
        add(part("Cap", "sphere", {0, 0.82, 0}, {0.36, 0.25, 0.36}, "Prop_Red"));
        add(part("Nozzle", "cylinder", {0, 0.55, 0}, {0.14, 0.6, 0.14}, "Prop_Grey", {0, 0, 90}));
        f.collider_size = {0.45, 0.95, 0.45};
    } else if (tag == "Signbord") {
        add(part("Post", "cylinder", {0, 1.1, 0}, {0.1, 2.2, 0.1}, "Prop_Grey"));
        add(part("Board", "box", {0, 2.1, 0}, {1.4, 0.8, 0.06}, "Prop_Blue"));
        add(part("Arrow", "box", {0, 2.1, -0.04}, {0.9, 0.15, 0.02}, "Prop_White"));
        f.collider_size = {1.4, 2.5, 0.3};
    } else if (tag == "car") {
        add(part("Body", "box", {0, 0.6, 0}, {1.8, 0.7, 4.0}, "Prop_Blue"));
        add(part("Cabin", "box", {0, 1.2, -0.2}, {1.6, 0.6, 2.0}, "Prop_Glass"));
        add(part("Roof", "box", {0, 1.52, -0.2}, {1.62, 0.06, 1.8}, "Prop_Blue"));
        const V3 wheels[] = {{-0.9, 0.35, 1.3}, {0.9, 0.35, 1.3}, {-0.9, 0.35, -1.3}, {0.9, 0.35, -1.3}};
        for (int i = 0; i < 4; ++i)
            add(part("Wheel_" + std::to_string(i + 1), "cylinder", wheels[i], {0.7, 0.25, 0.7}, "Prop_Black", {0, 0, 90}));
        f.collider_size = {1.9, 1.6, 4.0};
    } else if (tag == "pigwood") {
        for (int i = 0; i < 2; ++i)
            add(part("Rail_" + std::to_string(i + 1), "box", {0, 0.35 + 0.4 * i, 0}, {3.0, 0.15, 0.08}, "Prop_Wood"));
        for (int i = 0; i < 3; ++i)
            add(part("Post_" + std::to_string(i + 1), "box", {-1.4 + 1.4 * i, 0.5, 0}, {0.14, 1.0, 0.14}, "Tree_Trunk"));
        f.collider_size = {3.0, 1.0, 0.3};
    } else if (tag == "container") {
        add(part("Shell", "box", {0, 1.3, 0}, {2.4, 2.6, 6.0}, "Prop_Teal"));
        for (int i = 0; i < 5; ++i)
            add(part("Rib_" + std::to_string(i + 1), "box", {0, 1.3, -2.4 + 1.2 * i}, {2.46, 2.5, 0.08}, "Prop_Dark"));
        f.collider_size = {2.4, 2.6, 6.0};
    } else if (tag == "barrel") {
        add(part("Drum", "cylinder", {0, 0.5, 0}, {0.6, 1.0, 0.6}, "Prop_Blue"));
        add(part("Ring_1", "cylinder", {0, 0.3, 0}, {0.62, 0.05, 0.62}, "Prop_Dark"));
        add(part("Ring_2", "cylinder", {0, 0.7, 0}, {0.62, 0.05, 0.62}, "Prop_Dark"));
        f.collider_size = {0.62, 1.0, 0.62};
    } else if (tag == "staticmatel") {
        add(part("Block", "box", {0, 0.5, 0}, {1.0, 1.0, 1.0}, "Prop_Steel"));
        add(part("Band", "box", {0, 0.8, 0}, {1.02, 0.12, 1.02}, "Prop_Yellow"));
        f.collider_size = {1.0, 1.0, 1.0};
    } else {
        throw std::runtime_error("no figure for the tag \"" + tag + "\"");
    }
    return f;
}

Obj prop(const std::string& name, const std::string& tag, V3 at, double yaw) {
    Figure f = figure_of(tag);
    Obj o(name);
    o.tag(tag).pos(at);
    if (yaw != 0) o.rot(0, yaw, 0);
    o.add(sj::box_collider(f.collider_size, {0, f.collider_size.y / 2, 0}));
    for (const auto& [size, centre] : f.more_solids) o.add(sj::box_collider(size, centre));
    o.children(f.parts);
    return o;
}

// A house: untouchable walls with windows and a ridge roof.
Obj house(const std::string& name, V3 at, double yaw, double width, double depth, double height, bool second_colour) {
    Obj o(name);
    o.tag("house").pos(at).rot(0, yaw, 0);
    // The walls' height plus the 1.5 m the roof rises, so the single box reaches the ridge. Its
    // centre is half of that sum above the ground.
    o.add(sj::box_collider({width, height + 1.5, depth}, {0, (height + 1.5) / 2, 0}));
    o.child(part("Walls", "box", {0, height / 2, 0}, {width, height, depth}, second_colour ? "House_Wall_2" : "House_Wall"));
    // Each roof half spans half the width and rises 1.5 m. A house 8 m wide gets slabs hypot(4,
    // 1.5) = 4.27 long, tilted by atan2(1.5, 4) = 20.6 degrees. Centred at a quarter of the width
    // and 0.75 above the walls, they meet over the middle; the extra 0.3 gives the eaves an
    // overhang.
    const double slope = std::hypot(width / 2, 1.5);
    const double tilt = std::atan2(1.5, width / 2) * 180.0 / kPi;
    o.child(part("Roof_L", "box", {-width / 4, height + 0.75, 0}, {slope + 0.3, 0.15, depth + 0.4}, "House_Roof", {0, 0, tilt}));
    o.child(part("Roof_R", "box", {width / 4, height + 0.75, 0}, {slope + 0.3, 0.15, depth + 0.4}, "House_Roof", {0, 0, -tilt}));
    // Windows on the street side (local -Z) and a door.
    const int columns = static_cast<int>(width / 2.5);
    // The number of columns is width / 2.5 cut to a whole number, and the windows sit in the
    // middle of equal shares. A width of 8 gives 3 columns at x = -2.67, 0 and 2.67. Below 2.5 m
    // there are none, and the loop is skipped before anything is divided by zero.
    for (int c = 0; c < columns; ++c) {
        const double x = -width / 2 + (c + 0.5) * width / columns;
        // At 0.68 of the height the windows clear the 2 m door even on the lowest house: with
        // walls of 4 m the centre is at 2.72 and the sill at 2.22. The panes' backs touch the wall
        // and their fronts stand 4 cm out.
        o.child(part("Window_" + std::to_string(c + 1), "box", {x, height * 0.68, -depth / 2 - 0.02}, {0.9, 1.0, 0.04},
                     "House_Window"));
    }
    o.child(part("Door", "box", {0, 1.0, -depth / 2 - 0.02}, {1.0, 2.0, 0.04}, "Prop_Wood"));
    return o;
}

// ---------------------------------------------------------------------------------------------
// The horse
// ---------------------------------------------------------------------------------------------

// Rest pitches of the horse's joints (degrees about local X; positive swings a hanging limb
// backwards and tips the neck forwards).
constexpr double kNeckRest = 35.0;
// Both rest pitches pose the joints in horse_parts() and are the base the clip keys add to.
// Changing one here therefore moves the standing pose and the clips together, and the neck or tail
// doesn't snap when a clip starts.
constexpr double kTailRest = 30.0;

// One pitch track: keys of (seconds, degrees about X) on a joint below the horse's root.
struct PitchTrack {
    // Has to be the name of a joint made by horse_parts(), such as Neck or Leg_FL. A joint renamed
    // in one place only would leave its track without anything to turn.
    const char* target;
    // Keys run in rising time, from 0 to the length of the clip in kHorseClips.
    std::vector<std::pair<double, double>> keys;
};

// The joints each clip moves. The walk and the run swing the diagonal leg pairs against each
// other (the run wider and twice as fast, the front pair ahead of the rear); the jump tucks the
// legs; the kick throws the hind legs back. Joints a clip leaves alone go back to rest.
std::vector<PitchTrack> clip_tracks(const std::string& clip) {
    auto swing = [](const char* target, double period, double amplitude, bool opposite) {
        // Three keys make one full swing that ends where it began, so the loop has no jump. With a
        // period of 1 and an amplitude of 20, a leg goes -20, 20, -20 at 0, 0.5 and 1 s, and its
        // opposite goes 20, -20, 20.
        const double a = opposite ? -amplitude : amplitude;
        return PitchTrack{target, {{0, -a}, {period / 2, a}, {period, -a}}};
    };
    if (clip == "horseIdle")
        return {{"Neck", {{0, kNeckRest}, {1.0, kNeckRest + 8}, {2.0, kNeckRest}}},
                {"Tail", {{0, kTailRest}, {0.6, kTailRest + 12}, {1.4, kTailRest - 6}, {2.0, kTailRest}}}};
    // Front left moves with rear right, and front right with rear left half a period out of step.
    // The neck dips twice per cycle, once for each pair.
    if (clip == "horseWalk")
        return {swing("Leg_FL", 1.0, 20, false), swing("Leg_RR", 1.0, 20, false), swing("Leg_FR", 1.0, 20, true),
                swing("Leg_RL", 1.0, 20, true),
                {"Neck", {{0, kNeckRest}, {0.25, kNeckRest + 5}, {0.5, kNeckRest}, {0.75, kNeckRest + 5}, {1.0, kNeckRest}}},
                {"Tail", {{0, kTailRest + 5}, {0.5, kTailRest}, {1.0, kTailRest + 5}}}};
    // Not built with swing(), because the right legs are out of time with the left: their first
    // turn comes at 0.2 s instead of 0.25. They need a fourth key, at 0.45, and the key at 0.5
    // that repeats the first one to close the loop.
    if (clip == "horseRun")
        return {{"Leg_FL", {{0, -45}, {0.25, 40}, {0.5, -45}}},
                {"Leg_FR", {{0, -30}, {0.2, 45}, {0.45, -40}, {0.5, -30}}},
                {"Leg_RL", {{0, 40}, {0.25, -35}, {0.5, 40}}},
                {"Leg_RR", {{0, 30}, {0.2, -40}, {0.45, 35}, {0.5, 30}}},
                {"Neck", {{0, kNeckRest + 12}, {0.25, kNeckRest}, {0.5, kNeckRest + 12}}},
                {"Tail", {{0, kTailRest + 45}, {0.25, kTailRest + 35}, {0.5, kTailRest + 45}}}};
    // The legs are tucked by 0.2 s, held until 0.6 and down again at 0.8. Front pitches are
    // negative and hind ones positive, so the front legs fold forwards and the hind legs stretch
    // back. The clip plays once, so it starts and ends at the rest pitches.
    if (clip == "horseJump")
        return {{"Leg_FL", {{0, 0}, {0.2, -80}, {0.6, -80}, {0.8, 0}}},
                {"Leg_FR", {{0, 0}, {0.2, -75}, {0.6, -75}, {0.8, 0}}},
                {"Leg_RL", {{0, 0}, {0.2, 60}, {0.6, 60}, {0.8, 0}}},
                {"Leg_RR", {{0, 0}, {0.2, 55}, {0.6, 55}, {0.8, 0}}},
                {"Neck", {{0, kNeckRest}, {0.2, kNeckRest - 20}, {0.8, kNeckRest}}},
                {"Tail", {{0, kTailRest}, {0.3, kTailRest + 60}, {0.8, kTailRest}}}};
    // The hind legs don't move as one: the left reaches 85 degrees at 0.15 s, the right 70 at
    // 0.18. Both are held to 0.35 and back at rest at 0.6, while the neck dips by 30 as a
    // counterweight.
    if (clip == "horseSnipLeft")
        return {{"Leg_RL", {{0, 0}, {0.15, 85}, {0.35, 85}, {0.6, 0}}},
                {"Leg_RR", {{0, 0}, {0.18, 70}, {0.35, 70}, {0.6, 0}}},
                {"Leg_FL", {{0, 0}, {0.15, -15}, {0.6, 0}}},
                {"Leg_FR", {{0, 0}, {0.15, -15}, {0.6, 0}}},
                {"Neck", {{0, kNeckRest}, {0.2, kNeckRest + 30}, {0.6, kNeckRest}}}};
    throw std::runtime_error("no tracks for the clip \"" + clip + "\"");
}

// Turns kHorseClips and their tracks into the value of the Animation component. The riding horses
// and the one in the intro all get the same list. A key is written as its time followed by a
// rotation in which only the pitch about X is used, so the last two numbers are 0.
Json clip_list() {
    Json clips = Json::array();
    for (const auto& c : kHorseClips) {
        Json tracks = Json::array();
        for (const auto& t : clip_tracks(c.name)) {
            Json keys = Json::array();
            for (const auto& [time, pitch] : t.keys) keys.push_back(Json::array({sj::tidy(time), sj::tidy(pitch), 0, 0}));
            tracks.push_back(Json{{"target", t.target}, {"property", "rotation"}, {"keys", keys}});
        }
        clips.push_back(Json{{"name", c.name}, {"length", c.length}, {"loop", c.loop}, {"layer", c.layer}, {"tracks", tracks}});
    }
    return clips;
}

// A model (assets/models/NAME.glb, tools/horse_models.h) drawn in its object's frame; `coat`
// replaces the model's material 0.
Obj model_part(const std::string& name, const std::string& model, V3 at, const std::string& coat = "") {
    Obj o(name);
    if (at.x != 0 || at.y != 0 || at.z != 0) o.pos(at);
    Comp r("MeshRenderer");
    r.set("model", model);
    if (!coat.empty()) r.set("materials", Json::array({coat}));
    o.add(r);
    return o;
}

// A leg: a pivot at the hip or shoulder (what a clip turns) with the leg model below it.
Obj leg(const std::string& name, V3 hip, bool hind, const std::string& coat) {
    Obj pivot(name);
    pivot.pos(hip);
    pivot.child(model_part("Leg_Mesh", hind ? "Horse_Leg_Hind" : "Horse_Leg_Front", {}, coat));
    return pivot;
}

// The horse's body parts and its rider, standing on its root (the ground point under its middle),
// facing +Z. The joints (Neck, Head, Tail and the legs) are what the clips turn.
std::vector<Obj> horse_parts(const std::string& coat) {
    std::vector<Obj> parts;
    parts.push_back(model_part("Body", "Horse_Body", {}, coat));
    parts.push_back(model_part("Rider", "Rider", {}));
    Obj neck("Neck");
    neck.pos(0, 1.55, 0.95).rot(kNeckRest, 0, 0);
    neck.child(model_part("Neck_Mesh", "Horse_Neck", {}, coat));
    Obj head("Head");
    head.pos(0, 0.75, 0.05).rot(80, 0, 0);
    head.child(model_part("Head_Mesh", "Horse_Head", {}, coat));
    neck.child(head);
    parts.push_back(neck);
    Obj tail("Tail");
    tail.pos(0, 1.5, -1.1).rot(kTailRest, 0, 0);
    tail.child(model_part("Tail_Mesh", "Horse_Tail", {}, coat));
    parts.push_back(tail);
    parts.push_back(leg("Leg_FL", {-0.2, 0.98, 0.68}, false, coat));
    parts.push_back(leg("Leg_FR", {0.2, 0.98, 0.68}, false, coat));
    parts.push_back(leg("Leg_RL", {-0.22, 0.98, -0.7}, true, coat));
    parts.push_back(leg("Leg_RR", {0.22, 0.98, -0.7}, true, coat));
    return parts;
}

// Both horses come from here, differing in name, coat and in which one is active at the start.
// Partner and canvas are passed as names, so the caller has to cross them correctly: each horse
// names the other as its partner and takes its own canvas.
Obj horse(const std::string& name, const std::string& partner, const std::string& canvas, const std::string& coat,
          V3 start, bool shown) {
    Obj o(name);
    o.tag(kPlayerTag).pos(start);
    if (!shown) o.active(false);
    o.add(sj::rigid_body(kHorseMass, false, true));
    // 1.75 high and centred at 0.875, so the box stands on the root. It ends at z = 1.2. FirePOS
    // is at z = 1.9, and a bomb of radius 0.25 made there begins at 1.65, clear of the box; a
    // longer box would need FirePOS moved forward.
    o.add(sj::box_collider({0.9, 1.75, 2.4}, {0, 0.875, 0}));
    o.add(Comp("Animation").set("clips", clip_list()).set("clip", "horseIdle"));
    o.add(Comp("HorseAnim").set("FirePOS", sj::path({name, "FirePOS"})));
    o.add(Comp("HorseMove").set("partner", partner));
    // The score text and health bar are paths into this horse's own canvas, so each horse writes
    // to its own display. The names in the paths have to match the children horse_canvas()
    // creates.
    o.add(Comp("HorseCollider")
              .set("FinalScoreText", sj::path({canvas, "Score_TXT"}))
              .set("electricShock", kShock)
              .set("greenLeaves", kGreenLeaves)
              .set("orangeLeaves", kOrangeLeaves)
              .set("helthscroll", sj::path({canvas, "Health_Bar"})));
    o.children(horse_parts(coat));
    // Ahead of the chest and above the head, clear of the horse's own collider.
    o.child(Obj("FirePOS").pos(0, 2.2, 1.9));
    return o;
}

// ---------------------------------------------------------------------------------------------
// The HUD of a horse: score, health and the ride controls
// ---------------------------------------------------------------------------------------------

Obj action_button(const std::string& name, int column, int row, const std::string& caption, std::vector<Json> calls,
                  const std::string& key, Rgba colour) {
    // Offsets are measured from the bottom right corner, so column 0 is the rightmost and row 0
    // the lowest. Column 1 starts at 30 + 108 = 138 pixels from the edge.
    const double x = 30 + column * (kActionSize + kActionGap);
    const double y = 30 + row * (kActionSize + kActionGap);
    Obj b = sj::button(name, Rect::bottom_right(x, y, kActionSize, kActionSize), caption, std::move(calls), colour, 20);
    // Ties a keyboard key to the same button, so touch and keyboard share one list of calls. The
    // caption shows the key as separate text; change both together.
    b.add(Comp("ButtonKey").set("key", key));
    return b;
}

Obj horse_canvas(const std::string& name, const std::string& horse_name, int sort, bool shown) {
    // Shown and hidden by the Canvas's enabled flag (HorseChange), never by the object's.
    Obj c(name);
    c.add(shown ? sj::canvas(sort) : sj::canvas(sort).enabled(false)).add(sj::rect_transform(Rect::fill()));
    c.child(sj::panel("Score_Back", Rect::top_right(20, 20, 200, 76), kShade));
    c.child(sj::text("Score_Caption", Rect::top_right(20, 22, 200, 26), "SCORE", 18, kGold));
    c.child(sj::text("Score_TXT", Rect::top_right(20, 44, 200, 48), "0", 34, kWhite));
    c.child(sj::text("Health_Caption", Rect::top_left(20, 20, 240, 24), "HEALTH", 18, kWhite, "middle_left"));
    // A dark track with a green fill: the share of health left reads at a glance.
    Obj bar("Health_Bar");
    bar.add(sj::rect_transform(Rect::top_left(20, 46, 240, 20)))
        .add(sj::image_comp({0.08, 0.1, 0.14, 0.85}, "", 1.0, false))
        .add(Comp("Scrollbar").set("size", kStartHealth).set("handle_color", sj::color({0.2, 0.78, 0.3, 1})));
    c.child(bar);

    Obj controls("Controls");
    controls.add(sj::rect_transform(Rect::fill()));
    const std::string stick_path = sj::path({name, "Controls", "Stick"});
    Obj stick("Stick");
    stick.add(sj::rect_transform(Rect::bottom_left(40, 40, kStickSize, kStickSize)))
        .add(sj::image_comp(kWhite, "stick_pad"))
        .add(Comp("HorseStick")
                 .set("horse", horse_name)
                 .set("Knob", sj::path({stick_path, "Knob"}))
                 .set("on_press", Json::array({sj::call(horse_name, "HorseAnim.TestMove")}))
                 .set("on_release", Json::array({sj::call(horse_name, "HorseAnim.NotMove")})));
    stick.child(sj::image("Knob", Rect::at(0.5, 0.5, kKnobSize, kKnobSize), kWhite, "stick_knob"));
    stick.child(sj::text("Hint", Rect::bottom_left(0, -26, kStickSize, 22), "WASD / arrows, Shift runs", 13, kWhite));
    controls.child(stick);
    controls.child(action_button("BT_Jump", 0, 0, "JUMP\n[Space]",
                                 {sj::call(horse_name, "HorseAnim.JumpBT"), sj::call(horse_name, "HorseMove.Jump")},
                                 "space", {0.15, 0.55, 0.25, 0.9}));
    controls.child(action_button("BT_Kick", 1, 0, "KICK\n[K]", {sj::call(horse_name, "HorseAnim.KickBT")}, "k",
                                 {0.85, 0.45, 0.1, 0.9}));
    controls.child(action_button("BT_Bomb", 0, 1, "BOMB\n[B]", {sj::call(horse_name, "HorseAnim.BombBT")}, "b",
                                 {0.8, 0.15, 0.12, 0.9}));
    controls.child(action_button("BT_Swap", 1, 1, "SWAP\n[C]", {sj::call(kSwitch, "HorseChange.ChangeHorseBT")}, "c",
                                 {0.2, 0.4, 0.8, 0.9}));
    c.child(controls);
    return c;
}

// ---------------------------------------------------------------------------------------------
// Ride scenes
// ---------------------------------------------------------------------------------------------

struct PropPlace {
    // Has to be a tag figure_of() knows, since world() passes it straight to prop().
    const char* tag;
    double x, z, yaw;
};

// rides() fills this by position, without field names. A field added or moved here shifts the
// values after it, and neighbouring numbers such as length, width and seconds would be swapped
// without a compile error.
struct RideSpec {
    const char* name;
    const char* title;
    const char* sky;
    const char* ground;
    const char* road;
    double length;        // metres of street from the start to the finish arch
    double street_width;  // the open road between the house rows
    double seconds;       // the countdown's start value
    // Must not be empty, because street_plan() takes an index modulo its size. Listing a kind
    // twice makes it come up twice as often per round.
    std::vector<const char*> kinds;  // the prop kinds of the street plan, cycled
    int houses_per_side;
    // The zero is tested in world() before its loop. Without that test a spacing of 0 would never
    // advance along the street, and the loop would not end.
    double light_spacing;  // street lights on both kerbs; 0 for none
    std::vector<V3> bomb_pads;
};

// The street plan: rows of props across the street every `spacing` metres, each row a slice of
// the kind list placed in a pattern that leaves lanes; the centre lane is filled on the first rows,
// so a horse that runs straight off the start line hits something at once.
std::vector<PropPlace> street_plan(const RideSpec& r) {
    std::vector<PropPlace> out;
    constexpr double kFirstRow = 18.0;
    constexpr double kSpacing = 11.0;
    // Keeps the even spread 2 m inside each kerb. The row shift of 1.5 m then still leaves half a
    // metre: on a street 24 wide the outermost props stand at 11.5 of 12.
    const double half = r.street_width / 2 - 2.0;
    // 18 m stay free at the start and at least 15 m before the arch, and a part row is dropped.
    // For 320 m this is 287 / 11, so 26 rows, the last one at z = 293.
    const int rows = static_cast<int>((r.length - kFirstRow - 15.0) / kSpacing);
    size_t k = 0;
    for (int row = 0; row < rows; ++row) {
        const double z = kFirstRow + row * kSpacing;
        // Rows hold 3, 4 and 5 props in turn, 12 in three rows. The 26 rows of a 320 m street thus
        // give 8 x 12 + 3 + 4 = 103 props.
        const int per_row = 3 + row % 3;
        for (int i = 0; i < per_row; ++i) {
            // Spread across the street, shifted every other row so the lanes wander.
            const double t = per_row == 1 ? 0.5 : static_cast<double>(i) / (per_row - 1);
            // On a street 24 wide, row 0 would get x = -11.5, -1.5 and 8.5, and row 1 gets -8.5,
            // -1.83, 4.83 and 11.5. In the first three rows the next line moves the middle prop to
            // 0, straight ahead of the horse.
            double x = -half + t * 2 * half + (row % 2 ? 1.5 : -1.5);
            if (row < 3 && i == per_row / 2) x = 0.0;
            // The counter runs on from row to row instead of starting again, so each row continues
            // the list where the last one stopped. Inserting a kind therefore changes the props in
            // all later places of that street.
            const char* tag = r.kinds[k++ % r.kinds.size()];
            // Long props stand either along or across the street, changing with the row. The rest
            // get an angle from 0 to 89 that looks random but is computed from the position, which
            // keeps the output repeatable: row 2, prop 1 gives (74 + 53) % 90 = 37 degrees.
            const double yaw = std::string(tag) == "car" || std::string(tag) == "container" ? (row % 2 ? 90.0 : 0.0)
                                                                                            : (row * 37 + i * 53) % 90;
            // Props with an odd index stand 2.5 m further on, so a row is a zigzag and not a
            // straight barrier.
            out.push_back({tag, x, z + (i % 2) * 2.5, yaw});
        }
    }
    return out;
}

// The missions played in a scene, by number.
std::vector<int> missions_in(const RideSpec& r) {
    std::vector<int> out;
    for (int m = 1; m <= kMissionCount; ++m)
        if (std::string(kMissions[static_cast<size_t>(m - 1)].scene) == r.name) out.push_back(m);
    return out;
}

std::string mission_group(int m) { return "Mission_" + std::string(m < 10 ? "0" : "") + std::to_string(m); }

// Each mission's own props, in the gaps between the street plan's rows (so they clear its props),
// spread over the street's length in a lane pattern that differs from mission to mission: a
// zigzag from kerb to kerb, a sweep across the street, or a weave about the centre line. All start
// hidden; MissionGoal shows the one of the mission played.
Obj mission_props(const RideSpec& r) {
    constexpr double kFirstRow = 18.0, kSpacing = 11.0, kGapMiddle = 7.0;
    const int rows = static_cast<int>((r.length - kFirstRow - 15.0) / kSpacing);
    const int gaps = std::max(1, rows - 1);
    const double half = r.street_width / 2 - 2.5;
    Obj group("Mission_Props");
    for (int m : missions_in(r)) {
        const auto& mission = kMissions[static_cast<size_t>(m - 1)];
        Obj set(mission_group(m));
        set.active(false);
        for (int k = 0; mission.tag && k < mission.placed; ++k) {
            const int gap = std::min(gaps - 1, (k * gaps) / mission.placed + (m % 2));
            double lane = 0;
            switch (m % 3) {
                case 0: lane = k % 2 ? 0.6 : -0.6; break;
                case 1: lane = mission.placed > 1 ? -0.8 + 1.6 * k / (mission.placed - 1) : 0; break;
                default: lane = 0.35 * std::sin(1.3 * k + m); break;
            }
            const double z = kFirstRow + gap * kSpacing + kGapMiddle;
            const double yaw = std::string(mission.tag) == "container" ? 90.0 : (k * 41 + m * 13) % 90;
            set.child(prop("Goal_" + std::to_string(k + 1), mission.tag, {lane * half, 0, z}, yaw));
        }
        group.child(set);
    }
    return group;
}

Comp mission_goal(const RideSpec& r) {
    Json missions = Json::array(), goals = Json::array(), targets = Json::array(), captions = Json::array(),
         placements = Json::array();
    for (int m : missions_in(r)) {
        const auto& mission = kMissions[static_cast<size_t>(m - 1)];
        missions.push_back(m);
        goals.push_back(mission.goal);
        targets.push_back(mission.needed);
        captions.push_back(mission.caption);
        placements.push_back(sj::path({"World", "Mission_Props", mission_group(m)}));
    }
    return Comp("MissionGoal")
        .set("Missions", missions)
        .set("Goals", goals)
        .set("Targets", targets)
        .set("Captions", captions)
        .set("Placements", placements)
        .set("scorers", Json::array({kHorse, kHorse1}))
        .set("Goal_TXT", sj::path({kHud, "Goal_TXT"}));
}

Obj world(const RideSpec& r) {
    Obj w("World");
    const double half_street = r.street_width / 2;
    const double margin = 30.0;
    const double depth = r.length + 2 * margin;
    Obj ground("Ground");
    ground.pos(0, -0.5, r.length / 2).add(sj::box_collider({r.street_width + 2 * margin, 1.0, depth}));
    ground.child(part("Field", "box", {0, 0, 0}, {r.street_width + 2 * margin, 1.0, depth}, r.ground));
    ground.child(part("Road", "box", {0, 0.51, 0}, {r.street_width, 0.02, depth}, r.road));
    w.child(ground);
    // Walls round the map keep the horse (and flying props) on the ground.
    const double wx = half_street + margin, wz0 = -margin, wz1 = r.length + margin;
    const V3 walls[][2] = {{{-wx, 2, r.length / 2}, {1, 4, depth}}, {{wx, 2, r.length / 2}, {1, 4, depth}},
                           {{0, 2, wz0}, {2 * wx, 4, 1}},           {{0, 2, wz1}, {2 * wx, 4, 1}}};
    for (int i = 0; i < 4; ++i) {
        Obj wall("Bound_" + std::to_string(i + 1));
        wall.pos(walls[i][0]).add(sj::box_collider(walls[i][1]));
        wall.child(part("Fence", "box", {0, -1.4, 0}, {walls[i][1].x, 1.2, walls[i][1].z}, "Prop_Wood"));
        w.child(wall);
    }

    Obj houses("Houses");
    const double house_depth = 9.0;
    const double pitch = (r.length + 20.0) / r.houses_per_side;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < r.houses_per_side; ++i) {
            const double width = 8.0 + (i * 3 + side) % 4;
            const double height = 4.0 + (i * 5 + side * 2) % 5;
            const double x = (side ? 1 : -1) * (half_street + 2.0 + house_depth / 2);
            const double z = -10.0 + (i + 0.5) * pitch;
            houses.child(house("House_" + std::string(side ? "R" : "L") + "_" + std::to_string(i + 1), {x, 0, z},
                               side ? 90.0 : -90.0, std::min(width, pitch - 2.0), house_depth, height, (i + side) % 2));
        }
    w.child(houses);

    if (r.light_spacing > 0) {
        Obj lights("Street_Lights");
        int n = 0;
        for (double z = 10.0; z < r.length; z += r.light_spacing)
            for (int side = 0; side < 2; ++side)
                lights.child(prop("Light_" + std::to_string(++n), "streetLightPole",
                                  {(side ? 1 : -1) * (half_street - 0.6), 0, z}, side ? 180.0 : 0.0));
        w.child(lights);
    }

    Obj props("Props");
    int n = 0;
    for (const auto& p : street_plan(r)) props.child(prop("Prop_" + std::to_string(++n), p.tag, {p.x, 0, p.z}, p.yaw));
    w.child(props);
    w.child(mission_props(r));

    Obj pads("Bomb_Pads");
    for (size_t i = 0; i < r.bomb_pads.size(); ++i) {
        Obj pad("Bomb_Pad_" + std::to_string(i + 1));
        pad.pos(r.bomb_pads[i]).add(sj::box_collider({4, 2, 4}, {0, 1, 0}, true)).add(Comp("BombTrigger"));
        pad.child(part("Mark", "box", {0, 0.03, 0}, {4, 0.04, 4}, "Bomb_Pad"));
        pads.child(pad);
    }
    w.child(pads);

    Obj finish("Finish");
    finish.tag(kFinishTag).pos(0, 0, r.length).add(sj::box_collider({r.street_width, 6, 2}, {0, 3, 0}, true));
    finish.child(part("Post_L", "box", {-half_street + 0.4, 3, 0}, {0.5, 6, 0.5}, "Prop_White"));
    finish.child(part("Post_R", "box", {half_street - 0.4, 3, 0}, {0.5, 6, 0.5}, "Prop_White"));
    finish.child(part("Banner", "box", {0, 5.6, 0}, {r.street_width, 0.8, 0.2}, "Finish_Arch"));
    finish.child(part("Line", "box", {0, 0.03, 0}, {r.street_width, 0.04, 1.0}, "Prop_White"));
    w.child(finish);
    return w;
}

Obj end_canvas() {
    Obj c = sj::canvas_object(kEnd, 10);
    Obj panel("Panel_Obj");
    panel.active(false).add(sj::rect_transform(Rect::fill())).add(sj::image_comp({0, 0, 0, 0.55}));
    panel.child(sj::panel("Card", Rect::at(0.5, 0.5, 600, 480), {0.1, 0.12, 0.16, 0.95}));
    panel.child(sj::text("Title_TXT", Rect::at(0.5, 0.5, 520, 56, 0, -195), "", 40, kGold));
    panel.child(sj::text("Score_TXT", Rect::at(0.5, 0.5, 520, 40, 0, -145), "", 30, kWhite));
    panel.child(sj::text("Goal_TXT", Rect::at(0.5, 0.5, 560, 30, 0, -108), "", 20, kGold));
    panel.child(sj::text("Counters_TXT", Rect::at(0.5, 0.5, 480, 190, 0, 10), "", 19, kWhite, "upper_center"));
    // Retry and next above; the way back to the mission list (which the back key clicks) below.
    panel.child(sj::button("BT_Retry", Rect::at(0.5, 0.5, 250, 60, -135, 140), "RETRY",
                           {sj::call(kEnd, "MissionEnd.BT_Retry")}, {0.85, 0.45, 0.1, 1}, 26));
    panel.child(sj::button("BT_Next", Rect::at(0.5, 0.5, 250, 60, 135, 140), "NEXT",
                           {sj::call(kEnd, "MissionEnd.BT_Next")}, {0.15, 0.6, 0.25, 1}, 26));
    Obj back = sj::button("BT_Back", Rect::at(0.5, 0.5, 520, 50, 0, 205), "MISSIONS",
                          {sj::call(kEnd, "MissionEnd.BT_Back")}, {0.15, 0.45, 0.85, 1}, 24);
    panel.child(back.add(Comp("BackButton")));
    c.child(panel);
    const std::string p = sj::path({kEnd, "Panel_Obj"});
    c.add(Comp("MissionEnd")
              .set("timer", sj::path({kHud, "Time_TXT"}))
              .set("horses", Json::array({kHorse, kHorse1}))
              .set("scorers", Json::array({kHorse, kHorse1}))
              .set("Panel_Obj", p)
              .set("Title_TXT", sj::path({p, "Title_TXT"}))
              .set("Score_TXT", sj::path({p, "Score_TXT"}))
              .set("Counters_TXT", sj::path({p, "Counters_TXT"}))
              .set("Controls_Obj", Json::array({sj::path({kHorseCanvas, "Controls"}), sj::path({kHorse1Canvas, "Controls"}),
                                                sj::path({kHud, "BT_Pause"})}))
              .set("goal", sj::path({kHud}))
              .set("Goal_TXT", sj::path({p, "Goal_TXT"}))
              .set("Next_Obj", sj::path({p, "BT_Next"}))
              .set("intro_scene", std::string(kIntroScene)));
    return c;
}

// The pause panel: resume (the back key's choice), the mission list, or the truck game's menu.
Obj pause_canvas() {
    Obj c = sj::canvas_object(kPause, 20);
    Obj panel("Panel_Obj");
    panel.active(false).add(sj::rect_transform(Rect::fill())).add(sj::image_comp({0, 0, 0, 0.55}));
    panel.child(sj::panel("Card", Rect::at(0.5, 0.5, 460, 360), {0.1, 0.12, 0.16, 0.95}));
    panel.child(sj::text("Title_TXT", Rect::at(0.5, 0.5, 420, 56, 0, -125), "PAUSED", 40, kGold));
    Obj resume = sj::button("BT_Resume", Rect::at(0.5, 0.5, 320, 60, 0, -40), "RESUME",
                            {sj::call(kPause, "HorsePause.BT_Resume")}, {0.15, 0.6, 0.25, 1}, 26);
    panel.child(resume.add(Comp("BackButton")));
    panel.child(sj::button("BT_Missions", Rect::at(0.5, 0.5, 320, 56, 0, 35), "MISSIONS",
                           {sj::call(kPause, "HorsePause.BT_Missions")}, {0.15, 0.45, 0.85, 1}, 24));
    panel.child(sj::button("BT_Menu", Rect::at(0.5, 0.5, 320, 56, 0, 105), "TRUCK MENU",
                           {sj::call(kPause, "HorsePause.BT_Menu")}, {0.35, 0.38, 0.44, 1}, 24));
    c.child(panel);
    c.add(Comp("HorsePause")
              .set("Pause_Obj", sj::path({kPause, "Panel_Obj"}))
              .set("mission_end", kEnd)
              .set("Controls_Obj", Json::array({sj::path({kHorseCanvas, "Controls"}), sj::path({kHorse1Canvas, "Controls"})}))
              .set("intro_scene", std::string(kIntroScene))
              .set("menu_scene", std::string(kMenuScene)));
    return c;
}

Json ride_scene(const RideSpec& r) {
    sj::Scene s;
    s.comment(std::string("Horse mission scene \"") + r.name + "\", written by tools/gen_horse_scenes.cpp.").sky(r.sky);
    Obj cam("Main Camera");
    cam.pos(0, 5, -9)
        .add(sj::camera(60, 0.3, 600))
        .add(Comp("ChaseCamera").set("target", kHorse).set("distance", 9.0).set("height", 4.5).set("look_ahead", 6.0)
                 .set("look_height", 1.2))
        .add(Comp("HorseCamera"));
    s.add(cam);
    s.add(world(r));
    s.add(horse(kHorse, kHorse1, kHorseCanvas, "Horse_Coat", {0, 0, 0}, true));
    s.add(horse(kHorse1, kHorse, kHorse1Canvas, "Horse_Coat_2", {0, 0, 0}, false));

    Obj hud = sj::canvas_object(kHud, 0);
    hud.child(sj::panel("Time_Back", Rect::at(0.5, 0, 150, 56, 0, 40), kShade));
    Obj time = sj::text("Time_TXT", Rect::at(0.5, 0, 150, 56, 0, 40), "", 36, kWhite);
    time.add(Comp("cTimer").set("timer", r.seconds).set("temp", sj::path({kHud, "Time_TXT"})));
    hud.child(time);
    hud.child(sj::text("Mission_TXT", Rect::at(0.5, 0, 400, 24, 0, 82), r.title, 18, kWhite));
    hud.child(sj::panel("Goal_Back", Rect::at(0.5, 0, 520, 30, 0, 110), kShade));
    hud.child(sj::text("Goal_TXT", Rect::at(0.5, 0, 520, 30, 0, 110), "", 20, kGold));
    // Pause, beside the clock; the back key clicks it.
    Obj pause = sj::button("BT_Pause", Rect::at(0.5, 0, 56, 56, 110, 40), "II", {sj::call(kPause, "HorsePause.BT_Pause")},
                           {0.35, 0.38, 0.44, 0.9}, 26);
    hud.child(pause.add(Comp("BackButton")));
    hud.add(mission_goal(r));
    s.add(hud);
    s.add(horse_canvas(kHorseCanvas, kHorse, 1, true));
    s.add(horse_canvas(kHorse1Canvas, kHorse1, 1, false));
    Obj sw(kSwitch);
    sw.add(Comp("HorseChange")
               .set("horsecanvas1", kHorseCanvas)
               .set("horsecanvas2", kHorse1Canvas)
               .set("horse", kHorse)
               .set("horse1", kHorse1));
    s.add(sw);
    s.add(end_canvas());
    s.add(pause_canvas());
    return s.json();
}

// A name here becomes the file name in main() and should match the scene names in kMissions. Order
// within a spec follows RideSpec: sky, ground, road, then length, width and seconds, the kinds,
// houses per side, light spacing and bomb pads. The farm has a spacing of 0, so no lights.
std::vector<RideSpec> rides() {
    return {
        {"BigCity", "BIG CITY", "Sky_Horse", "City_Walk", "City_Street", 320, 24, 120,
         {"gastank", "box", "barrel", "tire", "car", "Hydrant", "roadbarrier", "powerbox", "umbrella", "Signbord",
          "brickswall", "container", "metalpatra", "busstop", "tree", "wood", "staticmatel", "box", "barrel"},
         14, 24, {{-6, 0, 70}, {6, 0, 160}, {-4, 0, 250}}},
        {"SmallCity", "SMALL CITY", "Sky_Horse", "City_Walk", "City_Street", 220, 18, 100,
         {"umbrella", "box", "Hydrant", "barrel", "tree", "Signbord", "busstop", "tire", "gastank", "car",
          "roadbarrier", "brickswall", "staticmatel"},
         10, 28, {{-4, 0, 60}, {4, 0, 150}}},
        {"Farm", "FARM", "Sky_Farm", "Farm_Field", "Farm_Track", 240, 30, 110,
         {"pigwood", "wood", "tree", "barrel", "box", "gastank", "tire", "metalpatra", "container", "pigwood", "tree",
          "Signbord", "staticmatel"},
         6, 0, {{-8, 0, 80}, {8, 0, 170}}},
    };
}

// ---------------------------------------------------------------------------------------------
// The mission intro
// ---------------------------------------------------------------------------------------------

std::string picture_name(const std::string& field) {
    std::string lower;
    // Sign_Bord becomes mission_sign_bord. The cast to unsigned char is needed because tolower()
    // is undefined for negative values, which a plain char may hold.
    for (char ch : field) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return "mission_" + lower;
}

// A mission's target must be one of the pictures TypingScene has a field for.
const char* picture(const std::string& field) {
    for (const char* p : kPictures)
        if (field == p) return p;
    throw std::runtime_error("no picture field \"" + field + "\"");
}

Json intro_scene() {
    sj::Scene s;
    s.comment("The horse mode's mission intro, written by tools/gen_horse_scenes.cpp.").sky("Sky_Horse");
    Obj cam("Main Camera");
    // The horse stands in the left quarter of the view, clear of the mission board.
    cam.pos(-5.0, 2.6, -7.5).rot(9, 57, 0).add(sj::camera(50, 0.3, 200));
    s.add(cam);
    // A horse standing on a patch of grass beside the mission board.
    Obj stage("Showcase");
    stage.child(part("Floor", "box", {0, -0.05, 0}, {30, 0.1, 30}, "Intro_Floor"));
    Obj show("Showcase_Horse");
    show.pos(0, 0, 0).rot(0, -60, 0);
    show.add(Comp("Animation").set("clips", clip_list()).set("clip", "horseIdle"));
    show.children(horse_parts("Horse_Coat"));
    stage.child(show);
    s.add(stage);

    Obj c = sj::canvas_object("Intro_Can", 0);
    // The title on a dark band: white letters alone vanish into the pale sky.
    c.child(sj::panel("Title_Back", Rect::top_left(24, 20, 440, 68), {0.08, 0.1, 0.14, 0.85}));
    c.child(sj::text("Title", Rect::top_left(44, 24, 420, 60), "HORSE MISSIONS", 44, kGold, "middle_left"));
    // Back to the truck game's menu; the back key clicks it.
    Obj menu = sj::button("BT_Menu", Rect::top_left(24, 100, 200, 52), "< TRUCK MENU",
                          {sj::call("Intro_Can", "SceneDoor.BT_Open")}, {0.35, 0.38, 0.44, 0.95}, 22);
    c.child(menu.add(Comp("BackButton")));
    c.child(sj::panel("Board", Rect::top_right(30, 30, 520, 540), {0.08, 0.1, 0.14, 0.85}));
    // The mission's picture with its caption written across it.
    Obj pic("MissionIMG");
    pic.add(sj::rect_transform(Rect::top_right(60, 50, 460, 220))).add(Comp("RawImage").set("color", sj::color(kNoMission)));
    c.child(pic);
    // The caption sits on a shaded band over the picture's foot, which the pictures keep plain.
    c.child(sj::panel("Caption_Band", Rect::top_right(60, 200, 460, 70), kShade));
    c.child(sj::text("Mission_Caption", Rect::top_right(70, 200, 440, 70), "", 22, kWhite));
    // Twenty mission buttons, five to a row.
    for (int m = 1; m <= kMissionCount; ++m) {
        const int col = (m - 1) % 5, row = (m - 1) / 5;
        c.child(sj::button("BT_Mission_" + std::to_string(m),
                           Rect::top_right(60 + (4 - col) * 94, 290 + row * 58, 82, 48), std::to_string(m),
                           {sj::call("Intro_Can", "MissionList.BT_Mission", m)},
                           {0.2, 0.35, 0.6, 1}, 22));
    }
    c.child(sj::button("BT_Go", Rect::top_right(60, 530, 460, 60), "GO",
                       {sj::call("Intro_Can", "TypingScene.goClick")}, {0.15, 0.6, 0.25, 1}, 32));
    Comp typing("TypingScene");
    typing.set("MissionIMG", "Intro_Can/MissionIMG");
    for (const char* p : kPictures) typing.set(p, picture_name(p));
    Json pictures = Json::array(), tints = Json::array(), captions = Json::array();
    for (int m = 1; m <= kMissionCount; ++m) {
        const auto& mission = kMissions[static_cast<size_t>(m - 1)];
        pictures.push_back(picture_name(picture(mission.target)));
        tints.push_back(sj::color(kWhite));
        captions.push_back("MISSION " + std::to_string(m) + " - " + mission.scene + "\n" + mission.caption);
    }
    c.add(typing);
    c.add(Comp("SceneDoor").set("scene", std::string(kMenuScene)));
    c.add(Comp("MissionList")
              .set("MissionIMG", "Intro_Can/MissionIMG")
              .set("Caption_TXT", "Intro_Can/Mission_Caption")
              .set("Pictures", pictures)
              .set("Tints", tints)
              .set("Captions", captions)
              .set("Prompt", "Choose a mission"));
    s.add(c);
    return s.json();
}

// ---------------------------------------------------------------------------------------------
// Templates
// ---------------------------------------------------------------------------------------------

Json bomb_template() {
    Obj b(kBombTemplate);
    b.comment("Thrown by HorseAnim.BombBT from the horse's FirePOS; explodes at every contact, gone after 4 s.");
    // The collider's radius of 0.25 is half the shell's 0.5 diameter, so contact happens where the
    // bomb is seen to touch. Change the two together. The small fuse sticks out and is left out of
    // the collision.
    b.add(sj::rigid_body(kBombMass)).add(sj::sphere_collider(0.25)).add(Comp("BombContact").set("explosionTemplate", kExplosion));
    b.child(part("Shell", "sphere", {0, 0, 0}, {0.5, 0.5, 0.5}, "Prop_Black"));
    b.child(part("Fuse", "cylinder", {0, 0.3, 0}, {0.06, 0.15, 0.06}, "Prop_Yellow"));
    return b.json();
}

// A burst of small pieces round the root; removes itself after 3 s.
Json effect_template(const std::string& name, const std::string& comment, const std::string& material,
                     const std::string& second, double spread, double piece) {
    Obj e(name);
    e.comment(comment).add(Comp("Destroy_Delay"));
    constexpr int kPieces = 8;
    for (int i = 0; i < kPieces; ++i) {
        // Eight pieces, 45 degrees apart, form a ring of radius `spread`, at heights of 0.2, 0.45
        // and 0.7 in turn. Shapes alternate, and pieces 1, 4 and 7 take the second material. The
        // tumbled angles come from the index too, so the burst is the same in each run.
        const double a = 2 * kPi * i / kPieces;
        const double up = 0.2 + 0.25 * (i % 3);
        e.child(part("Piece_" + std::to_string(i + 1), i % 2 ? "box" : "sphere",
                     {spread * std::cos(a), up, spread * std::sin(a)}, {piece, piece, piece}, i % 3 ? material : second,
                     {i * 20.0, i * 45.0, 0}));
    }
    return e.json();
}

std::vector<std::pair<std::string, Rgba>> own_materials() {
    std::vector<std::pair<std::string, Rgba>> list;
    for (const auto& m : kMaterials) list.emplace_back(m.name, m.color);
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path root;
    bool check = false;
    if (!sj::read_generator_args(argc, argv, "gen_horse_scenes", root, check)) return 2;
    try {
        std::vector<std::pair<std::filesystem::path, Json>> files;
        files.push_back({sj::scene_file(root, kIntroScene), intro_scene()});
        for (const auto& r : rides()) files.push_back({sj::scene_file(root, r.name), ride_scene(r)});
        files.push_back({root / "assets/templates/SimpleBomb.json", bomb_template()});
        files.push_back({root / "assets/templates/explosion.json",
                         effect_template(kExplosion, "Spawned by BombContact where a bomb strikes.", "Effect_Fire",
                                         "Prop_Yellow", 0.6, 0.45)});
        files.push_back({root / "assets/templates/electricShock.json",
                         effect_template(kShock, "Spawned by HorseCollider where the horse hits a street light.",
                                         "Effect_Spark", "Prop_Yellow", 0.35, 0.12)});
        files.push_back({root / "assets/templates/greenLeaves.json",
                         effect_template(kGreenLeaves, "Spawned by HorseCollider where the horse hits a tree.",
                                         "Effect_Leaf", "Tree_Leaves", 0.9, 0.22)});
        files.push_back({root / "assets/templates/orangeLeaves.json",
                         effect_template(kOrangeLeaves, "Spawned by HorseCollider 2 m above a tree hit.",
                                         "Effect_Leaf_2", "Effect_Leaf", 1.1, 0.2)});
        files.push_back({root / "assets/materials.json", sj::merged_materials(root / "assets/materials.json", own_materials())});

        const int stale = sj::write_or_check(files, check, "gen_horse_scenes");
        for (const auto& r : rides())
            std::printf("%-9s %3.0f m street, %3zu props, %3.0f s on the clock\n", r.name, r.length,
                        street_plan(r).size(), r.seconds);
        return stale ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_horse_scenes: %s\n", e.what());
        return 1;
    }
}
