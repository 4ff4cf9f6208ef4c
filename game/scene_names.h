#pragma once
// The names of the game's scenes (assets/scenes/NAME.json), written once: the game loads them by
// these names and the content generators write the files under them.
#include <array>
#include <cstdint>
#include <string_view>

namespace game::scenes {

inline constexpr std::string_view kMenu = "Splash";          // the main menu, the first scene
inline constexpr std::string_view kLoading = "Loading";      // the loading screen before a level
inline constexpr std::string_view kLevel = "PlayArea";       // every level of the truck game
inline constexpr std::string_view kMissionIntro = "MissionIntro";
inline constexpr std::string_view kBigCity = "BigCity";      // the horse mode's three worlds
inline constexpr std::string_view kSmallCity = "SmallCity";
inline constexpr std::string_view kFarm = "Farm";

inline constexpr int32_t kMissionCount = 20;
// Horse mission n plays in kMissions[n - 1].
inline constexpr std::array<std::string_view, kMissionCount> kMissions = {
    kBigCity, kBigCity,   kBigCity,   kBigCity,   kBigCity, kBigCity,   kSmallCity, kBigCity, kFarm,    kFarm,
    kFarm,    kBigCity,   kSmallCity, kSmallCity, kBigCity, kSmallCity, kBigCity,   kBigCity, kBigCity, kBigCity};

}  // namespace game::scenes
