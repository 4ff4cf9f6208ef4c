// The saved keys: the truck-ownership key builder and typed, saturating access.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/prefs/pref_store.h"
#include "game/progress/keys.h"

using namespace game;

TEST(TruckBuyKey, BuildsTheKeyThatTheFirstRunBlockAndTheShopUse) {
    struct Case {
        int32_t truck;
        std::string_view expected;
    };
    // The first four tie the builder to the named constants. 12 and 0 show that the number is
    // inserted as it is, with no range check or padding.
    const Case cases[] = {{1, keys::NEW_TRUCK_1_BUY}, {2, keys::NEW_TRUCK_2_BUY}, {3, keys::NEW_TRUCK_3_BUY},
                          {4, keys::NEW_TRUCK_4_BUY}, {12, "NEW_TRUCK_12_BUY"},     {0, "NEW_TRUCK_0_BUY"}};
    for (const auto& c : cases) EXPECT_EQ(keys::truck_buy_key(c.truck), c.expected) << c.truck;
}

TEST(TypedKeys, FloatKeysKeepFractionsAndBalancesSaturate) {
    auto store = engine::Pref_Store::in_memory();
    keys::set(*store, keys::STEER_ANGLE, -12.5f);
    EXPECT_FLOAT_EQ(keys::get(*store, keys::STEER_ANGLE), -12.5f);
    EXPECT_EQ(keys::get(*store, keys::TOTAL_DRIFT_COIN), 0);  // never written

    keys::set(*store, keys::TOTAL_DRIFT_COIN, INT32_MAX - 10);
    // The plain sum would pass the 32-bit limit by 509, so the balance stops at INT32_MAX instead
    // of turning negative. The result returned is the value stored, as the next check confirms.
    EXPECT_EQ(keys::add(*store, keys::TOTAL_DRIFT_COIN, 519), INT32_MAX);
    EXPECT_EQ(store->get_int(keys::TOTAL_DRIFT_COIN), INT32_MAX);
}
