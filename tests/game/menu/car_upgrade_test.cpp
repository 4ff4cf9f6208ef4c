// The upgrade shop: the three upgrade lines (prices, steps, bounds), colour purchases, the
// control type, free gold with its pause, and the reset.
#include <gtest/gtest.h>

#include <ostream>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/menu/car_upgrade.h"
#include "game/menu/splash.h"
#include "game/progress/keys.h"
#include "tests/game/menu/menu_fixture.h"

using namespace engine;
using namespace game;
namespace keys = game::keys;

namespace {

// Builds the upgrade shop by hand from labels, bars, buttons and tags, calls its handlers by name
// and checks both the stored preferences and what the widgets show. A test stores its starting
// gold or step counts, calls build() once, then alternates call() and frames(): handlers change
// the preferences at once, while the price, counter and tag displays are read after a frame. The
// second fixture starts the menu controller and the shop together, to check which control type
// survives their start order.
class CarUpgradeTest : public menu_test::MenuFixture {
protected:
    CAR_UPGRADE* shop = nullptr;
    // Index 0 is the engine line, 1 speed and 2 brake, here and in counters, prices and
    // upgrade_buttons.
    std::vector<Image*> bars;
    std::vector<Text*> counters, prices;
    // Tag n - 1 belongs to colour n and is shown while that colour is not owned.
    std::vector<GameObject*> tags;
    Text *gold1 = nullptr, *gold2 = nullptr;
    RawImage *icon1 = nullptr, *icon2 = nullptr;
    // Control type n uses the icon at n - 1.
    std::vector<TextureRef> icons;
    Button* free_coins = nullptr;
    std::vector<Button*> upgrade_buttons;
    // Stays null after build(false), so only tests that build the menu may read it.
    Canvas* not_enough = nullptr;

    // The shop, and the menu controller on "Main Camera" for the not-enough dialog.
    void build(bool with_menu = true) {
        if (with_menu) {
            prefs().set_int(keys::DEFAULT_VALUES1, 100);  // the menu's own seeding is not under test here
            not_enough = &make_active("NotEnough").add_component<Canvas>();
            // Closed at the start, so that an open dialog later can only come from the handler
            // under test.
            not_enough->set_enabled(false);
            auto& cam = make_active("Main Camera");
            cam.add_component<Splash>().NotEnough_Can = not_enough->handle<Canvas>();
        }
        for (int i = 0; i < 3; ++i) {
            // These lists are appended to and not cleared, so build() may run only once in a test
            // for the indices to hold.
            bars.push_back(&make_active("Bar").add_component<Image>());
            counters.push_back(&make_active("Counter").add_component<Text>());
            prices.push_back(&make_active("Price").add_component<Text>());
            upgrade_buttons.push_back(&make_active("Upgrade").add_component<Button>());
            icons.push_back(TextureRef{"control_" + std::to_string(i + 1)});
        }
        for (int i = 0; i < 6; ++i) tags.push_back(&make_active("Tag" + std::to_string(i + 1)));
        gold1 = &make_active("Gold1").add_component<Text>();
        gold2 = &make_active("Gold2").add_component<Text>();
        icon1 = &make_active("Icon1").add_component<RawImage>();
        icon2 = &make_active("Icon2").add_component<RawImage>();
        free_coins = &make_active("FreeCoins").add_component<Button>();

        auto& o = make("UpgradePanel");
        shop = &o.add_component<CAR_UPGRADE>();
        for (int i = 0; i < 3; ++i) {
            shop->Fill_Bar.push_back(bars[i]->handle<Image>());
            shop->Fill_Value.push_back(counters[i]->handle<Text>());
            shop->BUY_TXT_Value.push_back(prices[i]->handle<Text>());
            shop->Upgrade_BT.push_back(upgrade_buttons[i]->handle<Button>());
        }
        for (auto* t : tags) shop->ColorPrice_Value.push_back(t->handle());
        shop->Coin_TXT = gold1->handle<Text>();
        shop->Coin_TXT2 = gold2->handle<Text>();
        shop->Control_BT = icon1->handle<RawImage>();
        shop->Control_BT2 = icon2->handle<RawImage>();
        shop->Control_IMG = icons;
        shop->FreeCoin_BT = free_coins->handle<Button>();
        // Activated last: the shop starts only once its widgets are connected, and the preferences
        // a test stored beforehand are already in place.
        o.set_active(true);
        frames();
    }

    void call(const std::string& handler) {
        const auto* m = shop->type_info()->find_method(handler);
        // Returns before the null method would be called, but the calling test itself goes on.
        ASSERT_NE(m, nullptr) << handler;
        m->call(*shop, 0);
    }
};

// Without the menu controller, the values found here are the shop's own seeding. The bounds fix
// the gain of each step: engine (6000 - 4000) / 10 = 200, speed (250 - 160) / 10 = 9, brake (9000
// - 3000) / 10 = 600.
TEST_F(CarUpgradeTest, FreshInstallSeedsEveryLineAndShowsTheFirstPrices) {
    build(false);
    EXPECT_EQ(get(keys::CAR_1_ENGINE), 4000);
    EXPECT_EQ(get(keys::CAR_1_ENGINE_MIN), 4000);
    EXPECT_EQ(get(keys::CAR_1_ENGINE_MAX), 6000);
    EXPECT_EQ(get(keys::CAR_1_SPEED), 160);
    EXPECT_EQ(get(keys::CAR_1_SPEED_MAX), 250);
    EXPECT_EQ(get(keys::CAR_1_BRAKE), 3000);
    EXPECT_EQ(get(keys::CAR_1_BRAKE_MAX), 9000);
    EXPECT_EQ(get_f(keys::CAR_1_BRAKE_SLOT), 0.0f);
    EXPECT_EQ(get(keys::CAR_1_COLOR_TEXTURE_1), 1);
    EXPECT_EQ(get(keys::CAR_1_COLOR_TEXTURE_6), 0);
    EXPECT_EQ(get(keys::CAR_COLOR), 1);
    EXPECT_EQ(get(keys::CONTROL_NO), 3);
    EXPECT_EQ(get(keys::FIRST_TIME_VALUES), 100);
    EXPECT_EQ(prices[0]->text, "220");
    EXPECT_EQ(prices[1]->text, "250");
    EXPECT_EQ(prices[2]->text, "230");
    for (auto* c : counters) EXPECT_EQ(c->text, "0/10");
    // Colour 1 is owned from the start, so its tag is hidden while the tag of colour 2 still shows
    // a price.
    EXPECT_FALSE(tags[0]->active_self());
    EXPECT_TRUE(tags[1]->active_self());
    EXPECT_TRUE(icon1->texture == icons[2]);  // control type 3
    EXPECT_TRUE(icon2->texture == icons[2]);
}

// One upgrade line. The price of the next step is base + per_step * steps already bought, and each
// purchase adds gain to the stored value. price_label is the line's index in the fixture's widget
// lists.
struct LineCase {
    const char* handler;
    keys::IntKey value;
    keys::FloatKey steps;
    int price_label;
    float base, per_step;
    int32_t first_value, gain, total_cost;
    const char* log_prefix;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.handler; }
class UpgradeLineTest : public CarUpgradeTest, public testing::WithParamInterface<LineCase> {};

TEST_P(UpgradeLineTest, TenStepsTakeTheValueFromItsLowerToItsUpperBound) {
    const auto& c = GetParam();
    // More than ten steps of any line cost, so a short balance cannot stop the loop.
    prefs().set_int(keys::CURRENT_GOLD, 100000);
    build();
    for (int step = 0; step < 10; ++step) {
        const float price = c.base + c.per_step * static_cast<float>(step);
        EXPECT_EQ(prices[c.price_label]->text, fmt::format("{}", price)) << step;
        EXPECT_EQ(counters[c.price_label]->text, fmt::format("{}/10", step));
        EXPECT_FLOAT_EQ(bars[c.price_label]->fill_amount, static_cast<float>(step) / 10.0f);
        EXPECT_TRUE(upgrade_buttons[c.price_label]->interactable);
        // Read before the call, which takes the price out of this balance at once.
        const int32_t gold_before = get(keys::CURRENT_GOLD);
        call(c.handler);
        EXPECT_EQ(get(keys::CURRENT_GOLD), gold_before - static_cast<int32_t>(price));
        const int32_t value = c.first_value + c.gain * (step + 1);
        EXPECT_EQ(get(c.value), value);
        EXPECT_EQ(get_f(c.steps), static_cast<float>(step + 1));
        EXPECT_TRUE(logged(fmt::format("{}{}", c.log_prefix, value)));
        // Lets the label, counter, bar and button catch up with the purchase before the next round
        // reads them.
        frames();
    }
    EXPECT_EQ(get(keys::CURRENT_GOLD), 100000 - c.total_cost);
    EXPECT_EQ(counters[c.price_label]->text, "10/10");
    EXPECT_FLOAT_EQ(bars[c.price_label]->fill_amount, 1.0f);
    // This only locks the widget. The call below goes straight to the handler, so it tests the
    // handler's own limit.
    EXPECT_FALSE(upgrade_buttons[c.price_label]->interactable);

    // At ten steps a press only clicks: no purchase and no dialog.
    call(c.handler);
    EXPECT_EQ(get(keys::CURRENT_GOLD), 100000 - c.total_cost);
    EXPECT_EQ(get_f(c.steps), 10.0f);
    EXPECT_FALSE(not_enough->enabled());
}
// total_cost is ten times the base plus 45 times the increase, as the steps 0 to 9 add up to 45.
// Engine: 2200 + 900 = 3100; speed: 2500 + 1125 = 3625; brake: 2300 + 1350 = 3650.
INSTANTIATE_TEST_SUITE_P(
    Lines, UpgradeLineTest,
    testing::Values(LineCase{"BT_Upgrade_Engine", keys::CAR_1_ENGINE, keys::CAR_1_ENGINE_SLOT, 0, 220, 20, 4000, 200, 3100,
                             "Engine....."},
                    LineCase{"BT_Upgrade_Speed", keys::CAR_1_SPEED, keys::CAR_1_SPEED_SLOT, 1, 250, 25, 160, 9, 3625,
                             "Speed....."},
                    LineCase{"BT_Upgrade_Brake", keys::CAR_1_BRAKE, keys::CAR_1_BRAKE_SLOT, 2, 230, 30, 3000, 600, 3650,
                             "Brake....."}));

TEST_F(CarUpgradeTest, ExactPriceBuysAndOneLessOpensTheNotEnoughDialog) {
    prefs().set_int(keys::CURRENT_GOLD, 219);
    build();
    call("BT_Upgrade_Engine");
    EXPECT_TRUE(not_enough->enabled());
    EXPECT_EQ(get(keys::CURRENT_GOLD), 219);
    EXPECT_EQ(get(keys::CAR_1_ENGINE), 4000);
    EXPECT_EQ(get_f(keys::CAR_1_ENGINE_SLOT), 0.0f);

    // Closed by hand, so that the check after the second press shows that a purchase at the exact
    // price leaves it closed.
    not_enough->set_enabled(false);
    prefs().set_int(keys::CURRENT_GOLD, 220);
    call("BT_Upgrade_Engine");
    EXPECT_FALSE(not_enough->enabled());
    EXPECT_EQ(get(keys::CURRENT_GOLD), 0);
    EXPECT_EQ(get(keys::CAR_1_ENGINE), 4200);
}

TEST_F(CarUpgradeTest, StepPriceFollowsTheStoredStepCountEvenBeforeTheFirstFrame) {
    // Prices are not taken from a display computed in an earlier frame.
    prefs().set_int(keys::FIRST_TIME_VALUES, 100);
    // The first-run mark set above keeps the seeding from putting this count back to zero. Three
    // steps make the next price 230 + 3 * 30 = 320.
    prefs().set_float(keys::CAR_1_BRAKE_SLOT, 3.0f);
    prefs().set_int(keys::CURRENT_GOLD, 1000);
    build();
    call("BT_Upgrade_Brake");
    EXPECT_EQ(get(keys::CURRENT_GOLD), 1000 - 320);
    // No frame has run since the first press, so the price label is out of date. The handler has
    // to work from the new count of four: 230 + 4 * 30 = 350.
    call("BT_Upgrade_Brake");
    EXPECT_EQ(get(keys::CURRENT_GOLD), 1000 - 320 - 350);
}

TEST_F(CarUpgradeTest, ResetKeepsGoldAndControlAndBringsBackTheColourTags) {
    prefs().set_int(keys::CURRENT_GOLD, 5000);
    build();
    // Colour 3 costs 500 and the first speed step 250, which leaves 4250 of the 5000 gold.
    call("BT_Color_3");
    call("BT_Upgrade_Speed");
    frames();
    EXPECT_FALSE(tags[2]->active_self());
    tags[0]->set_active(true);  // the reset leaves tag 1 as it finds it
    const int32_t gold = get(keys::CURRENT_GOLD);
    // Differs from the 3 of a fresh install, so a reset that seeded the control type again would
    // be noticed.
    prefs().set_int(keys::CONTROL_NO, 2);

    call("Reset_Upgrade");
    EXPECT_EQ(get(keys::CURRENT_GOLD), gold);
    EXPECT_EQ(get(keys::CONTROL_NO), 2);
    EXPECT_EQ(get(keys::FIRST_TIME_VALUES), 100);
    // The reset has its own lower values, 3000 here and 100 for speed, below the 4000 and 160 of a
    // fresh install.
    EXPECT_EQ(get(keys::CAR_1_ENGINE), 3000);
    EXPECT_EQ(get(keys::CAR_1_SPEED), 100);
    EXPECT_EQ(get(keys::CAR_1_BRAKE_MIN), 2500);
    EXPECT_EQ(get_f(keys::CAR_1_SPEED_SLOT), 0.0f);
    EXPECT_EQ(get(keys::CAR_1_COLOR_TEXTURE_3), 0);
    EXPECT_EQ(get(keys::CAR_COLOR), 1);
    // No frame has run since the reset, so the handler itself must have switched these tags on.
    for (int i = 1; i < 6; ++i) EXPECT_TRUE(tags[i]->active_self()) << i;
    EXPECT_TRUE(tags[0]->active_self());

    call("BT_Upgrade_Speed");  // the reset bounds give (250 - 100) / 10
    // 100 + 15: the gain is worked out from the stored bounds, not fixed at the 9 of a fresh
    // install.
    EXPECT_EQ(get(keys::CAR_1_SPEED), 115);
}

// One press on a colour button: the balance and ownership before it, what both must be after it,
// and whether the dialog opens.
struct ColourCase {
    int colour;
    int32_t balance;
    bool owned;
    int32_t balance_after;
    bool owned_after;
    bool dialog;
};
void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << "colour " << c.colour << " balance " << c.balance << (c.owned ? " owned" : "");
}
class ColourBuyTest : public CarUpgradeTest, public testing::WithParamInterface<ColourCase> {};

TEST_P(ColourBuyTest, ColoursCostTheirPriceOnceAndOnlyAShortBalanceOpensTheDialog) {
    const auto& c = GetParam();
    prefs().set_int(keys::CURRENT_GOLD, c.balance);
    build();
    const auto key = keys::CAR_1_COLOR_TEXTURE[c.colour - 1];
    // Written after build(), because the first-run seeding there marks colour 1 as owned and would
    // spoil the case in which it is not.
    prefs().set_int(key, c.owned ? 1 : 0);
    call("BT_Color_" + std::to_string(c.colour));
    EXPECT_EQ(get(keys::CURRENT_GOLD), c.balance_after);
    EXPECT_EQ(get(key), c.owned_after ? 1 : 0);
    EXPECT_EQ(not_enough->enabled(), c.dialog);
    EXPECT_EQ(get(keys::CAR_COLOR), 1);  // buying does not apply
    frames();
    EXPECT_EQ(tags[c.colour - 1]->active_self(), !c.owned_after);
}
// Colour 1 is free and the others cost 250, 500, 750, 1000 and 1250. Colours 2, 3 and 6 are tried
// with one gold too little and with the exact price, and colour 3 once more as already owned,
// where the 500 gold must stay.
INSTANTIATE_TEST_SUITE_P(Prices, ColourBuyTest,
                         testing::Values(ColourCase{1, 0, false, 0, true, false},
                                         ColourCase{2, 250, false, 0, true, false},
                                         ColourCase{2, 249, false, 249, false, true},
                                         ColourCase{3, 499, false, 499, false, true},
                                         ColourCase{3, 500, false, 0, true, false},
                                         ColourCase{3, 500, true, 500, true, false},
                                         ColourCase{4, 1000, false, 250, true, false},
                                         ColourCase{5, 1000, false, 0, true, false},
                                         ColourCase{6, 1249, false, 1249, false, true},
                                         ColourCase{6, 1250, false, 0, true, false}));

TEST_F(CarUpgradeTest, ControlTypeCyclesOneTwoThreeAndAnythingElseGoesToOne) {
    build();
    struct Case {
        int32_t stored, next;
    };
    // 7 and 0 stand for stored values outside the cycle. The icons are compared without a frame in
    // between, so the click itself has to change them.
    for (const Case c : {Case{3, 1}, Case{1, 2}, Case{2, 3}, Case{7, 1}, Case{0, 1}}) {
        prefs().set_int(keys::CONTROL_NO, c.stored);
        call("Controll_Click");
        EXPECT_EQ(get(keys::CONTROL_NO), c.next) << c.stored;
        EXPECT_TRUE(icon1->texture == icons[static_cast<size_t>(c.next - 1)]);
        EXPECT_TRUE(icon2->texture == icons[static_cast<size_t>(c.next - 1)]);
    }
}

TEST_F(CarUpgradeTest, MissingControlIconIsLoggedAndTheTypeIsStillStored) {
    build();
    // Leaves only the icon of type 1. The click moves on to type 2, whose icon would be at index
    // 1, the number in the log message.
    shop->Control_IMG.resize(1);
    prefs().set_int(keys::CONTROL_NO, 1);
    call("Controll_Click");
    EXPECT_EQ(get(keys::CONTROL_NO), 2);
    EXPECT_TRUE(logged("CAR_UPGRADE: Control_IMG has no icon 1"));
}

TEST_F(CarUpgradeTest, FreeCoinsPayAtOnceEveryTimeAndPauseTheButtonForTwoAndAHalfSeconds) {
    prefs().set_int(keys::CURRENT_GOLD, 10);
    build();
    call("BT_FreeCoin");
    EXPECT_EQ(get(keys::CURRENT_GOLD), 510);
    EXPECT_FALSE(free_coins->interactable);
    frames(149);  // 2.483 s
    EXPECT_FALSE(free_coins->interactable);
    // 151 frames are 2.517 s, just past the pause of 2.5 s.
    frames(2);
    EXPECT_TRUE(free_coins->interactable);
    // The first of these calls locks the button again, yet all five pay 500, since the lock is on
    // the button and not in the handler: 510 + 2500 = 3010.
    for (int i = 0; i < 5; ++i) call("BT_FreeCoin");
    EXPECT_EQ(get(keys::CURRENT_GOLD), 3010);
}

TEST_F(CarUpgradeTest, GoldLabelsShowTheBalance) {
    // A negative balance is shown with its sign and not raised to zero.
    prefs().set_int(keys::CURRENT_GOLD, -12);
    build();
    EXPECT_EQ(gold1->text, "-12");
    prefs().set_int(keys::CURRENT_GOLD, 1234567);
    frames();
    EXPECT_EQ(gold1->text, "1234567");
    EXPECT_EQ(gold2->text, "1234567");
}

}  // namespace

namespace {

// The scene puts "Main Camera" (Splash) before the upgrade panel, so that the shop's first run
// comes second and the control type it shows is always the stored one.
class ControlOrderTest : public menu_test::MenuFixture {
protected:
    RawImage* icon = nullptr;
    std::vector<TextureRef> icons;

    // A second call stands for opening the menu again. It makes new objects while the preferences
    // stay, and icon then points to the newest label.
    void start_menu() {
        auto& cam = make("Main Camera");
        cam.add_component<Splash>();
        auto& shown = make_active("Icon");
        icon = &shown.add_component<RawImage>();
        icons.clear();
        for (int i = 1; i <= 3; ++i) icons.push_back(TextureRef{"control_" + std::to_string(i)});
        auto& panel = make("UpgradePanel");
        auto& shop = panel.add_component<CAR_UPGRADE>();
        shop.Control_BT = icon->handle<RawImage>();
        shop.Control_IMG = icons;
        // The camera has to go first: Splash then settles the stored control type before the shop
        // reads it for its icon.
        cam.set_active(true);
        panel.set_active(true);
        frames();
    }
};

TEST_F(ControlOrderTest, FreshInstallShowsThreeAndLaterStartsShowOne) {
    start_menu();
    EXPECT_EQ(get(keys::CONTROL_NO), 3);
    EXPECT_TRUE(icon->texture == icons[2]);

    prefs().set_int(keys::CONTROL_NO, 2);  // chosen in the shop, lasts until the menu opens again
    start_menu();
    // Opening the menu again replaces the stored 2 with 1. The first-run seeding of 3 must not
    // happen a second time.
    EXPECT_EQ(get(keys::CONTROL_NO), 1);
    EXPECT_TRUE(icon->texture == icons[0]);
}

}  // namespace
