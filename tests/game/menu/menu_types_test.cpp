// The names the scene files bind to: every menu and widget type with each of its handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/registry.h"
#include "game/game_types.h"

namespace {

// Holds a hand-written table of scene types and their handler names against the type registry.
// Each type is looked up by name, then each of its handlers, and at the end the number of
// registered methods is compared, so a missing handler fails and so does one that the table does
// not list.
struct TypeHandlers {
    const char* type;
    // An empty list is a claim too: the type must have no handlers.
    std::vector<std::string> handlers;
};

// Both ends are included: first 1 and last 10 give ten names.
std::vector<std::string> numbered(const std::string& prefix, int first, int last) {
    std::vector<std::string> out;
    for (int n = first; n <= last; ++n) out.push_back(prefix + std::to_string(n));
    return out;
}

// Takes the first list by value so that it can be extended and returned. A duplicate name would be
// kept and would upset the count check.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(MenuTypes, EveryHandlerTheScenesBindIsRegistered) {
    // Fills the global registry. The menu fixture calls this as well, so it must stand repeated
    // calls within one process.
    game::register_game_types();
    const TypeHandlers table[] = {
        {"Splash", joined({"BT_Play_Click", "BT_CarSelect_Back", "BT_CarSelect_NEXT", "BT_LVLSelect_Back", "BT_Quit",
                           "BT_Quit_YES", "BT_Quit_NO", "BT_NotEnough_Open", "BT_NotEnough_Close", "Mode_Endless",
                           "Mode_Level", "BT_Play", "BT_Set_LVL_Number", "Sound_BT", "Music_BT", "BT_Sound",
                           "BT_RateUS", "BT_MoreGame", "BT_Share", "Rate_Popup_Open", "Rate_YES", "Rate_NO",
                           "Call_ADS_FullScreen"},
                          numbered("BT_Level_", 1, 10))},
        {"Truck_Select", {"BT_TRUCK_Next", "BT_TRUCK_Prev", "Buy_Truck", "Display_ADS"}},
        {"Truck_Selected_CHK", {}},
        {"CAR_UPGRADE", joined({"BT_Upgrade_Engine", "BT_Upgrade_Speed", "BT_Upgrade_Brake", "Controll_Click",
                                "BT_FreeCoin", "Reset_Upgrade"},
                               numbered("BT_Color_", 1, 6))},
        {"Car_Upgrade_Check", {}},
        {"Texture_Change", numbered("BT_ColorSelect_", 1, 6)},
        {"FortuneWheelManager", {"TurnWheel", "WatchVideo_FreeSpin"}},
        {"Text_Label", {}},
        {"Button_Effect", {"On_Down", "On_UP"}},
        {"Scale_Animation", {"Scale_Ani_Start", "Scale_Ani_Stop"}},
        {"Rotate_Image", {}},
        {"Image_Open_Close", {}},
        {"BTScale", {}},
        {"Mouse_Drag_Rotation", {}},
    };
    for (const auto& row : table) {
        const auto* info = engine::Registry::global().find(row.type);
        // Must stop the test here, because the lines below use the pointer.
        ASSERT_NE(info, nullptr) << row.type;
        for (const auto& h : row.handlers) {
            const auto* m = info->find_method(h);
            ASSERT_NE(m, nullptr) << row.type << "." << h;
            EXPECT_TRUE(m->bindable) << row.type << "." << h;
            // BT_Set_LVL_Number is the only handler in the table that receives a number from its
            // button.
            EXPECT_EQ(m->takes_int, h == "BT_Set_LVL_Number") << row.type << "." << h;
        }
        EXPECT_EQ(info->methods.size(), row.handlers.size()) << row.type << ": a handler here is not in the table";
    }
}

}  // namespace
