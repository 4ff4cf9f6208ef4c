#pragma once
// Every key of the preference store that the game uses, spelled letter for letter as the store
// holds it (the odd forms included: they are the saved data of existing installs).
//
// A key is always used with one type. IntKey and FloatKey are string_views, so they pass
// straight to Pref_Store; the typed accessors below (get/set/add) keep a float key from being
// read as an integer by mistake. Game code names keys only through this header: no key is
// written out as a literal anywhere else.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Pref_Store;
}

namespace game::keys {

struct IntKey : std::string_view {
    explicit constexpr IntKey(const char* text) : std::string_view(text) {}
};
struct FloatKey : std::string_view {
    explicit constexpr FloatKey(const char* text) : std::string_view(text) {}
};

// ---- level progress and play set-up ----
inline constexpr IntKey LVL_NO{"LVL_NO"};                  // level to play, 1 to 15
inline constexpr IntKey LVL_COMPLETED{"LVL_COMPLETED"};    // number of unlocked levels
inline constexpr IntKey MODE_TYPE{"MODE_TYPE"};            // 2 level mode, anything else endless
inline constexpr IntKey SELECTED_TRUCK{"SELECTED_TRUCK"};  // truck to drive, 1-based
inline constexpr IntKey CHK_HOME{"CHK_HOME"};
inline constexpr IntKey Level{"Level"};                    // horse mode's mission level

// ---- money and rewards ----
inline constexpr IntKey TOTAL_DRIFT_COIN{"TOTAL_DRIFT_COIN"};  // the coin balance (trucks)
inline constexpr IntKey CURRENT_GOLD{"CURRENT_GOLD"};          // the gold balance (upgrades, paint)
inline constexpr IntKey M_TOTAL_COINS{"M_TOTAL_COINS"};
inline constexpr IntKey TOTAL_SPIN{"TOTAL_SPIN"};              // fortune-wheel spins available
inline constexpr IntKey MMMMMMM{"MMMMMMM"};                    // completed-level counter for the free spin, 0 to 3
inline constexpr IntKey Bomb{"Bomb"};

// ---- trucks, upgrades and paint ----
inline constexpr IntKey NEW_TRUCK_1_BUY{"NEW_TRUCK_1_BUY"};  // 1 = truck owned; see truck_buy_key()
inline constexpr IntKey NEW_TRUCK_2_BUY{"NEW_TRUCK_2_BUY"};
inline constexpr IntKey NEW_TRUCK_3_BUY{"NEW_TRUCK_3_BUY"};
inline constexpr IntKey NEW_TRUCK_4_BUY{"NEW_TRUCK_4_BUY"};
inline constexpr IntKey CAR_1_ENGINE{"CAR_1_ENGINE"};
inline constexpr IntKey CAR_1_ENGINE_MIN{"CAR_1_ENGINE_MIN"};
inline constexpr IntKey CAR_1_ENGINE_MAX{"CAR_1_ENGINE_MAX"};
inline constexpr FloatKey CAR_1_ENGINE_SLOT{"CAR_1_ENGINE_SLOT"};  // upgrade level 0 to 10
inline constexpr IntKey CAR_1_SPEED{"CAR_1_SPEED"};
inline constexpr IntKey CAR_1_SPEED_MIN{"CAR_1_SPEED_MIN"};
inline constexpr IntKey CAR_1_SPEED_MAX{"CAR_1_SPEED_MAX"};
inline constexpr FloatKey CAR_1_SPEED_SLOT{"CAR_1_SPEED_SLOT"};
inline constexpr IntKey CAR_1_BRAKE{"CAR_1_BRAKE"};
inline constexpr IntKey CAR_1_BRAKE_MIN{"CAR_1_BRAKE_MIN"};
inline constexpr IntKey CAR_1_BRAKE_MAX{"CAR_1_BRAKE_MAX"};
inline constexpr FloatKey CAR_1_BRAKE_SLOT{"CAR_1_BRAKE_SLOT"};
inline constexpr IntKey CAR_1_COLOR_TEXTURE_1{"CAR_1_COLOR_TEXTURE_1"};  // 1 = paint colour owned
inline constexpr IntKey CAR_1_COLOR_TEXTURE_2{"CAR_1_COLOR_TEXTURE_2"};
inline constexpr IntKey CAR_1_COLOR_TEXTURE_3{"CAR_1_COLOR_TEXTURE_3"};
inline constexpr IntKey CAR_1_COLOR_TEXTURE_4{"CAR_1_COLOR_TEXTURE_4"};
inline constexpr IntKey CAR_1_COLOR_TEXTURE_5{"CAR_1_COLOR_TEXTURE_5"};
inline constexpr IntKey CAR_1_COLOR_TEXTURE_6{"CAR_1_COLOR_TEXTURE_6"};
// Colour n (1 to 6) is CAR_1_COLOR_TEXTURE[n - 1].
inline constexpr IntKey CAR_1_COLOR_TEXTURE[] = {CAR_1_COLOR_TEXTURE_1, CAR_1_COLOR_TEXTURE_2, CAR_1_COLOR_TEXTURE_3,
                                                 CAR_1_COLOR_TEXTURE_4, CAR_1_COLOR_TEXTURE_5, CAR_1_COLOR_TEXTURE_6};
inline constexpr IntKey CAR_COLOR{"CAR_COLOR"};    // selected colour 1 to 6 (0 acts as 1)
inline constexpr IntKey CONTROL_NO{"CONTROL_NO"};  // steering control type 1 to 3
inline constexpr IntKey HorseChange{"HorseChange"};

// ---- settings and timers ----
inline constexpr IntKey SOUND{"SOUND"};          // sound effects: 0 on, anything else off
inline constexpr IntKey MUSIC{"MUSIC"};          // music: 0 on, 1 off
inline constexpr IntKey CAR_SOUND{"CAR_SOUND"};
inline constexpr IntKey ENABLE_TIME{"ENABLE_TIME"};  // seconds left of the free-spin cool-down
inline constexpr FloatKey STEER_ANGLE{"STEER_ANGLE"};  // degrees
inline constexpr IntKey DRIFT_START{"DRIFT_START"};  // 1 while the truck drifts
inline constexpr IntKey Car_RESET_3TIME{"Car_RESET_3TIME"};

// ---- rewarded-video protocol ----
inline constexpr IntKey RWD_VIDEO_CALL{"RWD_VIDEO_CALL"};  // pending reward: 0 none, 1 free spin, 2 coins
inline constexpr IntKey VIDEO_COMPLETED_CHK{"VIDEO_COMPLETED_CHK"};
inline constexpr IntKey REWARD_VALUE{"REWARD_VALUE"};

// ---- rate-us flags ----
inline constexpr IntKey RatE_CLICKKKK{"RatE_CLICKKKK"};
inline constexpr IntKey RATE_NO_CLIK{"RATE_NO_CLIK"};
inline constexpr IntKey RATE_CLICK{"RATE_CLICK"};
inline constexpr IntKey RATE_ALERT_OPEN{"RATE_ALERT_OPEN"};

// ---- one-time guards of the first-run blocks (0 until the block ran, then 100) ----
inline constexpr IntKey DEFAULT_VALUES1{"DEFAULT_VALUES1"};
inline constexpr IntKey FIRST_TIME_DRIFT_VALUE_NEW1{"FIRST_TIME_DRIFT_VALUE_NEW1"};
inline constexpr IntKey FIRST_TIME_TRUCK_CHECK1{"FIRST_TIME_TRUCK_CHECK1"};
inline constexpr IntKey FIRST_TIME_Spin_CHECK1{"FIRST_TIME_Spin_CHECK1"};
inline constexpr IntKey FIRST_TIME_VALUES{"FIRST_TIME_VALUES"};
inline constexpr int32_t first_run_done = 100;  // what a guard key holds once its block has run

// The ownership key of a truck: "NEW_TRUCK_" + the number in decimal + "_BUY".
// Any number gives a key (an unknown truck's key simply reads 0).
std::string truck_buy_key(int32_t truck);

// Typed access: an IntKey reads and writes integers, a FloatKey floats.
int32_t get(const engine::Pref_Store& store, IntKey key);
float get(const engine::Pref_Store& store, FloatKey key);
void set(engine::Pref_Store& store, IntKey key, int32_t value);
void set(engine::Pref_Store& store, FloatKey key, float value);
// Balances and counters: saturates instead of wrapping; returns the new value.
int32_t add(engine::Pref_Store& store, IntKey key, int32_t delta);

}  // namespace game::keys
