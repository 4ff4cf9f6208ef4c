// Writes the menu scene assets/scenes/Splash.json and merges the materials it names into
// assets/materials.json (entries of other tools are left alone).
//
//   gen_menu_scene [--root DIR] [--check]
//
// Run from the repository root (or pass --root). --check writes nothing and fails when a file
// would change. The output is deterministic (no clock, no random source, numbers rounded) and is
// committed; this file is the only way to change it.
//
// The scene, in file order (which is also the order of creation and of first runs):
//   SOUND            the sound manager and its sources (first, so that every later first run
//                    finds the music already there)
//   AIO_Ads_Manager and the six advert adapters (menu_ads_scene.h)
//   Main Camera      the 3D view and the menu controller Splash
//   Splash_Can       home panel                      CarSelect_Can   truck selection (Truck_Select)
//   LevelSelect_Can  level select, two pages         Upgrade_Can     upgrade shop (CAR_UPGRADE)
//   Wheel_Can        fortune wheel (FortuneWheelManager)
//   NotEnough_Can, NeedVehicle_Can, RateDialog_Obj, Exit_Obj_Can   dialogs above every panel
//   Home_Showroom, Truck_Showroom, Garage_Showroom                 the 3D models of the panels
//
// Canvas panels stay active and are shown by enabling their Canvas, so their controllers run from
// the first frame; object dialogs are shown by activating them. Buttons that only open or close a
// panel do it with the engine's own binding targets (enable a Canvas, activate an object) and
// call Splash.BT_Sound for the click. The 3D showroom of a panel is switched together with it.
//
// The home content (Splash_Obj) is deactivated while another panel covers home, because Splash
// opens the quit dialog on the back key only while that object is active.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "asset_files.h"
#include "game/level/level_table.h"
#include "game/scene_names.h"
#include "menu_ads_scene.h"
#include "scene_json.h"
#include "truck_shapes.h"
#include "wheel_layout.h"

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

constexpr const char* kMaterialsFile = "assets/materials.json";

constexpr const char* kSound = "SOUND";
constexpr const char* kCamera = "Main Camera";
constexpr const char* kHome = "Splash_Can";
constexpr const char* kHomeContent = "Splash_Obj";
constexpr const char* kCarSelect = "CarSelect_Can";
constexpr const char* kLevelSelect = "LevelSelect_Can";
constexpr const char* kUpgrade = "Upgrade_Can";
constexpr const char* kWheel = "Wheel_Can";
constexpr const char* kNotEnough = "NotEnough_Can";
constexpr const char* kNeedVehicle = "NeedVehicle_Can";
constexpr const char* kRateDialog = "RateDialog_Obj";
constexpr const char* kExitDialog = "Exit_Obj_Can";
constexpr const char* kHomeShowroom = "Home_Showroom";
constexpr const char* kTruckShowroom = "Truck_Showroom";
constexpr const char* kGarageShowroom = "Garage_Showroom";
constexpr const char* kShowcaseTruck = "Showcase_Truck";
constexpr const char* kTruckNotEnough = "Not_Enough_Can";  // the truck panel's own dialog

// ---------------------------------------------------------------------------------------------
// Game data the scene is drawn for
// ---------------------------------------------------------------------------------------------

constexpr int kLevelCount = game::levels::kCount;  // the level scene plays levels 1 to 15
constexpr int kFirstPageLevels = 10;   // LvlPannel1 holds 1..10, LvlPannel2 the rest
constexpr int kTruckCount = 4;
constexpr int kColourCount = 6;

// Which truck a level needs (Splash.BT_Set_LVL_Number applies it); shown as a badge.
struct VehicleRule {
    int level;
    int truck;
};
constexpr std::array<VehicleRule, 2> kVehicleRules = {{{6, 2}, {11, 3}}};

// The wheel's prizes are painted on its disc (tools/gen_ui_art.cpp, from the game's own table);
// wheel_layout.h says where each sector sits. tests/assets/splash_scene_test.cpp holds the drawn
// wheel against the game's table.

// Price tags of the six colours (CAR_UPGRADE's table; colour 1 is free).
constexpr std::array<int, kColourCount> kColourPrices = {0, 250, 500, 750, 1000, 1250};

// The three upgrade lines of the shop, in CAR_UPGRADE's element order.
constexpr std::array<const char*, 3> kUpgradeLines = {"ENGINE", "SPEED", "BRAKE"};
constexpr std::array<const char*, 3> kUpgradeHandlers = {"BT_Upgrade_Engine", "BT_Upgrade_Speed", "BT_Upgrade_Brake"};
constexpr std::array<const char*, 3> kUpgradeRows = {"Engine_Row", "Speed_Row", "Brake_Row"};

// Icons of the control types 1, 2, 3 (textures by name; the front end loads the pixels).
constexpr std::array<const char*, 3> kControlTextures = {"control_buttons", "control_wheel", "control_tilt"};

// Sounds (clips under assets/audio).
constexpr double kMenuMusicVolume = 0.7;
constexpr std::array<const char*, 3> kLevelMusic = {"level_music_1", "level_music_2", "level_music_3"};

// ---------------------------------------------------------------------------------------------
// Layout: screen pixels of the 1032 x 600 reference screen, y down
// ---------------------------------------------------------------------------------------------

constexpr double kButtonFont = 26;
constexpr double kTitleFont = 44;
constexpr double kLabelFont = 24;
constexpr double kSmallFont = 18;
constexpr double kWheelDiameter = 400;
constexpr double kIconSize = 32;
constexpr double kDialogWidth = 560;
constexpr double kDialogHeight = 300;
// Where a lock overlay writes "LOCKED": a strip along the bottom, clear of the caption.
const Rect kLockStrip{0, 1, 1, 1, 0, -28, 0, -2};

// Canvas draw order (higher is drawn above).
constexpr int kSortHome = 0;
constexpr int kSortPanel = 1;
constexpr int kSortShop = 2;
constexpr int kSortWheel = 3;
constexpr int kSortDialog = 10;

const Rgba kWhite{1, 1, 1, 1};
const Rgba kInk{0.08, 0.09, 0.12, 1};
const Rgba kGold{1.0, 0.82, 0.2, 1};
const Rgba kBar{0.06, 0.1, 0.18, 0.85};
const Rgba kPanel{0.1, 0.14, 0.24, 1};
const Rgba kIconTint{0.75, 0.85, 1, 1};
const Rgba kBackdrop{0, 0, 0, 0.6};
const Rgba kLockShade{0.05, 0.05, 0.08, 0.75};
const Rgba kLockedNumber{0.8, 0.83, 0.9, 1};
const Rgba kBlue{0.15, 0.45, 0.85, 1};
const Rgba kGreen{0.2, 0.68, 0.3, 1};
const Rgba kRed{0.8, 0.22, 0.2, 1};
const Rgba kOrange{0.95, 0.55, 0.12, 1};
const Rgba kGrey{0.35, 0.38, 0.45, 1};
const Rgba kTrack{0.2, 0.22, 0.28, 1};
const Rgba kDarkGreen{0.08, 0.42, 0.16, 1};

// Pictures of assets/ui (tools/gen_ui_art.cpp).
constexpr const char* kArtPill = "pill";
constexpr const char* kArtCoin = "coin";
constexpr const char* kArtGold = "gold";
constexpr const char* kArtLock = "lock";
constexpr const char* kArtBack = "back";
constexpr const char* kArtSpin = "spin";
constexpr const char* kBackCaption = "BACK";  // back buttons carry the back arrow
constexpr double kArrowDrop = 40;  // the truck arrows sit below the middle, clear of the video button

// ---------------------------------------------------------------------------------------------
// Materials this tool defines
// ---------------------------------------------------------------------------------------------

struct MaterialDef {
    const char* name;
    Rgba color;
};

// The paint colours are shared with the level's truck templates (their Texture_Change uses the
// same names). Like the level tool, this one adds them only when the library lacks them, with the
// same colours, so the order the tools run in does not matter; the colour buttons are drawn in
// whatever colour the library holds.
constexpr std::array<const char*, kColourCount> kPaint = {"Paint_1", "Paint_2", "Paint_3",
                                                          "Paint_4", "Paint_5", "Paint_6"};
const std::array<Rgba, kColourCount> kPaintColours = {{{0.8, 0.1, 0.1, 1},
                                                       {0.1, 0.32, 0.8, 1},
                                                       {0.12, 0.6, 0.22, 1},
                                                       {0.95, 0.78, 0.1, 1},
                                                       {0.95, 0.95, 0.95, 1},
                                                       {0.1, 0.1, 0.12, 1}}};

constexpr const char* kMatSky = "Sky_Menu";
constexpr const char* kMatFloor = "Menu_Floor";
constexpr const char* kMatGarageFloor = "Garage_Floor";
constexpr const char* kMatGarageWall = "Garage_Wall";
constexpr const char* kMatGarageTrim = "Garage_Trim";
constexpr const char* kMatTrim = "Menu_Trim";
constexpr const char* kMatTyre = "Menu_Tyre";
constexpr const char* kMatGlass = "Menu_Glass";
constexpr std::array<const char*, kTruckCount> kMatTruck = {"Menu_Truck_1", "Menu_Truck_2", "Menu_Truck_3",
                                                            "Menu_Truck_4"};
constexpr const char* kMatCargo = "Menu_Cargo";

const std::vector<MaterialDef> kOwnMaterials = {
    {kMatSky, {0.45, 0.62, 0.86, 1}},      {kMatFloor, {0.22, 0.24, 0.28, 1}},
    {kMatTrim, {0.55, 0.57, 0.6, 1}},      {kMatTyre, {0.07, 0.07, 0.08, 1}},
    {kMatGlass, {0.3, 0.45, 0.55, 1}},     {kMatTruck[0], {0.8, 0.16, 0.12, 1}},
    {kMatTruck[1], {0.16, 0.4, 0.8, 1}},   {kMatTruck[2], {0.9, 0.62, 0.08, 1}},
    {kMatTruck[3], {0.2, 0.55, 0.25, 1}},  {kMatCargo, {0.78, 0.76, 0.7, 1}},
};

// ---------------------------------------------------------------------------------------------
// 3D layout (metres, degrees)
// ---------------------------------------------------------------------------------------------

const V3 kCameraPos{0, 2.4, -8.5};
constexpr double kCameraPitch = 9;      // nose down toward the showroom floor
constexpr double kCameraFov = 50;
constexpr double kCameraNear = 0.3;
constexpr double kCameraFar = 500;
constexpr double kShowroomYaw = 150;    // a three-quarter view of a truck facing the camera
constexpr double kFloorDiameter = 7.5;
constexpr double kFloorThickness = 0.2;
const V3 kHomeSpot{1.8, 0, 0};          // right of the home buttons
const V3 kTruckSpot{0, 0, 0};
const V3 kGarageSpot{6.0, 0, 4.0};      // right of the shop panel, far enough back to turn in view

// One truck model, built like the level's truck templates: a painted cab ("Body", the object a
// Texture_Change paints), a cargo box, a chassis and four wheels.
struct TruckShape {
    double length, width, cab_length, cab_height, cargo_height, wheel_radius;
};
constexpr std::array<TruckShape, kTruckCount> kTruckShapes = {{{4.6, 2.1, 1.6, 1.25, 1.1, 0.45},
                                                               {5.2, 2.2, 1.7, 1.35, 1.5, 0.5},
                                                               {6.0, 2.4, 1.8, 1.45, 1.9, 0.55},
                                                               {6.8, 2.5, 1.9, 1.55, 2.2, 0.6}}};
constexpr double kChassisThickness = 0.16;

// ---------------------------------------------------------------------------------------------
// Scene-writing helpers on top of scene_json.h
// ---------------------------------------------------------------------------------------------

using Bindings = std::vector<Json>;

Json list(const Bindings& b) {
    Json j = Json::array();
    for (const auto& x : b) j.push_back(x);
    return j;
}

Obj label(const std::string& name, const Rect& r, const std::string& content, double size = kLabelFont,
          Rgba c = kWhite, const char* align = "middle_center") {
    Obj o(name);
    o.add(sj::rect_transform(r)).add(sj::text_comp(content, size, c, align));
    return o;
}

// A label whose text Text_Label rewrites every frame; the object's name says what it shows.
Obj progress_label(const char* name, const Rect& r, double size = kLabelFont, Rgba c = kWhite) {
    Obj o = label(name, r, "", size, c);
    o.add(Comp("Text_Label"));
    return o;
}

// A rectangle that passes the pointer through (a decoration, not a backdrop).
Obj deco(const std::string& name, const Rect& r, Rgba c) { return sj::image(name, r, c); }

// A press-and-flatten button: Button_Effect rides on the pointer-down and pointer-up bindings,
// on_click runs the given bindings in order. `self` is the button's own path.
Obj push_button(const std::string& self, const Rect& r, const std::string& caption, const Bindings& on_click,
                Rgba background = kBlue, double font = kButtonFont) {
    const std::string name = self.substr(self.rfind('/') + 1);
    Obj o(name);
    o.add(sj::rect_transform(r))
        .add(sj::image_comp(background, sj::kButtonSprite))
        .add(Comp("Button")
                 .set("on_click", list(on_click))
                 .set("on_pointer_down", list({sj::call(self, "Button_Effect.On_Down")}))
                 .set("on_pointer_up", list({sj::call(self, "Button_Effect.On_UP")})))
        .add(Comp("Button_Effect"));
    if (caption == kBackCaption) {
        o.child(sj::image("Icon", Rect{0, 0.5, 0, 0.5, 8, -15, 38, 15}, kWhite, kArtBack));
        o.child(label("Label", Rect{0, 0, 1, 1, 40, 4, -6, -4}, caption, font));
    } else if (!caption.empty()) {
        o.child(label("Label", Rect::fill(4), caption, font));
    }
    return o;
}

// The screen's way back: the back key (Escape, the pad's Back) clicks it.
Obj back(Obj button) {
    button.add(Comp("BackButton"));
    return button;
}

// A control along a screen's lower edge: it rises above a banner advert while one shows
// (Banner_Shift), as phone games lift their lower buttons.
Obj above_banner(Obj control) {
    control.add(Comp("Banner_Shift"));
    return control;
}

// A panel shown by its Canvas: the object stays active so its controller runs from the start.
Obj canvas_panel(const std::string& name, int sort_order, bool shown) {
    Obj o(name);
    o.add(sj::canvas(sort_order).enabled(shown)).add(sj::rect_transform(Rect::fill()));
    return o;
}

// A dialog: a backdrop over the whole screen that shields what lies behind, and a box that keeps
// its 560 x 300 proportions with the screen (BTScale). Content goes into the returned box.
struct Dialog {
    Obj root;
    Obj box;
    std::string box_path;
};
Dialog dialog(const std::string& root_path, const std::string& root_name, const std::string& message) {
    Dialog d{Obj(root_name), Obj("Box"), sj::path({root_path, "Box"})};
    d.root.child(sj::panel("Backdrop", Rect::fill(), kBackdrop));
    d.box.add(sj::rect_transform(Rect::at(0.5, 0.5, kDialogWidth, kDialogHeight)))
        .add(sj::image_comp(kPanel, sj::kPanelSprite))
        .add(Comp("BTScale").set("parentsize", root_path).set("realwidth", kDialogWidth).set("realheight", kDialogHeight));
    d.box.child(label("Message", Rect{0, 0, 1, 0, 24, 30, -24, 170}, message, 30));
    return d;
}

// The dialog as a root canvas of its own, above every panel.
Obj finish_dialog(Dialog& d, int sort_order, bool canvas_shown, bool active) {
    d.root.add(sj::canvas(sort_order).enabled(canvas_shown)).add(sj::rect_transform(Rect::fill()));
    d.root.child(d.box);
    if (!active) d.root.active(false);
    return d.root;
}

// Two buttons side by side at the bottom of a dialog box.
Rect dialog_left() { return Rect{0.5, 1, 0.5, 1, -230, -100, -20, -30}; }
Rect dialog_right() { return Rect{0.5, 1, 0.5, 1, 20, -100, 230, -30}; }
Rect dialog_centre() { return Rect{0.5, 1, 0.5, 1, -110, -100, 110, -30}; }

// A coin counter: an icon and the label.
Obj coin_counter(const std::string& name, const Rect& r, Obj value_label, const char* icon) {
    Obj o(name);
    o.add(sj::rect_transform(r)).add(sj::image_comp(kBar, kArtPill));
    o.child(sj::image("Icon", Rect{0, 0.5, 0, 0.5, 8, -18, 44, 18}, kWhite, icon));
    o.child(value_label);
    return o;
}

// ---------------------------------------------------------------------------------------------
// 3D models
// ---------------------------------------------------------------------------------------------

Obj mesh_object(const std::string& name, V3 pos, const char* primitive, const std::string& material, V3 size,
                V3 rot = {}) {
    Obj o(name);
    o.pos(pos);
    if (rot.x != 0 || rot.y != 0 || rot.z != 0) o.rot(rot);
    o.add(sj::mesh_renderer(primitive, size, {material}));
    return o;
}

// The root stands on the floor under the truck's centre (so that a turntable turns the truck
// about its middle) and carries no mesh; the parts are its children.
Obj truck_model(const std::string& name, const TruckShape& s, const std::string& paint, const std::string&,
                const Comp* painter = nullptr) {
    // The same models as the level's trucks (tools/gen_models.cpp): the body's material 0 is the paint.
    const auto number = static_cast<size_t>(&s - kTruckShapes.data());
    const auto& shape = truck_shapes::kShapes[number];
    const std::string n = std::to_string(number + 1);
    Obj o(name);
    Obj body("Body");
    body.add(Comp("MeshRenderer").set("model", "Truck_" + n).set("materials", Json::array({paint})));
    if (painter) body.add(*painter);
    o.child(body);
    const std::array<std::pair<const char*, V3>, 4> wheels = {{{"Wheel_FL", {-shape.track / 2, 0, shape.wheelbase / 2}},
                                                               {"Wheel_FR", {shape.track / 2, 0, shape.wheelbase / 2}},
                                                               {"Wheel_RL", {-shape.track / 2, 0, -shape.wheelbase / 2}},
                                                               {"Wheel_RR", {shape.track / 2, 0, -shape.wheelbase / 2}}}};
    for (const auto& [wheel, at] : wheels) {
        Obj w(wheel);
        // The left wheels turn round so that their rims face out.
        w.pos(at.x, shape.wheel_radius, at.z).rot(0, at.x < 0 ? 180 : 0, 0);
        w.add(Comp("MeshRenderer").set("model", "Wheel_" + n));
        o.child(w);
    }
    return o;
}

// The garage around the showrooms: a tiled floor, a back wall with panels and two side walls.
Obj garage_room() {
    Obj room("Garage_Room");
    room.comment("Drawn only: the showroom's floor and backdrop.");
    room.child(mesh_object("Floor", {0, -0.25, 6}, "box", kMatGarageFloor, {44, 0.3, 44}));
    room.child(mesh_object("Back_Wall", {0, 6, 16}, "box", kMatGarageWall, {44, 12.5, 0.4}));
    for (double x : {-18.0, 18.0}) room.child(mesh_object(x < 0 ? "Left_Wall" : "Right_Wall", {x, 6, 6}, "box",
                                                          kMatGarageWall, {0.4, 12.5, 24}));
    for (int i = 0; i < 5; ++i)
        room.child(mesh_object("Panel_" + std::to_string(i + 1), {-12.0 + 6.0 * i, 5.5, 15.75}, "box", kMatGarageTrim,
                               {4.2, 6.0, 0.1}));
    room.child(mesh_object("Skirting", {0, 0.3, 15.7}, "box", kMatGarageTrim, {44, 0.6, 0.2}));
    return room;
}

Obj floor_disc() {
    return mesh_object("Floor", {0, -kFloorThickness / 2, 0}, "cylinder", kMatFloor,
                       {kFloorDiameter, kFloorThickness, kFloorDiameter});
}

// ---------------------------------------------------------------------------------------------
// The objects of the scene
// ---------------------------------------------------------------------------------------------

Obj sound_object() {
    struct Source {
        const char* name;
        const char* clip;
        double volume;
        bool loop;
        bool play_on_awake;
    };
    // Menu music loops from creation (the manager only changes its volume); the level music
    // waits silent until the manager picks a clip from Playarea_Clip and starts it.
    const std::array<Source, 11> sources = {{{"BG_Sound", "menu_music", kMenuMusicVolume, true, true},
                                             {"BT_Sound", "click", 1, false, false},
                                             {"BT_Sound_2", "alert", 1, false, false},
                                             {"BT_Buy_Sound", "buy", 1, false, false},
                                             {"BT_SpinWheel", "spin", 1, false, false},
                                             {"LVL_Complete", "level_complete", 1, false, false},
                                             {"GAME_OVER", "game_over", 1, false, false},
                                             {"Clock", "clock", 1, false, false},
                                             {"Playarea_BG", kLevelMusic[0], 0, true, false},
                                             {"Horn_S", "horn", 1, false, false},
                                             {"POINT_Collect_S", "point_collect", 1, false, false}}};
    Comp manager("Sound_Manager");
    for (const auto& s : sources) manager.set(s.name, sj::path({kSound, s.name}));
    Json clips = Json::array();
    for (const auto* c : kLevelMusic) clips.push_back(c);
    manager.set("Playarea_Clip", clips);

    Obj o(kSound);
    o.comment("First in the order: the menu and the loading screen ask for music in their first runs.");
    o.add(manager);
    for (const auto& s : sources) {
        Obj src(s.name);
        src.add(sj::audio_source({s.clip, s.volume, s.loop, s.play_on_awake, true}));
        o.child(src);
    }
    return o;
}

std::string level_button_path(int level) {
    const char* page = level <= kFirstPageLevels ? "LvlPannel1" : "LvlPannel2";
    return sj::path({kLevelSelect, page, "LVL_" + std::to_string(level)});
}

// Why Splash comes before the upgrade shop in the file: first runs follow the file order, and the
// control type the shop shows must always be the stored one. On a fresh install Splash seeds
// CONTROL_NO 3 and then stores its per-start 1; the shop's first-run block, running after it,
// writes 3 and shows 3. On every later start Splash stores 1 and the shop, whose block no longer
// runs, shows the stored 1. In the other order a fresh install would show 3 over a stored 1.
constexpr const char* kFirstRunOrderCamera =
    "Order of first runs: Splash (here) runs before CAR_UPGRADE (Upgrade_Can, later in the file), so the "
    "control type the shop shows is the stored one. Fresh install: Splash seeds CONTROL_NO 3 and stores its "
    "per-start 1, then the shop's first-run block writes 3 and shows 3. Later starts: Splash stores 1 and the "
    "shop shows the stored 1. Do not move Upgrade_Can above this object.";
constexpr const char* kFirstRunOrderShop =
    "Order of first runs: CAR_UPGRADE (here) runs after Splash (Main Camera, earlier in the file): a fresh "
    "install ends with CONTROL_NO 3 from this shop's first-run block, later starts with Splash's 1; either way "
    "the icons show the stored type.";

Obj main_camera() {
    Comp splash("Splash");
    splash.set("LevelSelect_Can", kLevelSelect)
        .set("Splash_Can", kHome)
        .set("CarSelect_Can", kCarSelect)
        .set("NotEnough_Can", kNotEnough)
        .set("Home_Anim", sj::path({kHome, kHomeContent}))
        .set("Exit_Obj_Can", kExitDialog)
        .set("Splash_Obj", sj::path({kHome, kHomeContent}))
        .set("RateDialog_Obj", kRateDialog)
        .set("NeedVehicle_Can", kNeedVehicle)
        .set("LvlPannel1", sj::path({kLevelSelect, "LvlPannel1"}))
        .set("LvlPannel2", sj::path({kLevelSelect, "LvlPannel2"}));
    Json buttons = Json::array(), locks = Json::array();
    for (int n = 1; n <= kLevelCount; ++n) {
        buttons.push_back(level_button_path(n));
        locks.push_back(sj::path({level_button_path(n), "Lock"}));
    }
    splash.set("LVL_BTN", buttons).set("Lock_Obj", locks);

    Obj o(kCamera);
    o.comment(kFirstRunOrderCamera);
    o.pos(kCameraPos).rot(kCameraPitch, 0, 0);
    o.add(sj::camera(kCameraFov, kCameraNear, kCameraFar)).add(splash);
    return o;
}

// Bindings that switch the 3D showrooms along with the panels.
Json show(const char* object, bool on) { return sj::set_active(object, on); }
Json canvas_on(const char* panel, bool on) { return sj::set_enabled(panel, "Canvas", on); }
Json splash_call(const char* handler) { return sj::call(kCamera, std::string("Splash.") + handler); }
Json splash_call(const char* handler, int arg) { return sj::call(kCamera, std::string("Splash.") + handler, arg); }
Json links_call(const char* handler) { return sj::call(kHome, std::string("ShareApp_Rate_MoreGame.") + handler); }
const std::string kHomeContentPath = sj::path({kHome, kHomeContent});

// The music and sound buttons show their switch: an icon and ON/OFF from the stored key
// (Switch_Look). The music button's handler flips its key; the sound button's is a click only
// (the menu turns sound on at every start), so it shows the key as it stands.
struct SwitchButton {
    const char* button;
    const char* key;
    const char* on_sprite;
    const char* off_sprite;
};
constexpr std::array<SwitchButton, 2> kSwitches = {{{"Music_BT", "MUSIC", "music_on", "music_off"},
                                                    {"Sound_BT", "SOUND", "sound_on", "sound_off"}}};

Obj switch_button(const std::string& self, const Rect& place, const char* caption, const SwitchButton& sw,
                  const Bindings& clicks) {
    Obj b = push_button(self, place, "", clicks, kGrey);
    b.add(Comp("Switch_Look")
              .set("key", sw.key)
              .set("Icon", sj::path({self, "Icon"}))
              .set("On_Sprite", sw.on_sprite)
              .set("Off_Sprite", sw.off_sprite)
              .set("State_TXT", sj::path({self, "State"})));
    b.child(sj::image("Icon", Rect{0, 0.5, 0, 0.5, 8, -19, 46, 19}, kWhite, sw.on_sprite));
    b.child(label("Label", Rect{0, 0, 1, 1, 50, 4, -6, -26}, caption, kSmallFont));
    b.child(label("State", Rect{0, 1, 1, 1, 50, -28, -6, -4}, "ON", 16, kGold));
    return b;
}

Obj home_panel() {
    const std::string c = kHomeContentPath;
    Obj content(kHomeContent);
    // The home animation's clip: a short settle-in of the home buttons, replayed on every return.
    Json clips = Json::array({Json{{"name", "Home_Intro"}, {"length", 0.6}, {"loop", false}, {"layer", 0}}});
    content.add(sj::rect_transform(Rect::fill()))
        .add(Comp("Animation").set("clips", clips).set("clip", "Home_Intro").set("play_automatically", true));

    content.child(deco("Top_Bar", Rect{0, 0, 1, 0, 0, 0, 0, 70}, kBar));
    content.child(label("Title", Rect::top_left(90, 8, 400, 56), "HAULER", kTitleFont, kGold, "middle_left"));
    content.child(coin_counter("Coin_Bar", Rect::top_right(16, 12, 210, 46),
                               progress_label("Coin_Text", Rect{0, 0, 1, 1, 48, 0, -8, 0}, kLabelFont), kArtCoin));
    content.child(push_button(sj::path({c, "Quit_BT"}), Rect::top_left(16, 12, 60, 46), "X", {splash_call("BT_Quit")}, kRed));

    // Play pulses (Scale_Animation) so that the first thing to press stands out.
    Obj play = push_button(sj::path({c, "Play_BT"}), Rect::at(0.34, 1, 300, 90, 0, -155), "PLAY",
                      {splash_call("BT_Play_Click"), show(kHomeContentPath.c_str(), false), show(kHomeShowroom, false),
                       show(kTruckShowroom, true), splash_call("Call_ADS_FullScreen")},
                      kGreen, 40);
    play.add(Comp("Scale_Animation"));
    content.child(above_banner(play));
    Obj garage = push_button(sj::path({c, "Garage_BT"}), Rect::at(0.34, 1, 300, 64, 0, -63), "GARAGE",
                             {splash_call("BT_Sound"), canvas_on(kUpgrade, true), show(kHomeContentPath.c_str(), false),
                              show(kHomeShowroom, false), show(kGarageShowroom, true)},
                             kOrange);
    content.child(above_banner(garage));
    // The horse mode, a game of its own: a door into its mission screen (SceneDoor), not a panel of
    // this menu.
    Obj horse = push_button(sj::path({c, "Horse_BT"}), Rect::top_left(16, 90 + 70.0 * 5, 130, 56), "HORSES",
                            {sj::call(sj::path({c, "Horse_BT"}), "SceneDoor.BT_Open")}, kBlue, 22);
    content.child(horse.add(Comp("SceneDoor").set("scene", std::string(game::scenes::kMissionIntro))));

    // Settings and links along the left edge.
    // Rate, more and share click through Splash and open the link through the home panel's
    // ShareApp_Rate_MoreGame.
    struct Side {
        const char* name;
        const char* splash_handler;
        const char* link_handler;  // nullptr: none
        const char* caption;
    };
    const std::array<Side, 5> side = {{{"Music_BT", "Music_BT", nullptr, "MUSIC"},
                                       {"Sound_BT", "Sound_BT", nullptr, "SOUND"},
                                       {"RateUs_BT", "BT_RateUS", "BT_RateUS", "RATE"},
                                       {"MoreGame_BT", "BT_MoreGame", "BT_MoreGame", "MORE"},
                                       {"Share_BT", "BT_Share", "BT_shareText_URL", "SHARE"}}};
    for (size_t i = 0; i < side.size(); ++i) {
        Bindings clicks = {splash_call(side[i].splash_handler)};
        if (side[i].link_handler) clicks.push_back(links_call(side[i].link_handler));
        const Rect place = Rect::top_left(16, 90 + 70.0 * static_cast<double>(i), 130, 56);
        const std::string self = sj::path({c, side[i].name});
        const auto sw = std::find_if(kSwitches.begin(), kSwitches.end(),
                                     [&](const SwitchButton& b) { return std::strcmp(b.button, side[i].name) == 0; });
        if (sw == kSwitches.end())
            content.child(push_button(self, place, side[i].caption, clicks, kGrey, 22));
        else
            content.child(switch_button(self, place, side[i].caption, *sw, clicks));
    }

    Obj o = canvas_panel(kHome, kSortHome, true);
    o.add(Comp("ShareApp_Rate_MoreGame"));
    o.child(content);
    return o;
}

Obj truck_select_panel() {
    const std::string p = kCarSelect;
    Comp ctl("Truck_Select");
    Json models = Json::array();
    for (int i = 1; i <= kTruckCount; ++i) models.push_back(sj::path({kTruckShowroom, "Truck_" + std::to_string(i)}));
    ctl.set("Truck_Obj", models)
        .set("BuyValue_TXT", sj::path({p, "buy_Lock_Obj", "BuyValue_TXT"}))
        .set("buy_Lock_Obj", sj::path({p, "buy_Lock_Obj"}))
        .set("StartBTN", sj::path({p, "StartBTN"}))
        .set("Not_Enough_Can", sj::path({p, kTruckNotEnough}))
        .set("EndlessMode_BT", sj::path({p, "EndlessMode_BT"}))
        .set("Mode_Lock_Obj", sj::path({p, "EndlessMode_BT", "Mode_Lock_Obj"}))
        .set("Spin_Obj_Can", sj::path({p, "Spin_Obj_Can"}));

    Obj o = canvas_panel(kCarSelect, kSortPanel, false);
    o.add(ctl);
    o.child(deco("Top_Bar", Rect{0, 0, 1, 0, 0, 0, 0, 70}, kBar));
    o.child(label("Title", Rect::at(0.5, 0, 420, 56, 0, 36), "SELECT TRUCK", 36, kGold));
    o.child(coin_counter("Coin_Bar", Rect::top_right(16, 12, 210, 46),
                         progress_label("Coin_Text", Rect{0, 0, 1, 1, 48, 0, -8, 0}, kLabelFont), kArtCoin));
    // Coins for a rewarded video (500, paid by the ad facade); the button carries its own caller.
    const std::string video_coins = sj::path({p, "Video_Coins_BT"});
    Obj coins = push_button(video_coins, Rect::top_right(16, 200, 210, 56), "+500 VIDEO",
                            {sj::call(video_coins, "Call_ADS_Method.ADS_Admob_Reward_Show")}, kGreen, 24);
    coins.add(Comp("Call_ADS_Method"));
    o.child(coins);
    // Back to home; the rate prompt asks there when it is due.
    o.child(back(push_button(sj::path({p, "Back_BT"}), Rect::top_left(16, 12, 120, 46), kBackCaption,
                   {splash_call("BT_CarSelect_Back"), show(kHomeContentPath.c_str(), true), show(kHomeShowroom, true),
                    show(kTruckShowroom, false), splash_call("Rate_Popup_Open")},
                   kGrey, 22)));
    o.child(push_button(sj::path({p, "Prev_BT"}), Rect::at(0, 0.5, 80, 120, 60, kArrowDrop), "",
                   {sj::call(p, "Truck_Select.BT_TRUCK_Prev")}, kBlue, 48)
                .child(sj::image("Icon", Rect::at(0.5, 0.5, 56, 56), kWhite, "arrow_left")));
    o.child(push_button(sj::path({p, "Next_BT"}), Rect::at(1, 0.5, 80, 120, -60, kArrowDrop), "",
                   {sj::call(p, "Truck_Select.BT_TRUCK_Next")}, kBlue, 48)
                .child(sj::image("Icon", Rect::at(0.5, 0.5, 56, 56), kWhite, "arrow_right")));

    // Lock and price of a truck not owned yet.
    // Low between the mode buttons, clear of the truck on the turntable: the words on the left,
    // the button on the right.
    Obj lock("buy_Lock_Obj");
    lock.add(sj::rect_transform(Rect::at(0.5, 1, 440, 96, 0, -68))).add(sj::image_comp(kPanel, sj::kPanelSprite));
    lock.child(sj::image("Icon", Rect::top_left(16, 10, kIconSize, kIconSize), kWhite, kArtLock));
    lock.child(label("Locked", Rect{0, 0, 0.62, 0, 0, 8, 0, 44}, "LOCKED", kLabelFont, kWhite));
    lock.child(label("BuyValue_TXT", Rect{0, 0, 0.62, 0, 0, 48, 0, 84}, "BUY : 0", kLabelFont, kGold));
    lock.child(push_button(sj::path({p, "buy_Lock_Obj", "Buy_BT"}), Rect{1, 0.5, 1, 0.5, -162, -28, -14, 28}, "BUY",
                      {sj::call(p, "Truck_Select.Buy_Truck")}, kOrange));
    o.child(above_banner(lock));

    // The two mode buttons: the player picks the mode here, on the way to the level select.
    o.child(above_banner(push_button(sj::path({p, "StartBTN"}), Rect::bottom_right(24, 20, 260, 80), "LEVEL MODE",
                                     {splash_call("Mode_Level"), splash_call("BT_CarSelect_NEXT"),
                                      show(kTruckShowroom, false), sj::call(p, "Truck_Select.Display_ADS")},
                                     kGreen, 30)));
    Obj endless = push_button(sj::path({p, "EndlessMode_BT"}), Rect::bottom_left(24, 20, 260, 80), "ENDLESS",
                         {splash_call("Mode_Endless"), splash_call("BT_CarSelect_NEXT"), show(kTruckShowroom, false)},
                         kBlue, 30);
    Obj mode_lock("Mode_Lock_Obj");
    mode_lock.add(sj::rect_transform(Rect::fill())).add(sj::image_comp(kLockShade, sj::kButtonSprite));
    mode_lock.child(sj::image("Icon", Rect{0, 0.5, 0, 0.5, 16, -kIconSize / 2, 16 + kIconSize, kIconSize / 2}, kWhite, kArtLock));
    mode_lock.child(label("Locked", kLockStrip, "LOCKED", kSmallFont, kWhite));
    endless.child(mode_lock);
    o.child(above_banner(endless));

    // Entry to the fortune wheel while spins are held; the wheel covers this panel while open.
    Obj spin = push_button(sj::path({p, "Spin_Obj_Can"}), Rect::top_right(16, 80, 150, 110), "",
                      {splash_call("BT_Sound"), canvas_on(kWheel, true), canvas_on(kCarSelect, false),
                       show(kTruckShowroom, false)},
                      kOrange);
    Obj ray = sj::image("Spin_Ray", Rect::at(0.5, 0.4, 70, 70), kWhite, kArtSpin);
    ray.add(Comp("Rotate_Image").set("Left", false).set("Right", true));
    spin.child(ray);
    spin.child(label("Caption", Rect{0, 1, 1, 1, 0, -40, 0, -6}, "SPIN", kLabelFont));
    Obj badge("Badge");
    badge.add(sj::rect_transform(Rect::top_right(-10, -10, 44, 44))).add(sj::image_comp(kRed, kArtPill, 1.0, false));
    badge.child(progress_label("ONLY_NO_SPIN_TXT", Rect::fill(), kSmallFont));
    spin.child(badge);
    o.child(spin);

    // The panel's own not-enough dialog (drift coins for trucks).
    Obj ne(kTruckNotEnough);
    ne.active(false);
    ne.add(sj::rect_transform(Rect::fill()));
    ne.child(sj::panel("Backdrop", Rect::fill(), kBackdrop));
    Obj box("Box");
    box.add(sj::rect_transform(Rect::at(0.5, 0.5, kDialogWidth, kDialogHeight)))
        .add(sj::image_comp(kPanel, sj::kPanelSprite))
        .add(Comp("BTScale").set("parentsize", p).set("realwidth", kDialogWidth).set("realheight", kDialogHeight));
    box.child(label("Message", Rect{0, 0, 1, 0, 24, 30, -24, 170}, "NOT ENOUGH COINS\nDrive, drift and spin to earn more.", 28));
    const std::string ne_path = sj::path({p, kTruckNotEnough});
    box.child(back(push_button(sj::path({ne_path, "Box", "OK_BT"}), dialog_centre(), "OK",
                     {splash_call("BT_NotEnough_Close"), sj::set_active(ne_path, false)}, kGreen)));
    ne.child(box);
    o.child(ne);
    return o;
}

Obj level_button(int level, const Rect& place) {
    Obj b = push_button(level_button_path(level), place, std::to_string(level), {splash_call("BT_Set_LVL_Number", level)},
                   kBlue, 40);
    // Listed in Splash.Lock_Obj beside the button in Splash.LVL_BTN; it covers the button.
    Obj lock("Lock");
    lock.add(sj::rect_transform(Rect::fill())).add(sj::image_comp(kLockShade, sj::kButtonSprite));
    lock.child(sj::image("Icon", Rect::top_left(8, 20, 28, 28), kWhite, kArtLock));
    // The shade darkens the button's own number to grey on navy: the lock repeats it in a light
    // grey, so a locked level still reads which it is.
    lock.child(label("Number", Rect::fill(), std::to_string(level), 40, kLockedNumber));
    lock.child(label("Locked", kLockStrip, "LOCKED", kSmallFont, kWhite));
    b.child(lock);
    // Above the lock, so that a locked level still says which truck it needs: dark on gold.
    for (const auto& rule : kVehicleRules)
        if (rule.level == level) {
            Obj badge("Truck_Badge");
            badge.add(sj::rect_transform(Rect{0, 0, 1, 0, 12, -12, -12, 16})).add(sj::image_comp(kGold, kArtPill, 1.0, false));
            badge.child(label("Label", Rect::fill(), "TRUCK " + std::to_string(rule.truck), kSmallFont, kInk));
            b.child(badge);
        }
    return b;
}

Obj level_select_panel() {
    const std::string p = kLevelSelect;
    Obj o = canvas_panel(kLevelSelect, kSortPanel, false);
    o.child(deco("Top_Bar", Rect{0, 0, 1, 0, 0, 0, 0, 70}, kBar));
    o.child(label("Title", Rect::at(0.5, 0, 420, 56, 0, 36), "SELECT LEVEL", 36, kGold));
    o.child(back(push_button(sj::path({p, "Back_BT"}), Rect::top_left(16, 12, 120, 46), kBackCaption,
                   {splash_call("BT_LVLSelect_Back"), show(kTruckShowroom, true)}, kGrey, 22)));

    const std::string page_path[2] = {sj::path({p, "LvlPannel1"}), sj::path({p, "LvlPannel2"})};
    Obj pages[2] = {Obj("LvlPannel1"), Obj("LvlPannel2")};
    for (auto& pg : pages) pg.add(sj::rect_transform(Rect{0, 0, 1, 1, 0, 70, 0, 0}));
    // Five buttons to a row: page 1 two rows (1..10), page 2 one row (11..15).
    for (int n = 1; n <= kLevelCount; ++n) {
        const int page = n <= kFirstPageLevels ? 0 : 1;
        const int index = page == 0 ? n - 1 : n - 1 - kFirstPageLevels;
        const double fx = 0.18 + 0.16 * (index % 5);
        const double fy = page == 1 ? 0.42 : 0.28 + 0.32 * (index / 5);
        pages[page].child(level_button(n, Rect::at(fx, fy, 130, 110)));
    }
    // The page switches only show and hide the pages; Sound_BT is Splash's click-only handler.
    pages[0].child(above_banner(push_button(sj::path({page_path[0], "Next_Page_BT"}), Rect::bottom_right(24, 20, 160, 60),
                                            "NEXT >",
                                            {splash_call("Sound_BT"), sj::set_active(page_path[0], false),
                                             sj::set_active(page_path[1], true)},
                                            kGrey, 22)));
    pages[1].child(above_banner(push_button(sj::path({page_path[1], "Prev_Page_BT"}), Rect::bottom_left(24, 20, 160, 60),
                                            "< BACK",
                                            {splash_call("Sound_BT"), sj::set_active(page_path[1], false),
                                             sj::set_active(page_path[0], true)},
                                            kGrey, 22)));
    o.child(pages[0]).child(pages[1]);
    return o;
}

// A button drawn by a raw image (the control-type icon).
Obj raw_button(const std::string& self, const Rect& r, const Bindings& on_click) {
    Obj o(self.substr(self.rfind('/') + 1));
    o.add(sj::rect_transform(r))
        .add(Comp("RawImage").set("texture", kControlTextures[2]).set("color", sj::color(kIconTint)))
        .add(Comp("Button")
                 .set("on_click", list(on_click))
                 .set("on_pointer_down", list({sj::call(self, "Button_Effect.On_Down")}))
                 .set("on_pointer_up", list({sj::call(self, "Button_Effect.On_UP")})))
        .add(Comp("Button_Effect"));
    return o;
}

Obj upgrade_panel(const std::array<Rgba, kColourCount>& paints) {
    const std::string p = kUpgrade;
    const std::string shop = sj::path({p, "Shop_Panel"});
    const std::string paint_row = sj::path({shop, "Paint_Row"});
    const std::string truck = sj::path({kGarageShowroom, kShowcaseTruck, "Body"});

    Comp ctl("CAR_UPGRADE");
    Json bars = Json::array(), counters = Json::array(), prices = Json::array(), buttons = Json::array();
    for (const auto* row : kUpgradeRows) {
        bars.push_back(sj::path({shop, row, "Bar_BG", "Fill"}));
        counters.push_back(sj::path({shop, row, "Fill_Value"}));
        prices.push_back(sj::path({shop, row, "Upgrade_BT", "BUY_TXT_Value"}));
        buttons.push_back(sj::path({shop, row, "Upgrade_BT"}));
    }
    Json tags = Json::array(), icons = Json::array();
    for (int n = 1; n <= kColourCount; ++n)
        tags.push_back(sj::path({paint_row, "BT_Color_" + std::to_string(n), "ColorPrice_Value"}));
    for (const auto* t : kControlTextures) icons.push_back(t);
    ctl.set("Fill_Bar", bars)
        .set("Fill_Value", counters)
        .set("BUY_TXT_Value", prices)
        .set("ColorPrice_Value", tags)
        .set("Coin_TXT", sj::path({p, "Gold_Bar", "Coin_TXT"}))
        // The shop's second balance label names the first: the screen shows the balance once.
        .set("Coin_TXT2", sj::path({p, "Gold_Bar", "Coin_TXT"}))
        .set("Control_BT", sj::path({shop, "Control_BT"}))
        .set("Control_BT2", sj::path({p, "Control_BT2"}))
        .set("Control_IMG", icons)
        .set("FreeCoin_BT", sj::path({shop, "FreeCoin_BT"}))
        .set("Upgrade_BT", buttons);

    Obj o = canvas_panel(kUpgrade, kSortShop, false);
    o.comment(kFirstRunOrderShop);
    o.add(ctl);
    o.child(deco("Top_Bar", Rect{0, 0, 1, 0, 0, 0, 0, 70}, kBar));
    o.child(label("Title", Rect::at(0.5, 0, 420, 56, 0, 36), "GARAGE", 36, kGold));
    o.child(back(push_button(sj::path({p, "Close_BT"}), Rect::top_left(16, 12, 120, 46), kBackCaption,
                   {splash_call("BT_Sound"), canvas_on(kUpgrade, false), show(kHomeContentPath.c_str(), true),
                    show(kHomeShowroom, true), show(kGarageShowroom, false)},
                   kGrey, 22)));
    o.child(coin_counter("Gold_Bar", Rect::top_right(16, 12, 210, 46),
                         label("Coin_TXT", Rect{0, 0, 1, 1, 48, 0, -8, 0}, "0"), kArtGold));
    Obj icon2("Control_BT2");
    icon2.add(sj::rect_transform(Rect::top_right(240, 12, 46, 46)))
        .add(Comp("RawImage").set("texture", kControlTextures[2]).set("color", sj::color(kIconTint)).set("raycast_target", false));
    o.child(icon2);

    Obj panel("Shop_Panel");
    panel.add(sj::rect_transform(Rect{0, 0, 0, 1, 0, 70, 620, 0})).add(sj::image_comp(kPanel, sj::kPanelSprite));
    for (size_t i = 0; i < kUpgradeRows.size(); ++i) {
        const std::string row_path = sj::path({shop, kUpgradeRows[i]});
        const double y = 20 + 70.0 * static_cast<double>(i);
        Obj row(kUpgradeRows[i]);
        row.add(sj::rect_transform(Rect{0, 0, 1, 0, 0, y, 0, y + 60}));
        row.child(label("Name", Rect::top_left(16, 8, 130, 44), kUpgradeLines[i], kLabelFont, kWhite, "middle_left"));
        Obj bar = deco("Bar_BG", Rect::top_left(150, 18, 240, 24), kTrack);
        bar.child(deco("Fill", Rect::fill(3), kGreen));
        row.child(bar);
        row.child(label("Fill_Value", Rect::top_left(396, 8, 70, 44), "0/10", kSmallFont));
        Obj buy = push_button(sj::path({row_path, "Upgrade_BT"}), Rect::top_left(472, 6, 136, 48), "",
                         {sj::call(p, std::string("CAR_UPGRADE.") + kUpgradeHandlers[i])}, kOrange);
        buy.child(sj::image("Gold", Rect{0, 0.5, 0, 0.5, 12, -15, 42, 15}, kWhite, kArtGold));
        buy.child(label("BUY_TXT_Value", Rect{0, 0, 1, 1, 44, 4, -6, -4}, "", kLabelFont));
        row.child(buy);
        panel.child(row);
    }

    // Paint: each button buys its colour, then selects it on the showcase truck (selection is
    // refused for a colour not owned, so a refused purchase leaves the paint as it is).
    Obj paint("Paint_Row");
    paint.add(sj::rect_transform(Rect{0, 0, 1, 0, 0, 236, 0, 360}));
    paint.child(label("Name", Rect::top_left(16, 0, 200, 32), "PAINT", kLabelFont, kWhite, "middle_left"));
    for (int n = 1; n <= kColourCount; ++n) {
        const std::string name = "BT_Color_" + std::to_string(n);
        const double x = 16 + 100.0 * (n - 1);
        Obj b = push_button(sj::path({paint_row, name}), Rect::top_left(x, 38, 88, 80), "",
                       {sj::call(p, "CAR_UPGRADE." + name),
                        sj::call(truck, "Texture_Change.BT_ColorSelect_" + std::to_string(n))},
                       paints[static_cast<size_t>(n - 1)]);
        const int price = kColourPrices[static_cast<size_t>(n - 1)];
        Obj tag("ColorPrice_Value");
        tag.add(sj::rect_transform(Rect{0, 1, 1, 1, 0, -26, 0, 0})).add(sj::image_comp(kBar, "", 1.0, false));
        if (price > 0) tag.child(sj::image("Gold", Rect{0, 0.5, 0, 0.5, 6, -10, 26, 10}, kWhite, kArtGold));
        tag.child(label("Price", price == 0 ? Rect::fill() : Rect{0, 0, 1, 1, 24, 0, 0, 0},
                        price == 0 ? "FREE" : std::to_string(price), kSmallFont, kGold));
        b.child(tag);
        paint.child(b);
    }
    panel.child(paint);

    const double bottom_y = 380;
    Obj control = raw_button(sj::path({shop, "Control_BT"}), Rect::top_left(16, bottom_y, 100, 100),
                             {sj::call(p, "CAR_UPGRADE.Controll_Click")});
    control.child(label("Caption", Rect{0, 1, 1, 1, 0, 0, 0, 26}, "CONTROLS", kSmallFont));
    panel.child(above_banner(control));
    panel.child(above_banner(push_button(sj::path({shop, "FreeCoin_BT"}), Rect::top_left(140, bottom_y + 20, 230, 64),
                                         "FREE GOLD +500", {sj::call(p, "CAR_UPGRADE.BT_FreeCoin")}, kGreen, 24)));
    panel.child(above_banner(push_button(sj::path({shop, "Reset_BT"}), Rect::top_left(390, bottom_y + 20, 210, 64),
                                         "RESET", {sj::call(p, "CAR_UPGRADE.Reset_Upgrade")}, kRed, 24)));
    o.child(panel);
    return o;
}

Obj wheel_panel() {
    const std::string p = kWheel;
    const std::string wheel = sj::path({p, "Wheel"});
    const std::string prize = sj::path({p, "Prize_Panel"});

    Comp ctl("FortuneWheelManager");
    ctl.set("TurnButton", sj::path({p, "Spin_BT"}))
        .set("Circle", sj::path({wheel, "Circle"}))
        .set("CoinsDeltaText", sj::path({prize, "CoinsDelta_TXT"}))
        .set("CurrentCoinsText", sj::path({prize, "CurrentCoins_TXT"}))
        .set("Caption_TXT", sj::path({prize, "Caption"}))
        .set("WatchVideo_BT", sj::path({p, "WatchVideo_BT"}));

    Obj o = canvas_panel(kWheel, kSortWheel, false);
    o.add(ctl);
    o.child(sj::panel("Background", Rect::fill(), {0.05, 0.08, 0.16, 1}));
    o.child(deco("Top_Bar", Rect{0, 0, 1, 0, 0, 0, 0, 70}, kBar));
    o.child(label("Title", Rect::at(0.5, 0, 420, 56, 0, 36), "FORTUNE WHEEL", 36, kGold));
    o.child(back(push_button(sj::path({p, "Close_BT"}), Rect::top_left(16, 12, 120, 46), kBackCaption,
                   {splash_call("BT_Sound"), canvas_on(kWheel, false), canvas_on(kCarSelect, true),
                    show(kTruckShowroom, true)},
                   kGrey, 22)));
    o.child(coin_counter("Coin_Bar", Rect::top_right(16, 12, 210, 46),
                         progress_label("Coin_Text", Rect{0, 0, 1, 1, 48, 0, -8, 0}, kLabelFont), kArtCoin));

    // The wheel: rays turning behind it, the disc (its sectors and prizes are one picture, placed
    // as wheel_layout.h says), the hub and the fixed pointer over the top.
    Obj w("Wheel");
    w.add(sj::rect_transform(Rect::at(0.36, 0.56, kWheelDiameter, kWheelDiameter)));
    Obj glow = sj::image("Wheel_Glow", Rect::at(0.5, 0.5, kWheelDiameter * 1.4, kWheelDiameter * 1.4),
                         {1, 0.85, 0.4, 0.35}, "wheel_rays");
    glow.add(Comp("Rotate_Image").set("Left", true).set("Right", false));
    w.child(glow);
    Obj circle("Circle");
    circle.comment("The disc picture: sector k sits k x 30 degrees counter-clockwise from its top and carries the "
                   "prize of stop angle -30k, so the sector that stops under the pointer is the one that pays.");
    circle.add(sj::rect_transform(Rect::fill())).add(sj::image_comp(kWhite, "wheel_disc", 1.0, false));
    w.child(circle);
    w.child(sj::image("Hub", Rect::at(0.5, 0.5, 84, 84), kWhite, "wheel_hub"));
    w.child(sj::image("Pointer", Rect::at(0.5, 0, 48, 64, 0, -14), kWhite, "wheel_pointer"));
    o.child(w);

    // The prize counter and the popup with the last prize.
    Obj pp("Prize_Panel");
    pp.add(sj::rect_transform(Rect::top_right(24, 96, 360, 140))).add(sj::image_comp(kPanel, sj::kPanelSprite));
    pp.child(label("Caption", Rect{0, 0, 1, 0, 0, 6, 0, 36}, "TOP PRIZE", kSmallFont));
    pp.child(label("CurrentCoins_TXT", Rect{0, 0, 1, 0, 0, 36, 0, 96}, "1000", 48, kGold));
    Obj delta = label("CoinsDelta_TXT", Rect{0, 0, 1, 0, 0, 96, 0, 136}, "+0", 30, kGreen);
    delta.active(false);
    pp.child(delta);
    o.child(pp);

    o.child(progress_label("TOTAL_SPIN_TXT", Rect::top_right(24, 250, 360, 40), 30, kWhite));
    // FortuneWheelManager tints this image white, at half opacity while no spin is possible; the
    // caption carries the colour.
    Obj spin("Spin_BT");
    spin.add(sj::rect_transform(Rect::top_right(84, 300, 240, 84)))
        .add(sj::image_comp(kWhite, sj::kButtonSprite))
        .add(Comp("Button")
                 .set("on_click", list({sj::call(p, "FortuneWheelManager.TurnWheel")}))
                 .set("on_pointer_down", list({sj::call(sj::path({p, "Spin_BT"}), "Button_Effect.On_Down")}))
                 .set("on_pointer_up", list({sj::call(sj::path({p, "Spin_BT"}), "Button_Effect.On_UP")})))
        .add(Comp("Button_Effect"));
    spin.child(sj::image("Icon", Rect{0, 0.5, 0, 0.5, 18, -26, 70, 26}, kWhite, kArtSpin));
    spin.child(label("Label", Rect{0, 0, 1, 1, 70, 4, -4, -4}, "SPIN", 40, kDarkGreen));
    o.child(spin);
    // The hint fades in and out (Image_Open_Close): gold on a dark pill reads at every step of
    // the fade, where pale red on white did not.
    o.child(sj::image("Spin_Hint_Back", Rect::top_right(114, 388, 180, 30), {0.08, 0.1, 0.14, 0.95}, kArtPill));
    Obj hint = label("Spin_Hint", Rect::top_right(84, 388, 240, 30), "TAP TO SPIN", kSmallFont, kGold);
    hint.add(Comp("Image_Open_Close").set("RAW_IMG", false).set("TXT", true));
    o.child(hint);
    Obj video = push_button(sj::path({p, "WatchVideo_BT"}), Rect::top_right(54, 430, 300, 76), "",
                       {sj::call(p, "FortuneWheelManager.WatchVideo_FreeSpin")}, kBlue);
    // The caption fills the button; the cool-down, empty while a video can be watched, sits just
    // under it, so the button is never half empty.
    video.child(label("Caption", Rect::fill(6), "FREE SPIN: WATCH VIDEO", 22));
    video.child(progress_label("Enable_Time_CHK", Rect{0, 1, 1, 1, 0, 4, 0, 40}, kLabelFont, kGold));
    o.child(video);
    return o;
}

Obj not_enough_dialog() {
    Dialog d = dialog(kNotEnough, kNotEnough, "NOT ENOUGH GOLD\nTake the free gold or earn more in the levels.");
    d.box.child(back(push_button(sj::path({d.box_path, "OK_BT"}), dialog_centre(), "OK", {splash_call("BT_NotEnough_Close")},
                       kGreen)));
    return finish_dialog(d, kSortDialog, false, true);
}

Obj need_vehicle_dialog() {
    Dialog d = dialog(kNeedVehicle, kNeedVehicle, "THIS LEVEL NEEDS A NEW TRUCK\nBuy it in the truck selection.");
    d.box.child(back(push_button(sj::path({d.box_path, "OK_BT"}), dialog_centre(), "OK",
                       {splash_call("BT_Sound"), sj::set_active(kNeedVehicle, false)}, kGreen)));
    return finish_dialog(d, kSortDialog + 1, true, false);
}

Obj rate_dialog() {
    Dialog d = dialog(kRateDialog, kRateDialog, "ENJOYING HAULER?\nPlease rate us.");
    d.box.child(push_button(sj::path({d.box_path, "Rate_YES"}), dialog_left(), "RATE",
                       {splash_call("Rate_YES"), splash_call("BT_RateUS"), links_call("BT_RateUS"),
                        sj::set_active(kRateDialog, false)}, kGreen));
    d.box.child(back(push_button(sj::path({d.box_path, "Rate_NO"}), dialog_right(), "LATER",
                       {splash_call("Rate_NO"), sj::set_active(kRateDialog, false)}, kGrey)));
    return finish_dialog(d, kSortDialog + 2, true, false);
}

Obj exit_dialog() {
    Dialog d = dialog(kExitDialog, kExitDialog, "QUIT THE GAME?");
    d.box.child(push_button(sj::path({d.box_path, "Quit_YES"}), dialog_left(), "YES", {splash_call("BT_Quit_YES")}, kRed));
    d.box.child(back(push_button(sj::path({d.box_path, "Quit_NO"}), dialog_right(), "NO", {splash_call("BT_Quit_NO")}, kGreen)));
    return finish_dialog(d, kSortDialog + 3, true, false);
}

Obj showroom(const char* name, V3 at, bool shown) {
    Obj o(name);
    o.pos(at);
    if (!shown) o.active(false);
    o.child(floor_disc());
    return o;
}

Obj home_showroom() {
    Obj o = showroom(kHomeShowroom, kHomeSpot, true);
    o.comment("Truck_Selected_CHK shows the model of the selected truck.");
    Json models = Json::array();
    for (int i = 1; i <= kTruckCount; ++i) models.push_back(sj::path({kHomeShowroom, "Home_Truck_" + std::to_string(i)}));
    o.add(Comp("Truck_Selected_CHK").set("Truck_Obj", models));
    for (int i = 0; i < kTruckCount; ++i) {
        Obj t = truck_model("Home_Truck_" + std::to_string(i + 1), kTruckShapes[static_cast<size_t>(i)],
                            kMatTruck[static_cast<size_t>(i)], kMatCargo);
        t.rot(0, kShowroomYaw, 0);
        o.child(t);
    }
    return o;
}

Obj truck_showroom() {
    Obj o = showroom(kTruckShowroom, kTruckSpot, false);
    // Truck_Select shows exactly one of them; all start hidden.
    for (int i = 0; i < kTruckCount; ++i) {
        Obj t = truck_model("Truck_" + std::to_string(i + 1), kTruckShapes[static_cast<size_t>(i)],
                            kMatTruck[static_cast<size_t>(i)], kMatCargo);
        t.rot(0, kShowroomYaw, 0).active(false);
        o.child(t);
    }
    return o;
}

Obj garage_showroom() {
    Obj o = showroom(kGarageShowroom, kGarageSpot, false);
    Json paints = Json::array();
    for (const auto* m : kPaint) paints.push_back(m);
    const TruckShape& shape = kTruckShapes[0];
    const double height = shape.wheel_radius + kChassisThickness + std::max(shape.cab_height, shape.cargo_height);
    const Comp painter = Comp("Texture_Change").set("Car_Color", paints);
    Obj t = truck_model(kShowcaseTruck, shape, kPaint[0], kMatCargo, &painter);
    t.comment("A turntable: Mouse_Drag_Rotation turns it, its collider takes the pointer. The menu's one "
              "Texture_Change sits on its Body; the garage's colour buttons select paint there.");
    t.rot(0, kShowroomYaw, 0);
    t.add(sj::box_collider({shape.width, height, shape.length}, {0, height / 2, 0})).add(Comp("Mouse_Drag_Rotation"));
    o.child(t);
    return o;
}

sj::Scene build_scene(const std::array<Rgba, kColourCount>& paints) {
    sj::Scene s;
    s.comment("The menu scene. Generated by tools/gen_menu_scene.cpp: edit that file, not this one.");
    s.sky(kMatSky);
    s.add(sound_object()).add(menu_ads::facade_object());
    for (const auto& adapter : menu_ads::adapter_objects()) s.add(adapter);
    s.add(main_camera())
        .add(garage_room())
        .add(home_panel())
        .add(truck_select_panel())
        .add(level_select_panel())
        .add(upgrade_panel(paints))
        .add(wheel_panel())
        .add(not_enough_dialog())
        .add(need_vehicle_dialog())
        .add(rate_dialog())
        .add(exit_dialog())
        .add(home_showroom())
        .add(truck_showroom())
        .add(garage_showroom());
    return s;
}

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

Json read_json_or_empty(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Json::object();
    std::stringstream ss;
    ss << in.rdbuf();
    Json j = Json::parse(ss.str());
    if (!j.is_object()) throw std::runtime_error(file.string() + " is not a JSON object");
    return j;
}

// This tool's own entries are (re)written; the shared paints are added only when missing; every
// other entry is kept as it is, in its place.
// The colour of each paint as the library holds it.
std::array<Rgba, kColourCount> paint_colours(const Json& lib) {
    std::array<Rgba, kColourCount> out = kPaintColours;
    for (size_t i = 0; i < kPaint.size(); ++i) {
        if (!lib.contains(kPaint[i]) || !lib[kPaint[i]].contains("color")) continue;
        const Json& c = lib[kPaint[i]]["color"];
        if (!c.is_array() || c.size() != 4) throw std::runtime_error(std::string(kPaint[i]) + ": a colour needs 4 numbers");
        out[i] = {c[0].get<double>(), c[1].get<double>(), c[2].get<double>(), c[3].get<double>()};
    }
    return out;
}

Json merged_materials(Json lib) {
    for (const auto& m : kOwnMaterials) lib[m.name] = sj::material(m.color);
    // The garage's textured surfaces.
    Json floor = sj::material({1, 1, 1, 1}, "garage_floor");
    floor["uv_scale"] = 3.0;
    Json wall = sj::material({0.82, 0.84, 0.88, 1}, "concrete");
    wall["uv_scale"] = 4.0;
    lib[kMatGarageFloor] = floor;
    lib[kMatGarageWall] = wall;
    lib[kMatGarageTrim] = sj::material({0.2, 0.36, 0.62, 1});
    for (size_t i = 0; i < kPaint.size(); ++i)
        if (!lib.contains(kPaint[i])) lib[kPaint[i]] = sj::material(kPaintColours[i]);
    return lib;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path root = ".";
    bool check = false;
    if (!asset_files::parse_args(argc, argv, "gen_menu_scene", root, check)) return 2;
    try {
        const auto scene_file = sj::scene_file(root, game::scenes::kMenu);
        const auto materials_file = root / kMaterialsFile;
        const Json materials = merged_materials(read_json_or_empty(materials_file));
        const Json scene = build_scene(paint_colours(materials)).json();
        return sj::write_or_check({{scene_file, scene}, {materials_file, materials}}, check, "gen_menu_scene") ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_menu_scene: %s\n", e.what());
        return 1;
    }
}
