/*
 * Keeps one truck number, INDEX, and derives the whole panel from it every frame. The start step
 * seeds the store and loads INDEX; the Next and Prev handlers move INDEX and write it back, and
 * update then brings the model, price label, lock and start button into line. A purchase changes
 * the balance and the ownership key without touching the lock, which opens when the next update
 * reads that key.
 */
#include "game/menu/truck_select.h"

#include <array>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/ads/ad_requests.h"
#include "game/progress/keys.h"

namespace game {

using namespace menu;

namespace {

// Price in drift coins of trucks 1 to 4; a truck without a price here cannot be bought.
constexpr std::array<int32_t, 4> kTruckPrices{0, 10000, 25000, 35000};

// Going back from the first truck lands on this one, whatever the number of models.
constexpr int32_t kPrevWrapTruck = 3;

constexpr int32_t kFirstDriftCoins = 500;
constexpr int32_t kFirstTruck = 1;
constexpr int32_t kFirstSpins = 2;
constexpr int32_t kTruckCount = 4;  // ownership keys seeded on a fresh install

enum Fault : unsigned { kNoModel, kNoLabel, kNoStartButton };

// Prices sit at truck - 1, so 1 to 4 pass while 0, negatives and 5 upward fail. Ask this before
// indexing kTruckPrices.
bool has_price(int32_t truck) { return truck >= 1 && truck <= static_cast<int32_t>(kTruckPrices.size()); }

}  // namespace

void Truck_Select::describe(engine::TypeInfo<Truck_Select>& t) {
    t.field("Truck_Obj", &Truck_Select::Truck_Obj)
        .field("BuyValue_TXT", &Truck_Select::BuyValue_TXT)
        .field("buy_Lock_Obj", &Truck_Select::buy_Lock_Obj)
        .field("StartBTN", &Truck_Select::StartBTN)
        .field("Not_Enough_Can", &Truck_Select::Not_Enough_Can)
        .field("EndlessMode_BT", &Truck_Select::EndlessMode_BT)
        .field("Mode_Lock_Obj", &Truck_Select::Mode_Lock_Obj)
        .field("Spin_Obj_Can", &Truck_Select::Spin_Obj_Can);
    t.handler("BT_TRUCK_Next", &Truck_Select::BT_TRUCK_Next)
        .handler("BT_TRUCK_Prev", &Truck_Select::BT_TRUCK_Prev)
        .handler("Buy_Truck", &Truck_Select::Buy_Truck)
        .handler("Display_ADS", &Truck_Select::Display_ADS);
}

// Each block writes its values first and its guard last, so a block interrupted before the guard
// is stored runs again, while a completed one cannot overwrite coins, purchases or spins gained
// since. With separate guards, one block can still run on an install where the others are already
// done.
void Truck_Select::seed_first_run(engine::Pref_Store& p) {
    if (keys::get(p, keys::FIRST_TIME_DRIFT_VALUE_NEW1) == 0) {
        keys::set(p, keys::TOTAL_DRIFT_COIN, kFirstDriftCoins);
        keys::set(p, keys::SELECTED_TRUCK, kFirstTruck);
        keys::set(p, keys::FIRST_TIME_DRIFT_VALUE_NEW1, keys::first_run_done);
    }
    if (keys::get(p, keys::FIRST_TIME_TRUCK_CHECK1) == 0) {
        for (int32_t truck = 1; truck <= kTruckCount; ++truck)
            p.set_int(keys::truck_buy_key(truck), truck == kFirstTruck ? 1 : 0);
        keys::set(p, keys::FIRST_TIME_TRUCK_CHECK1, keys::first_run_done);
    }
    if (keys::get(p, keys::FIRST_TIME_Spin_CHECK1) == 0) {
        keys::set(p, keys::TOTAL_SPIN, kFirstSpins);
        keys::set(p, keys::FIRST_TIME_Spin_CHECK1, keys::first_run_done);
    }
}

void Truck_Select::start() {
    auto& p = engine().prefs();
    // Must come before the reads below: on a fresh install the spin count would otherwise still be
    // 0 and the spin entry would stay hidden.
    seed_first_run(p);
    // Decided once here: spins won later in the menu show the entry only on the next start.
    set_active(Spin_Obj_Can, keys::get(p, keys::TOTAL_SPIN) > 0);
    const int32_t stored = keys::get(p, keys::SELECTED_TRUCK);
    // Only 0 is replaced. Another stored number is taken as it stands, even beyond the end of
    // Truck_Obj, so show_model and Buy_Truck check the range themselves.
    INDEX = stored == 0 ? 1 : stored;
}

void Truck_Select::update() {
    show_model();
    // Without a price the field keeps its previous value, which is why a sale must take its price
    // from the table and not from Buy_Value.
    if (has_price(INDEX)) Buy_Value = kTruckPrices[static_cast<size_t>(INDEX - 1)];
    if (auto* label = BuyValue_TXT.get())
        write_label(*label, "BUY : {}", Buy_Value);
    else
        faults_.report(kNoLabel, "Truck_Select: BuyValue_TXT is missing; price label skipped");
    CHECK_Buy_OR_NOT();
    // Every frame and without condition: the endless mode is not offered from this panel.
    if (auto* endless = EndlessMode_BT.get()) endless->interactable = false;
    set_active(Mode_Lock_Obj, true);
}

void Truck_Select::show_model() {
    const bool in_range = INDEX >= 1 && static_cast<size_t>(INDEX) <= Truck_Obj.size();
    // Truck 3 is element 2. A number out of range and a reference that yields no object both end
    // as null, and the model on screen then stays.
    auto* wanted = in_range ? Truck_Obj[static_cast<size_t>(INDEX - 1)].get() : nullptr;
    if (!wanted) {
        faults_.report(kNoModel, "Truck_Select: truck {} has no model ({} in Truck_Obj); model not switched", INDEX,
                       Truck_Obj.size());
        return;
    }
    // An active wanted model means the switch is already made, so the loop below runs on a change
    // and not every frame.
    if (wanted->active_self()) return;
    for (auto& model : Truck_Obj) set_active(model, false);
    wanted->set_active(true);
}

void Truck_Select::CHECK_Buy_OR_NOT() {
    // Reading the key afresh each frame lets a purchase unlock the truck with no call from
    // Buy_Truck. A key not yet written reads 0, which counts as locked.
    const bool owned = engine().prefs().get_int(keys::truck_buy_key(INDEX)) != 0;
    set_active(buy_Lock_Obj, !owned);
    // The reference names the object, not the button, so a missing object and an object without a
    // button are reported as the same fault.
    auto* holder = StartBTN.get();
    auto* start_button = holder ? holder->get_component<engine::Button>() : nullptr;
    if (start_button)
        start_button->interactable = owned;
    else
        faults_.report(kNoStartButton, "Truck_Select: StartBTN carries no button; start lock skipped");
}

void Truck_Select::remember_choice() { keys::set(engine().prefs(), keys::SELECTED_TRUCK, INDEX); }

void Truck_Select::BT_TRUCK_Next() {
    // Testing with >= also brings an oversized stored number back: with four models, both 4 and 9
    // go to 1.
    if (INDEX >= static_cast<int32_t>(Truck_Obj.size()))
        INDEX = 1;
    else
        ++INDEX;
    remember_choice();
}

void Truck_Select::BT_TRUCK_Prev() {
    if (INDEX - 1 > 0)
        --INDEX;
    else
        INDEX = kPrevWrapTruck;
    remember_choice();
}

void Truck_Select::Buy_Truck() {
    click_sound(engine());
    // A truck without a model or a price is not for sale: selling it would take the price of the
    // truck shown before it.
    const bool has_model = INDEX >= 1 && static_cast<size_t>(INDEX) <= Truck_Obj.size();
    if (!has_model || !has_price(INDEX)) {
        engine::log_line(fmt::format("Truck_Select: truck {} is not on sale ({} models, {} prices); purchase skipped",
                                     INDEX, Truck_Obj.size(), kTruckPrices.size()));
        return;
    }
    auto& p = engine().prefs();
    const auto key = keys::truck_buy_key(INDEX);
    const int32_t price = kTruckPrices[static_cast<size_t>(INDEX - 1)];
    // An owned truck is turned away here too, so a second press cannot charge again. A balance
    // equal to the price is enough: 10000 coins buy truck 2 and leave 0.
    if (keys::get(p, keys::TOTAL_DRIFT_COIN) < price || p.get_int(key) != 0) {
        alert_sound(engine());
        set_active(Not_Enough_Can, true);
        return;
    }
    keys::add(p, keys::TOTAL_DRIFT_COIN, -price);
    p.set_int(key, 1);
    buy_sound(engine());
}

void Truck_Select::Display_ADS() {
    request_advert(engine(), AdRequest::Interstitial);
    request_advert(engine(), AdRequest::Banner);
}

}  // namespace game
