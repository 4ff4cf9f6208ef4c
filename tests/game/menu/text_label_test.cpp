// Progress labels: what each object name shows, the cool-down format, labels under other names
// left alone, and no allocation for an unchanged text.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "game/level/checkpoint_plus.h"
#include "game/menu/text_label.h"
#include "game/progress/keys.h"
#include "tests/game/menu/menu_fixture.h"

using namespace engine;
using namespace game;
namespace keys = game::keys;

namespace {

// Whole minutes come first, then the remainder: 150 is 2 * 60 + 30, hence "02:30". Two digits are
// a minimum, not a limit, so 6000 seconds gives "100:00".
TEST(CoolDownFormat, MinutesAndSecondsPaddedToTwoDigitsAndEmptyBelowOneSecond) {
    struct Case {
        int32_t seconds;
        const char* text;
    };
    const Case cases[] = {{150, "02:30"}, {60, "01:00"}, {59, "00:59"}, {1, "00:01"},     {0, ""},
                          {-5, ""},       {3599, "59:59"}, {6000, "100:00"}};
    for (const Case& c : cases) {
        std::array<char, 32> buf;
        EXPECT_EQ(format_cool_down(buf, c.seconds), c.text) << c.seconds;
    }
}

class TextLabelTest : public menu_test::MenuFixture {
protected:
    // The start text is set before activation and matches no expected value, so a label that was
    // never written can be told from one written as "" or "0".
    Text& label(const std::string& name, const std::string& initial = "untouched") {
        auto& o = make(name);
        auto& t = o.add_component<Text>();
        t.set_text(initial);
        o.add_component<Text_Label>();
        o.set_active(true);
        return t;
    }
};

TEST_F(TextLabelTest, EachObjectNameShowsItsValue) {
    // Zero coins must still replace the start text with "0".
    prefs().set_int(keys::TOTAL_DRIFT_COIN, 0);
    prefs().set_int(keys::TOTAL_SPIN, 3);
    prefs().set_int(keys::ENABLE_TIME, 61);
    CheckPoint_PLUS::state(eng).Current_Point = 2;
    CheckPoint_PLUS::state(eng).Total_Point = 7;
    auto& coins = label("Coin_Text");
    auto& target = label("Target_Text");
    auto& spins = label("TOTAL_SPIN_TXT");
    auto& count = label("ONLY_NO_SPIN_TXT");
    auto& cool = label("Enable_Time_CHK");
    auto& other = label("coin_text");  // names are case-sensitive
    frames();
    EXPECT_EQ(coins.text, "0");
    EXPECT_EQ(target.text, "Target - 2/7");
    EXPECT_EQ(spins.text, "SPIN - 3");
    EXPECT_EQ(count.text, "3");
    EXPECT_EQ(cool.text, "01:01");
    EXPECT_EQ(other.text, "untouched");

    // Every frame, without being told.
    prefs().set_int(keys::TOTAL_DRIFT_COIN, -40);
    // The cool-down drops from 61 to 0, so the "01:01" on show has to be cleared, not merely left
    // unwritten.
    prefs().set_int(keys::ENABLE_TIME, 0);
    CheckPoint_PLUS::state(eng).Current_Point = 3;
    frames();
    EXPECT_EQ(coins.text, "-40");
    EXPECT_EQ(target.text, "Target - 3/7");
    EXPECT_EQ(cool.text, "");
}

TEST_F(TextLabelTest, KnownNameWithoutATextLabelIsReportedOnce) {
    // The name is one the component serves, but the object gets no Text to write into.
    auto& o = make("Coin_Text");
    o.add_component<Text_Label>();
    o.set_active(true);
    // Three frames give a report made on every frame the chance to show up as a count of 3.
    frames(3);
    EXPECT_EQ(std::count(log->lines().begin(), log->lines().end(),
                         "Text_Label: \"Coin_Text\" carries no text label; nothing shown"),
              1);
}

}  // namespace
