#include "game/menu/car_upgrade.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/menu/splash.h"
#include "game/menu/texture_change.h"
#include "game/progress/keys.h"

namespace game {

using namespace menu;

namespace {

// The bounds set the size of an upgrade step; value is where the line starts, equal to lower in
// every row below.
struct Bounds {
    int32_t value, lower, upper;
};

// One upgrade line; the three differ only in these constants.
struct UpgradeLine {
    const char* handler;
    keys::IntKey value_key, lower_key, upper_key;
    keys::FloatKey step_key;  // whole steps 0 to 10, stored as a float
    float base_price;  // price of the first step
    float step_price;  // added to the price by every step bought
    Bounds first_run;
    Bounds reset;
    const char* log_prefix;
};

constexpr int kLineCount = 3;
// The first triple of a row is the first run's, the second the reset's. A reset starts lower but
// ends at the same upper bound, so its steps are larger: an engine step adds 200 after the first
// run and 300 after a reset. All six ranges divide evenly by ten, so the tenth step lands exactly
// on the upper bound.
const std::array<UpgradeLine, kLineCount> kLines{{
    {"BT_Upgrade_Engine", keys::CAR_1_ENGINE, keys::CAR_1_ENGINE_MIN, keys::CAR_1_ENGINE_MAX, keys::CAR_1_ENGINE_SLOT,
     220.0f, 20.0f, {4000, 4000, 6000}, {3000, 3000, 6000}, "Engine....."},
    {"BT_Upgrade_Speed", keys::CAR_1_SPEED, keys::CAR_1_SPEED_MIN, keys::CAR_1_SPEED_MAX, keys::CAR_1_SPEED_SLOT,
     250.0f, 25.0f, {160, 160, 250}, {100, 100, 250}, "Speed....."},
    {"BT_Upgrade_Brake", keys::CAR_1_BRAKE, keys::CAR_1_BRAKE_MIN, keys::CAR_1_BRAKE_MAX, keys::CAR_1_BRAKE_SLOT,
     230.0f, 30.0f, {3000, 3000, 9000}, {2500, 2500, 9000}, "Brake....."},
}};
constexpr float kStepsPerLine = 10.0f;
constexpr int64_t kGainDivisor = 10;  // ten steps take a value from its lower to its upper bound

// Colour n: ownership key, price in gold (colour 1 is free and owned from the start).
struct Colour {
    keys::IntKey owned_key;
    int32_t price;
};
constexpr int kColourCount = 6;
const std::array<Colour, kColourCount> kColours{{
    {keys::CAR_1_COLOR_TEXTURE_1, 0},
    {keys::CAR_1_COLOR_TEXTURE_2, 250},
    {keys::CAR_1_COLOR_TEXTURE_3, 500},
    {keys::CAR_1_COLOR_TEXTURE_4, 750},
    {keys::CAR_1_COLOR_TEXTURE_5, 1000},
    {keys::CAR_1_COLOR_TEXTURE_6, 1250},
}};

// Counted from 1, as stored; ChangeController() counts from 0.
constexpr int32_t kFirstRunControl = 3;
constexpr int kControlTypes = 3;
constexpr int32_t kFreeCoins = 500;
constexpr float kFreeCoinPauseSeconds = 2.5f;

enum Fault : unsigned { kShortLineArrays, kShortPriceTags, kNoCoinLabel };

// Takes the steps already bought, so the first engine step costs 220, the second 240 and the tenth
// 400.
float step_price(const UpgradeLine& line, float steps) { return line.step_price * steps + line.base_price; }

// Whole gold taken for a price; kept inside int32 so that a damaged step count cannot overflow.
int32_t whole_gold(float price) {
    constexpr float lo = static_cast<float>(std::numeric_limits<int32_t>::min());
    constexpr float hi = 2147483520.0f;  // largest float below 2^31
    // Written as a negation so that NaN, which fails every comparison, ends here too and never
    // reaches the cast, where it would be undefined.
    if (!(price > lo)) return std::numeric_limits<int32_t>::min();
    if (price >= hi) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(price);
}

// The handlers are template instances, so the index must be known at compile time; the fold
// registers one for each table row, which a plain loop could not do.
template <int... I>
void register_lines(engine::TypeInfo<CAR_UPGRADE>& t, std::integer_sequence<int, I...>) {
    (t.handler(kLines[I].handler, &CAR_UPGRADE::BT_Upgrade<I>), ...);
}

// The sequence runs from 0 to 5, but names and template arguments count from 1: BT_Color_1 to
// BT_Color_6.
template <int... I>
void register_colours(engine::TypeInfo<CAR_UPGRADE>& t, std::integer_sequence<int, I...>) {
    (t.handler(fmt::format("BT_Color_{}", I + 1), &CAR_UPGRADE::BT_Color<I + 1>), ...);
}

// The first-run block and the reset write the same keys in the same order, from their own row:
// each line's value, bounds and step 0, then colour 1 owned and 2 to 6 not, then colour 1 chosen.
void write_lines_and_colours(engine::Pref_Store& p, Bounds UpgradeLine::*row) {
    for (const auto& line : kLines) {
        keys::set(p, line.value_key, (line.*row).value);
        keys::set(p, line.lower_key, (line.*row).lower);
        keys::set(p, line.upper_key, (line.*row).upper);
        keys::set(p, line.step_key, 0.0f);
    }
    for (int c = 0; c < kColourCount; ++c) keys::set(p, kColours[static_cast<size_t>(c)].owned_key, c == 0 ? 1 : 0);
    keys::set(p, keys::CAR_COLOR, 1);
}

}  // namespace

void CAR_UPGRADE::describe(engine::TypeInfo<CAR_UPGRADE>& t) {
    t.field("Fill_Bar", &CAR_UPGRADE::Fill_Bar)
        .field("Fill_Value", &CAR_UPGRADE::Fill_Value)
        .field("BUY_TXT_Value", &CAR_UPGRADE::BUY_TXT_Value)
        .field("ColorPrice_Value", &CAR_UPGRADE::ColorPrice_Value)
        .field("Coin_TXT", &CAR_UPGRADE::Coin_TXT)
        .field("Coin_TXT2", &CAR_UPGRADE::Coin_TXT2)
        .field("Control_BT", &CAR_UPGRADE::Control_BT)
        .field("Control_BT2", &CAR_UPGRADE::Control_BT2)
        .field("Control_IMG", &CAR_UPGRADE::Control_IMG)
        .field("FreeCoin_BT", &CAR_UPGRADE::FreeCoin_BT)
        .field("Upgrade_BT", &CAR_UPGRADE::Upgrade_BT);
    register_lines(t, std::make_integer_sequence<int, kLineCount>{});
    register_colours(t, std::make_integer_sequence<int, kColourCount>{});
    t.handler("Controll_Click", &CAR_UPGRADE::Controll_Click)
        .handler("BT_FreeCoin", &CAR_UPGRADE::BT_FreeCoin)
        .handler("Reset_Upgrade", &CAR_UPGRADE::Reset_Upgrade);
}

void CAR_UPGRADE::seed_first_run(engine::Pref_Store& p) {
    if (keys::get(p, keys::FIRST_TIME_VALUES) != 0) return;
    write_lines_and_colours(p, &UpgradeLine::first_run);
    keys::set(p, keys::CONTROL_NO, kFirstRunControl);
    // Written last, because any value other than 0 makes later calls skip the whole block.
    keys::set(p, keys::FIRST_TIME_VALUES, keys::first_run_done);
}

void CAR_UPGRADE::start() {
    auto& p = engine().prefs();
    seed_first_run(p);
    // The store counts from 1 and the index from 0: a stored 3 shows icon 2. A stored value
    // outside 1 to 3 is ignored and the scene's icons stay.
    ChangeController(keys::get(p, keys::CONTROL_NO) - 1);
}

void CAR_UPGRADE::update() {
    auto& p = engine().prefs();
    if (Fill_Bar.size() < kLineCount || Fill_Value.size() < kLineCount || BUY_TXT_Value.size() < kLineCount ||
        Upgrade_BT.size() < kLineCount)
        faults_.report(kShortLineArrays, "CAR_UPGRADE: an upgrade array holds fewer than 3 elements; missing ones skipped");
    for (size_t i = 0; i < kLines.size(); ++i) {
        const auto& line = kLines[i];
        const float steps = keys::get(p, line.step_key);
        // The price in gold: the button carries the gold icon, so the label is the bare number.
        if (auto* label = element(BUY_TXT_Value, i)) write_label(*label, "{}", step_price(line, steps));
        if (auto* bar = element(Fill_Bar, i)) bar->fill_amount = steps / kStepsPerLine;
        if (auto* counter = element(Fill_Value, i)) write_label(*counter, "{}/10", steps);
        if (auto* button = element(Upgrade_BT, i)) button->interactable = steps < kStepsPerLine;
    }
    const int32_t gold = keys::get(p, keys::CURRENT_GOLD);
    if (!Coin_TXT || !Coin_TXT2) faults_.report(kNoCoinLabel, "CAR_UPGRADE: a gold label is missing; skipped");
    write_label_ref(Coin_TXT, "{}", gold);
    write_label_ref(Coin_TXT2, "{}", gold);
    if (ColorPrice_Value.size() < kColourCount)
        faults_.report(kShortPriceTags, "CAR_UPGRADE: ColorPrice_Value holds fewer than 6 tags; missing ones skipped");
    // Tags of owned colours go; only a reset brings them back.
    for (size_t c = 0; c < kColours.size(); ++c)
        if (keys::get(p, kColours[c].owned_key) == 1)
            if (auto* tag = element(ColorPrice_Value, c)) tag->set_active(false);
}

// The index is a row of kLines and is not checked. The click sounds on every press, the buy sound
// only after a completed purchase.
void CAR_UPGRADE::buy_step(int index) {
    click_sound(engine());
    auto& p = engine().prefs();
    const auto& line = kLines[static_cast<size_t>(index)];
    const float steps = keys::get(p, line.step_key);
    // The button is only disabled in update(), so the limit has to be checked here as well. The
    // negated form also refuses a NaN step count.
    if (!(steps < kStepsPerLine)) return;
    // The price follows the stored step count, so a press before the first frame pays the right one.
    const float price = step_price(line, steps);
    // Gold equal to the price is enough: 220 buys the first engine step.
    if (!(price <= static_cast<float>(keys::get(p, keys::CURRENT_GOLD)))) {
        open_not_enough();
        return;
    }
    keys::add(p, keys::CURRENT_GOLD, -whole_gold(price));
    // Widened to 64 bits because the difference of two stored int32 bounds may not fit in 32.
    const auto range = static_cast<int64_t>(keys::get(p, line.upper_key)) - keys::get(p, line.lower_key);
    // The gain depends on the bounds and not on the current value, so every step adds the same:
    // (6000 - 4000) / 10 = 200 takes the engine from 4000 to 4200.
    const auto gain = static_cast<int32_t>(range / kGainDivisor);
    const int32_t value = keys::add(p, line.value_key, gain);
    keys::set(p, line.step_key, steps + 1.0f);
    engine::log_line(fmt::format("{}{}", line.log_prefix, value));
    buy_sound(engine());
}

// Colours count from 1, hence the - 1 for the table. Only ownership is written here; the chosen
// colour in CAR_COLOR is left alone.
void CAR_UPGRADE::buy_colour(int colour) {
    click_sound(engine());
    auto& p = engine().prefs();
    const auto& c = kColours[static_cast<size_t>(colour - 1)];
    // The free colour skips the gold check and the buy sound and is simply marked as owned again.
    if (colour == 1) {
        keys::set(p, c.owned_key, 1);
        return;
    }
    // Stops an owned colour from being paid for twice.
    if (keys::get(p, c.owned_key) != 0) return;
    if (keys::get(p, keys::CURRENT_GOLD) < c.price) {
        open_not_enough();
        return;
    }
    keys::add(p, keys::CURRENT_GOLD, -c.price);
    keys::set(p, c.owned_key, 1);
    buy_sound(engine());
}

void CAR_UPGRADE::Controll_Click() {
    click_sound(engine());
    // 1 -> 2 -> 3 -> 1; anything unexpected starts again at 1.
    switch (keys::get(engine().prefs(), keys::CONTROL_NO)) {
        // The argument is the new index from 0, so a stored 1 passes 1, which is stored as 2.
        case 1: ChangeController(1); break;
        case 2: ChangeController(2); break;
        default: ChangeController(0); break;
    }
}

void CAR_UPGRADE::ChangeController(int index) {
    if (index < 0 || index >= kControlTypes) return;
    // Stored before the icons are looked at, so a missing icon does not keep the control type from
    // changing.
    keys::set(engine().prefs(), keys::CONTROL_NO, index + 1);
    if (static_cast<size_t>(index) >= Control_IMG.size()) {
        engine::log_line(fmt::format("CAR_UPGRADE: Control_IMG has no icon {} ({} given); icons not changed", index,
                                     Control_IMG.size()));
        return;
    }
    if (auto* icon = Control_BT.get()) icon->texture = Control_IMG[static_cast<size_t>(index)];
    if (auto* icon = Control_BT2.get()) icon->texture = Control_IMG[static_cast<size_t>(index)];
}

// Pays on each call; the gap between payments comes from the button, which Coin_WaitDelay() keeps
// disabled for 2.5 seconds.
void CAR_UPGRADE::BT_FreeCoin() {
    start_routine(Coin_WaitDelay());
    keys::add(engine().prefs(), keys::CURRENT_GOLD, kFreeCoins);
}

engine::Routine CAR_UPGRADE::Coin_WaitDelay() {
    if (auto* b = FreeCoin_BT.get()) b->interactable = false;
    co_await engine::wait_seconds(kFreeCoinPauseSeconds);
    // Looked up afresh, since the button may have gone during the wait.
    if (auto* b = FreeCoin_BT.get()) b->interactable = true;
}

void CAR_UPGRADE::Reset_Upgrade() {
    auto& p = engine().prefs();
    // Gold, the control type and the first-run mark are not touched, so a reset does not lead to a
    // new seeding.
    write_lines_and_colours(p, &UpgradeLine::reset);
    // The tag of colour 1 stays as it is: that colour is never sold.
    for (size_t c = 1; c < kColours.size(); ++c)
        if (auto* tag = element(ColorPrice_Value, c)) tag->set_active(true);
    // The paint just sold back must leave the garage truck at once.
    std::vector<Texture_Change*> painters;
    engine().find_all(painters);
    for (auto* painter : painters) painter->apply_stored();
}

// Both purchase paths call this before taking any gold. Without the camera or its Splash the
// purchase is still refused, just with no panel.
void CAR_UPGRADE::open_not_enough() {
    auto* camera = engine().find(kMenuCameraName);
    if (!camera) return;
    if (auto* menu = camera->get_component<Splash>()) menu->BT_NotEnough_Open();
}

}  // namespace game
