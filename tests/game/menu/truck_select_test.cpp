// Truck selection: the first-run seeds, browsing (with its fixed wrap back to truck 3), the price
// label and locks, buying, and the two-model switch of Truck_Selected_CHK.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/menu/truck_select.h"
#include "game/menu/truck_selected_chk.h"
#include "game/progress/keys.h"
#include "tests/game/menu/menu_fixture.h"

using namespace engine;
using namespace game;
namespace keys = game::keys;

namespace {

// Runs a callback at its first run: stands in for another component of the same scene.
class StartHook : public Component {
public:
    // Must be set before the object's first frame, since it is called from start(). An empty
    // function is skipped.
    std::function<void()> on_start;

protected:
    void start() override {
        if (on_start) on_start();
    }
};

class TruckSelectTest : public menu_test::MenuFixture {
protected:
    Truck_Select* panel = nullptr;
    std::vector<GameObject*> models;
    Text* price = nullptr;
    // The buy lock starts switched on and the other three objects come from make(), so the panel
    // has to change their state itself for the checks to pass.
    GameObject *lock = nullptr, *not_enough = nullptr, *mode_lock = nullptr, *spin_entry = nullptr;
    Button *start_button = nullptr, *endless = nullptr;

    // `before_first_frame` runs after the panel is wired and activated, before any frame.
    void build(const std::function<void()>& before_first_frame) { build(4, before_first_frame); }
    // Wires a whole panel and runs its first frame. Keys that the first run should find must be
    // written before this call, while values that the seeding would overwrite must be written
    // after it. The model count can be lowered to test truck numbers that have no model.
    void build(int model_count = 4, const std::function<void()>& before_first_frame = {}) {
        for (int i = 0; i < model_count; ++i) models.push_back(&make("Truck" + std::to_string(i + 1)));
        price = &make_active("Price").add_component<Text>();
        lock = &make_active("BuyLock");
        not_enough = &make("NotEnough");
        start_button = &make_active("Start").add_component<Button>();
        endless = &make_active("Endless").add_component<Button>();
        mode_lock = &make("ModeLock");
        spin_entry = &make("SpinEntry");
        auto& o = make("TruckPanel");
        panel = &o.add_component<Truck_Select>();
        // The order matters: element 0 is truck 1, so truck n uses element n - 1.
        for (auto* m : models) panel->Truck_Obj.push_back(m->handle());
        panel->BuyValue_TXT = price->handle<Text>();
        panel->buy_Lock_Obj = lock->handle();
        panel->StartBTN = start_button->object().handle();
        panel->Not_Enough_Can = not_enough->handle();
        panel->EndlessMode_BT = endless->handle<Button>();
        panel->Mode_Lock_Obj = mode_lock->handle();
        panel->Spin_Obj_Can = spin_entry->handle();
        // Activated only once all the handles are set, because the first run already uses them.
        o.set_active(true);
        if (before_first_frame) before_first_frame();
        frames();
    }

    // Returns the 1-based number of the only active model, 0 if none is active and -1 if several
    // are. Once -1 is reached a further active model keeps it at -1, so a third one cannot hide
    // the error.
    int shown_model() const {
        int shown = 0;
        for (size_t i = 0; i < models.size(); ++i)
            if (models[i]->active_self()) shown = shown ? -1 : static_cast<int>(i + 1);
        return shown;  // -1: more than one
    }
};

TEST_F(TruckSelectTest, FreshInstallSeedsTheTruckEconomyAndShowsTruckOne) {
    build();
    EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 500);
    EXPECT_EQ(get(keys::SELECTED_TRUCK), 1);
    EXPECT_EQ(get(keys::NEW_TRUCK_1_BUY), 1);
    EXPECT_EQ(get(keys::NEW_TRUCK_2_BUY), 0);
    EXPECT_EQ(get(keys::NEW_TRUCK_4_BUY), 0);
    EXPECT_EQ(get(keys::TOTAL_SPIN), 2);
    // The three FIRST_TIME keys hold 100 once their seed block has run. Later tests store 100
    // beforehand to keep a block from running.
    EXPECT_EQ(get(keys::FIRST_TIME_DRIFT_VALUE_NEW1), 100);
    EXPECT_EQ(get(keys::FIRST_TIME_TRUCK_CHECK1), 100);
    EXPECT_EQ(get(keys::FIRST_TIME_Spin_CHECK1), 100);
    EXPECT_TRUE(spin_entry->active_self());
    EXPECT_EQ(shown_model(), 1);
    // Truck 1 is seeded as owned and costs nothing, so the start button is usable and the buy
    // lock, created active, has been switched off.
    EXPECT_EQ(price->text, "BUY : 0");
    EXPECT_TRUE(start_button->interactable);
    EXPECT_FALSE(lock->active_self());
}

// Two guards are already at 100 and the truck guard is not. The coins and the selection must
// therefore survive, while truck 1 still becomes owned. With no spins left, the spin entry stays
// off too.
TEST_F(TruckSelectTest, EachSeedBlockHasItsOwnGuard) {
    prefs().set_int(keys::FIRST_TIME_DRIFT_VALUE_NEW1, 100);
    prefs().set_int(keys::TOTAL_DRIFT_COIN, 7);
    prefs().set_int(keys::SELECTED_TRUCK, 2);
    prefs().set_int(keys::FIRST_TIME_Spin_CHECK1, 100);  // spins already spent
    build();
    EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 7);
    EXPECT_EQ(get(keys::NEW_TRUCK_1_BUY), 1);  // this block had not run yet
    EXPECT_EQ(get(keys::TOTAL_SPIN), 0);
    EXPECT_FALSE(spin_entry->active_self());
    EXPECT_EQ(panel->shown_truck(), 2);
}

TEST_F(TruckSelectTest, BrowsingWrapsForwardToOneAndBackFromOneToThree) {
    build();
    // Starts from the seeded truck 1, so the fourth press is the wrap from 4 back to 1. The number
    // and the stored key change within the press itself, whereas the model is checked only after a
    // frame.
    const int next_sequence[] = {2, 3, 4, 1};
    for (int expected : next_sequence) {
        panel->BT_TRUCK_Next();
        EXPECT_EQ(panel->shown_truck(), expected);
        EXPECT_EQ(get(keys::SELECTED_TRUCK), expected);
        frames();
        EXPECT_EQ(shown_model(), expected);
    }
    // The forward loop ended on truck 1, so the first press back is the wrap. It lands on 3, not
    // on the last truck, which means truck 4 is reached only by going forward.
    const int prev_sequence[] = {3, 2, 1, 3};
    for (int expected : prev_sequence) {
        panel->BT_TRUCK_Prev();
        EXPECT_EQ(get(keys::SELECTED_TRUCK), expected);
    }
}

TEST_F(TruckSelectTest, PriceLabelAndLocksFollowTheShownTruck) {
    struct Case {
        int truck;
        const char* label;
    };
    build();
    // The cases are in browsing order, as every pass presses Next once: 1 to 2, 3, 4 and back to
    // 1. Moving a case would break the shown_truck() check.
    for (const Case c : {Case{2, "BUY : 10000"}, Case{3, "BUY : 25000"}, Case{4, "BUY : 35000"}, Case{1, "BUY : 0"}}) {
        panel->BT_TRUCK_Next();
        frames();
        EXPECT_EQ(panel->shown_truck(), c.truck);
        EXPECT_EQ(price->text, c.label);
        const bool owned = c.truck == 1;
        EXPECT_EQ(start_button->interactable, owned) << c.truck;
        EXPECT_EQ(lock->active_self(), !owned) << c.truck;
    }
}

TEST_F(TruckSelectTest, EndlessModeStaysLockedEveryFrame) {
    build();
    // Both are forced into the unlocked state after the first run, so a panel that locked them
    // only once at start would fail here.
    endless->interactable = true;
    mode_lock->set_active(false);
    frames();
    EXPECT_FALSE(endless->interactable);
    EXPECT_TRUE(mode_lock->active_self());
}

// One purchase attempt. The last field is the expected outcome, not an input: true means the truck
// is sold and the price taken.
struct BuyCase {
    int truck;
    int32_t balance;
    bool already_owned;
    bool buys;
};
// GoogleTest finds this overload by argument type and uses it to describe the parameter in its
// output, in place of a raw byte dump.
void PrintTo(const BuyCase& c, std::ostream* os) {
    *os << "truck " << c.truck << " balance " << c.balance << (c.already_owned ? " owned" : "");
}
class TruckBuyTest : public TruckSelectTest, public testing::WithParamInterface<BuyCase> {};

TEST_P(TruckBuyTest, ABalanceEqualToThePriceIsEnoughAndNothingIsSpentOtherwise) {
    const auto& c = GetParam();
    build();
    // Written after build(), because the first-run seeding would otherwise replace the balance
    // with 500.
    prefs().set_int(keys::TOTAL_DRIFT_COIN, c.balance);
    const auto key = keys::truck_buy_key(c.truck);
    if (c.already_owned) prefs().set_int(key, 1);
    while (panel->shown_truck() != c.truck) panel->BT_TRUCK_Next();
    // Lets the panel take a frame with the chosen truck on show before the purchase.
    frames();
    panel->Buy_Truck();
    // The condition groups as (buys or already owned), so an owned truck stays at 1 after a
    // refused purchase.
    EXPECT_EQ(get(key), c.buys || c.already_owned ? 1 : 0);
    // The notice follows any refusal, not just a short balance: truck 2 already owned with 50000
    // coins brings it up as well.
    EXPECT_EQ(not_enough->active_self(), !c.buys);
    const int32_t prices[] = {0, 10000, 25000, 35000};
    // A sale takes exactly the price: truck 4 with 40000 leaves 40000 - 35000 = 5000. A refusal
    // leaves the balance as it was.
    EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), c.buys ? c.balance - prices[c.truck - 1] : c.balance);
}
// Trucks 2 and 3 are tried at the exact price and at one coin less, which pins the comparison as
// "at least the price". The last two cases are owned trucks whose balance would cover the price.
INSTANTIATE_TEST_SUITE_P(Prices, TruckBuyTest,
                         testing::Values(BuyCase{2, 10000, false, true}, BuyCase{2, 9999, false, false},
                                         BuyCase{3, 25000, false, true}, BuyCase{3, 24999, false, false},
                                         BuyCase{4, 40000, false, true}, BuyCase{2, 50000, true, false},
                                         BuyCase{1, 500, true, false}));

TEST_F(TruckSelectTest, BuyingBeforeTheFirstFrameChargesTheShownTrucksPrice) {
    // A press that lands before the panel's first frame step must not sell at the created price 0.
    prefs().set_int(keys::FIRST_TIME_DRIFT_VALUE_NEW1, 100);
    // This choice survives the first run only because the guard set above stops the seeding from
    // putting truck 1 back.
    prefs().set_int(keys::SELECTED_TRUCK, 3);
    prefs().set_int(keys::TOTAL_DRIFT_COIN, 100);
    // The press comes from a component that first runs right after the panel, in the same
    // frame: the panel has run its start but not yet its first frame step.
    auto& presser = make("Presser");
    // Captures this and not the panel pointer, which is still null here and is filled in by
    // build() before the callback runs.
    presser.add_component<StartHook>().on_start = [this] { panel->Buy_Truck(); };
    build([&] { presser.set_active(true); });
    EXPECT_EQ(get(keys::NEW_TRUCK_3_BUY), 0);
    // With 100 coins the real price of 25000 must be refused. At a price of 0 the same press would
    // have sold the truck, so the untouched balance and key show which price was used.
    EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 100);
    EXPECT_TRUE(not_enough->active_self());
}

TEST_F(TruckSelectTest, TruckNumberBeyondTheModelsIsGuarded) {
    prefs().set_int(keys::FIRST_TIME_DRIFT_VALUE_NEW1, 100);
    prefs().set_int(keys::SELECTED_TRUCK, 9);
    prefs().set_int(keys::TOTAL_DRIFT_COIN, 100000);
    build();
    // With the frame inside build() this makes four frames on the same missing model, but only one
    // log line is allowed.
    frames(3);
    EXPECT_TRUE(logged("Truck_Select: truck 9 has no model"));
    EXPECT_EQ(std::count_if(log->lines().begin(), log->lines().end(),
                            [](const std::string& l) { return l.find("has no model") != std::string::npos; }),
              1);  // once, not every frame
    EXPECT_EQ(price->text, "BUY : 0");  // the price keeps its last value
    // There are coins enough for any listed price, so the refusal can only come from the truck
    // number having no price.
    panel->Buy_Truck();
    EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 100000);
    EXPECT_EQ(get("NEW_TRUCK_9_BUY"), 0);
    EXPECT_TRUE(logged("Truck_Select: truck 9 is not on sale"));
}

TEST_F(TruckSelectTest, PrevFromOneLandsOnThreeEvenWithTwoModels) {
    build(2);
    // The backward wrap is fixed at 3 and does not look at how many models there are, so with two
    // models it stores a truck that cannot be shown. The forward step does compare with the model
    // count and so leads back to 1.
    panel->BT_TRUCK_Prev();
    EXPECT_EQ(get(keys::SELECTED_TRUCK), 3);
    frames();
    EXPECT_TRUE(logged("truck 3 has no model"));
    panel->BT_TRUCK_Next();  // 3 >= 2 models: back to 1
    EXPECT_EQ(panel->shown_truck(), 1);
}

struct ShownCase {
    int stored;
    int shown;  // model element shown, -1 none switched
};
// Lets GoogleTest print the stored number when a case fails.
std::ostream& operator<<(std::ostream& os, const ShownCase& c) { return os << "stored " << c.stored; }

class TruckSelectedChkTest : public menu_test::MenuFixture, public testing::WithParamInterface<ShownCase> {
protected:
    std::vector<GameObject*> models;
    Truck_Selected_CHK* build_chk() {
        // All four models start active, so a passing check means that the component also switched
        // the other three off.
        for (int i = 0; i < 4; ++i) models.push_back(&make_active("M" + std::to_string(i + 1)));
        auto& o = make("Chk");
        auto& chk = o.add_component<Truck_Selected_CHK>();
        for (auto* m : models) chk.Truck_Obj.push_back(m->handle());
        o.set_active(true);
        frames();
        return &chk;
    }
    // Gives the 0-based index of the only active model, -1 if none is active and -2 if several
    // are. It counts from 0, unlike shown_model() above, to match the elements of Truck_Obj.
    int shown() const {
        int found = -1;
        for (size_t i = 0; i < models.size(); ++i)
            if (models[i]->active_self()) found = found == -1 ? static_cast<int>(i) : -2;
        return found;
    }
};

TEST_P(TruckSelectedChkTest, EachTruckShowsItsOwnModel) {
    // Must come before build_chk(), which already runs the first frame.
    prefs().set_int(keys::SELECTED_TRUCK, GetParam().stored);
    build_chk();
    EXPECT_EQ(shown(), GetParam().shown);
}
// Truck n maps to element n - 1. A stored 0, which is also what an unwritten key reads as, falls
// back to the first model.
INSTANTIATE_TEST_SUITE_P(Stored, TruckSelectedChkTest,
                         testing::Values(ShownCase{1, 0}, ShownCase{2, 1}, ShownCase{3, 2}, ShownCase{4, 3},
                                         ShownCase{0, 0}),
                         [](const testing::TestParamInfo<ShownCase>& i) {
                             // Builds the test name suffix. GoogleTest needs these to be unique
                             // and free of spaces or punctuation, which "truck" plus the stored
                             // number satisfies.
                             return "truck" + std::to_string(i.param.stored);
                         });

// Shares the fixture but runs once without a parameter, so it must not call GetParam().
TEST_F(TruckSelectedChkTest, FollowsANewChoiceAndLogsAMissingModelOnce) {
    prefs().set_int(keys::SELECTED_TRUCK, 2);
    build_chk();
    prefs().set_int(keys::SELECTED_TRUCK, 4);
    frames();
    EXPECT_EQ(shown(), 3);
    prefs().set_int(keys::SELECTED_TRUCK, 9);
    // Several frames with the same bad number: the model of truck 4 stays on show and the message
    // is logged once.
    frames(3);
    EXPECT_EQ(shown(), 3);  // the last good model stays
    EXPECT_EQ(std::count_if(log->lines().begin(), log->lines().end(),
                            [](const std::string& l) { return l.find("truck 9 has no model") != std::string::npos; }),
              1);
}

}  // namespace
