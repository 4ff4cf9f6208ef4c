#pragma once
// The advertising objects of the menu scene, written by gen_menu_scene: the ad facade with its
// banner companion, the in-house promotion panels and the advert test panel, and one object per
// network adapter. All of them keep their object across scene loads (the first copy lives on), so
// they sit in the menu scene, the first one that runs, and exist from the first frame on.
//
// The facade's panels are children of its object so that they survive with it: a panel left in
// the scene would be gone after the first scene change, and the facade would show nothing.
#include <array>
#include <string>
#include <vector>

#include "scene_json.h"

namespace menu_ads {

namespace sj = scene_json;
using sj::Comp;
using sj::Json;
using sj::Obj;
using sj::Rect;
using sj::Rgba;

constexpr const char* kFacade = "AIO_Ads_Manager";
constexpr const char* kBannerCompanion = "Banner_Canvas_Obj";
// The test panel of AD_Function_Call; the window's test-panel key toggles this object by name.
constexpr const char* kTestPanel = "AD_Test_Panel";

// Draw order above every menu panel and dialog (the menu uses 0 to 13).
constexpr int kSortBanner = 40;
constexpr int kSortPromotion = 50;
constexpr int kSortTestPanel = 60;

constexpr double kBannerHeight = 50;  // the networks' standard banner strip, in reference pixels

// Where a tap on a promotion panel leads: the maker's page on the store.
constexpr const char* kPromotionUrl = "https://play.google.com/store/apps/developer?id=Hauler%20Games";

struct Promotion {
    const char* name;
    const char* title;
    const char* line;
    Rgba colour;
};
const std::array<Promotion, 3> kPromotions = {{
    {"Promo_Hauler_Offroad", "HAULER OFFROAD", "Mud, rocks and heavy loads.\nFree on the store.", {0.2, 0.55, 0.25, 1}},
    {"Promo_Hauler_City", "HAULER CITY", "Deliver across a busy city.\nFree on the store.", {0.15, 0.45, 0.85, 1}},
    {"Promo_Horse_Rush", "HORSE RUSH", "Gallop, smash and score.\nFree on the store.", {0.85, 0.45, 0.12, 1}},
}};

const Rgba kWhite{1, 1, 1, 1};
const Rgba kGold{1.0, 0.82, 0.2, 1};
const Rgba kShade{0, 0, 0, 0.65};
const Rgba kBox{0.1, 0.14, 0.24, 1};
const Rgba kStrip{0.04, 0.05, 0.08, 0.9};
const Rgba kGreen{0.2, 0.68, 0.3, 1};
const Rgba kRed{0.8, 0.22, 0.2, 1};
const Rgba kGrey{0.35, 0.38, 0.45, 1};

inline Json facade_call(const std::string& handler) { return sj::call(kFacade, std::string("AIO_Ads_Manager.") + handler); }

// Reserved under the banner while one is up, so that nothing of the menu hides behind it.
inline Obj banner_companion() {
    Obj o = sj::canvas_object(kBannerCompanion, kSortBanner, false);
    o.child(sj::image("Strip", Rect{0, 1, 1, 1, 0, -kBannerHeight, 0, 0}, kStrip));
    return o;
}

// A full-screen promotion: a shade over the game, a box with the other game's name, a button
// that opens the store (BT_ADS_CLIK) and a close button of its own.
inline Obj promotion_panel(const Promotion& p) {
    const std::string self = sj::path({kFacade, p.name});
    Obj o = sj::canvas_object(p.name, kSortPromotion, false);
    o.child(sj::panel("Shade", Rect::fill(), kShade));
    Obj box = sj::panel("Box", Rect::at(0.5, 0.5, 520, 320), kBox);
    box.child(sj::panel("Art", Rect{0, 0, 1, 0, 12, 12, -12, 120}, p.colour));
    box.child(sj::text("Title", Rect{0, 0, 1, 0, 12, 12, -12, 120}, p.title, 40, kWhite));
    box.child(sj::text("Line", Rect{0, 0, 1, 0, 20, 130, -20, 220}, p.line, 24, kWhite));
    box.child(sj::button("Get_BT", Rect{0.5, 1, 0.5, 1, -120, -80, 120, -20}, "GET IT", {facade_call("BT_ADS_CLIK")},
                         kGreen, 30));
    Obj close = sj::button("Close_BT", Rect::top_right(8, 8, 44, 44), "X", {sj::set_active(self, false)}, kRed, 26);
    box.child(close.add(Comp("BackButton")));  // the back key closes the promotion too
    o.child(box);
    return o;
}

// AD_Function_Call's panel: four buttons straight to the facade and the reward counter.
inline Obj test_panel() {
    const std::string self = sj::path({kFacade, kTestPanel});
    Obj o = sj::canvas_object(kTestPanel, kSortTestPanel, false);
    o.comment("The advert test panel; the window toggles it by this name.");
    o.add(Comp("AD_Function_Call").set("RWD_TXT", sj::path({self, "Box", "RWD_TXT"})));
    Obj box = sj::panel("Box", Rect::top_left(12, 80, 236, 360), kBox);  // clear of a promotion panel
    box.child(sj::text("Title", Rect{0, 0, 1, 0, 8, 8, -8, 44}, "ADVERT TEST PANEL", 22, kGold));
    const std::array<std::pair<const char*, const char*>, 4> buttons = {{{"Show_Banner", "SHOW BANNER"},
                                                                         {"Hide_Banner", "HIDE BANNER"},
                                                                         {"Show_INS", "INTERSTITIAL"},
                                                                         {"Show_RWD", "REWARDED"}}};
    for (size_t i = 0; i < buttons.size(); ++i) {
        const double y = 52 + 62.0 * static_cast<double>(i);
        box.child(sj::button(std::string(buttons[i].first) + "_BT", Rect{0, 0, 1, 0, 12, y, -12, y + 52},
                             buttons[i].second, {sj::call(self, std::string("AD_Function_Call.") + buttons[i].first)},
                             kGrey, 22));
    }
    box.child(sj::text("RWD_TXT", Rect{0, 1, 1, 1, 8, -52, -8, -8}, "REWARD = 0", 24, kWhite));
    o.child(box);
    return o;
}

// Each adapter on a root object of its own, named after it. The identifiers are the test adverts'
// configuration; a release build sets its own here.
inline std::vector<Obj> adapter_objects() {
    struct Adapter {
        const char* type;
        std::vector<std::pair<const char*, const char*>> fields;
    };
    const std::vector<Adapter> adapters = {
        {"AD_GoogleAds_Manager", {{"testDeviceId", "5A1E6F0C2B3D4E9F8A7B6C5D4E3F2A1B"}}},
        {"ADS_AppLovin_Manager",
         {{"MaxSdkKey", "hauler-test-max-key"},
          {"RewardedAdUnitId", "hauler-test-rewarded"},
          {"RewardedInterstitialAdUnitId", "hauler-test-rewarded-interstitial"}}},
        {"AD_IronSourceAds_Manager", {{"appKey", "hauler-test-app-key"}}},
        {"AD_FBAds_Manager",
         {{"Bannerid", "hauler-test-banner"},
          {"Interstitialid", "hauler-test-interstitial"},
          {"Rewardvideoid", "hauler-test-rewarded"}}},
        {"AD_KestrelAds_Manager", {{"KestrelAds_gameId", "hauler-test-game"}}},
        {"AD_ChartboostAds_Manager", {}},
    };
    std::vector<Obj> out;
    for (const auto& a : adapters) {
        Comp c(a.type);
        for (const auto& [field, value] : a.fields) c.set(field, value);
        Obj o(a.type);
        o.add(c);
        out.push_back(o);
    }
    return out;
}

inline Obj facade_object() {
    Json panels = Json::array();
    for (const auto& p : kPromotions) panels.push_back(sj::path({kFacade, p.name}));
    Obj o(kFacade);
    o.comment("Survives scene loads with its children; the copy in a later load of this scene removes itself.");
    o.add(Comp("AIO_Ads_Manager")
              .set("Banner_Canvas_Obj", sj::path({kFacade, kBannerCompanion}))
              .set("ADS_Canvas_Obj", panels)
              .set("Promotion_URL", kPromotionUrl));
    o.child(banner_companion());
    for (const auto& p : kPromotions) o.child(promotion_panel(p));
    o.child(test_panel());
    return o;
}

}  // namespace menu_ads
