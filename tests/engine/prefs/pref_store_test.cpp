// Key and value rules of the store, on a store in memory.
#include "engine/prefs/pref_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "engine/core/log.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives a Pref_Store held in memory through its key and type rules, then checks which directory
// default_data_dir picks from the environment. The fixture registers a memory sink with the global
// log, so tests can compare the exact lines logged as well as the values returned. Each test gets
// a new store, but the log and the environment belong to the whole process, so TearDown and
// ScopedEnv's destructor have to undo what was changed.
constexpr int32_t int_max = std::numeric_limits<int32_t>::max();
constexpr int32_t int_min = std::numeric_limits<int32_t>::min();

class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::global().add_sink(sink); }
    void TearDown() override { Log::global().remove_sink(sink.get()); }

    std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
    std::unique_ptr<Pref_Store> store = Pref_Store::in_memory();
};

TEST_F(PrefStoreTest, NeverWrittenKeysReadZeroSilently) {
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->get_int("LVL_NO"), 0);
    EXPECT_EQ(store->get_float("STEER_ANGLE"), 0.0f);
    // add_int starts a missing key at 0 and returns the new sum, here 0 + 1 = 1.
    EXPECT_EQ(store->add_int("TOTAL_SPIN", 1), 1);
    // flush reports success even though this store is not persistent.
    EXPECT_TRUE(store->flush());
    EXPECT_THAT(sink->lines(), IsEmpty());
}

TEST_F(PrefStoreTest, EachKeyHasOneTypeAndTheOtherTypeReadsZero) {
    store->set_int("LVL_NO", 7);
    store->set_float("CAR_1_ENGINE_SLOT", 2.5f);
    EXPECT_EQ(store->get_float("LVL_NO"), 0.0f);
    EXPECT_EQ(store->get_int("CAR_1_ENGINE_SLOT"), 0);
    // A mismatched read changes nothing.
    EXPECT_EQ(store->get_int("LVL_NO"), 7);
    EXPECT_EQ(store->get_float("CAR_1_ENGINE_SLOT"), 2.5f);

    // A write of the other type takes the key over.
    store->set_float("LVL_NO", 1.5f);
    EXPECT_EQ(store->get_float("LVL_NO"), 1.5f);
    EXPECT_EQ(store->get_int("LVL_NO"), 0);
    // add_int counts a float key as 0.
    EXPECT_EQ(store->add_int("CAR_1_ENGINE_SLOT", 4), 4);
    EXPECT_EQ(store->get_int("CAR_1_ENGINE_SLOT"), 4);

    // Five lines in call order: two mismatched reads, the takeover by set_float, the int read of
    // LVL_NO, then the takeover by add_int, which logs no mismatched read of its own. ElementsAre
    // matches the whole list, so the reads of the right type must stay silent.
    EXPECT_THAT(sink->lines(), ElementsAre("Pref_Store: key \"LVL_NO\" holds an int, read as float",
                                           "Pref_Store: key \"CAR_1_ENGINE_SLOT\" holds a float, read as int",
                                           "Pref_Store: key \"LVL_NO\" held an int, now holds a float",
                                           "Pref_Store: key \"LVL_NO\" holds a float, read as int",
                                           "Pref_Store: key \"CAR_1_ENGINE_SLOT\" held a float, now holds an int"));
}

TEST_F(PrefStoreTest, KeysAreCaseSensitive) {
    store->set_int("RatE_CLICKKKK", 1);
    store->set_int("Level", 3);
    EXPECT_EQ(store->get_int("RATE_CLICKKKK"), 0);
    EXPECT_EQ(store->get_int("LEVEL"), 0);
    EXPECT_EQ(store->get_int("level"), 0);
    EXPECT_EQ(store->get_int("RatE_CLICKKKK"), 1);
    EXPECT_EQ(store->get_int("Level"), 3);
}

TEST_F(PrefStoreTest, AddSaturatesAtBothBounds) {
    struct Case {
        int32_t start;
        int32_t delta;
        int32_t expected;
    };
    // Sums clamp to the int32_t range instead of wrapping: int_max - 2 + 5 would be int_max + 3,
    // so int_max is kept. Opposite extremes need no clamp, since int_max + int_min is exactly -1
    // in either order.
    const Case cases[] = {
        {0, 5, 5},
        {10, -15, -5},
        {int_max - 2, 5, int_max},
        {int_max, 1, int_max},
        {int_max, int_max, int_max},
        {0, int_max, int_max},
        {int_min + 2, -5, int_min},
        {int_min, -1, int_min},
        {int_min, int_min, int_min},
        {-1, int_min, int_min},
        {0, int_min, int_min},
        {int_max, int_min, -1},
        {int_min, int_max, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.delta);
        store->set_int("TOTAL_DRIFT_COIN", c.start);
        EXPECT_EQ(store->add_int("TOTAL_DRIFT_COIN", c.delta), c.expected);
        // Reading back shows that the clamped sum was stored and not just returned.
        EXPECT_EQ(store->get_int("TOTAL_DRIFT_COIN"), c.expected);
    }
}

TEST_F(PrefStoreTest, ResetEmptiesTheStore) {
    store->set_int("LVL_COMPLETED", 9);
    store->set_float("CAR_1_BRAKE_SLOT", 4.0f);
    store->reset();
    EXPECT_EQ(store->get_int("LVL_COMPLETED"), 0);
    // The key's old type is gone with it: no mismatch is reported.
    EXPECT_EQ(store->get_int("CAR_1_BRAKE_SLOT"), 0);
    EXPECT_THAT(sink->lines(), IsEmpty());
    // reset clears the contents but leaves the store usable, so the same key can be written again.
    store->set_int("LVL_COMPLETED", 1);
    EXPECT_EQ(store->get_int("LVL_COMPLETED"), 1);
}

// Sets or unsets one environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // The old value is copied before the change, because setenv or unsetenv may invalidate the
    // pointer from getenv. A null value unsets the variable while "" sets it to empty, two cases
    // the table below keeps apart.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // An old_ without a value means the variable was not set before, so it is unset again rather
    // than left empty.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals passed
    // below do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultDataDir, FollowsXdgDataHomeElseHome) {
    struct Case {
        const char* xdg_data_home;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/player", "/data/xdg/hauler"},
        {"/data/xdg/", "/home/player", "/data/xdg/hauler"},
        {nullptr, "/home/player", "/home/player/.local/share/hauler"},
        {"", "/home/player", "/home/player/.local/share/hauler"},
        // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
        {"relative/xdg", "/home/player", "/home/player/.local/share/hauler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "XDG_DATA_HOME=" << (c.xdg_data_home ? c.xdg_data_home : "(unset)"));
        // Both variables are restored at the end of each pass, so no row sees the values of the
        // one before.
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg_data_home);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(default_data_dir(), c.expected);
    }
}

}  // namespace
}  // namespace engine
