// The store on a real file: persistence, a killed writer, damaged files, unwritable places.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

// Together with FRAME and FRAME_F this makes ten values per flush. All ten are computed from the
// frame number, so a partly written frame would show up as values that disagree.
constexpr int keys_per_frame = 8;
constexpr int frames_before_kill = 200;
// Ends the child's loop if the kill never comes. The largest value written, 999,999 * 100 + 7 =
// 99,999,907, still fits an int32_t, and every frame * 0.5f is exact in a float.
constexpr int32_t max_child_frames = 1'000'000;
constexpr std::streamoff sqlite_page_size = 4096;

// Gives each test its own temporary root. The store's directory is a subdirectory that SetUp only
// names, so the first open has to create it. Log lines are captured in the sink, and tests clear
// it just before the open they examine because they compare the whole list of lines.
class PrefStoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and root can
        // be taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "pref_store_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        dir = (root / "data").string();
        file = (fs::path(dir) / "prefs.sqlite3").string();
        Log::global().add_sink(sink);
    }
    void TearDown() override {
        Log::global().remove_sink(sink.get());
        std::error_code ec;
        // A test that ends early can leave the data directory at mode 0500, where entries cannot
        // be deleted. The owner's rights are put back first so that remove_all can empty it.
        for (const auto& entry : fs::recursive_directory_iterator(root, ec))
            if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }

    // The returned pointer owns the store, and destroying it writes what is pending. A statement
    // such as open()->set_int(...) is therefore a complete session: the temporary dies at the
    // semicolon, and the value is on disk before the next line runs.
    std::unique_ptr<Pref_Store> open() { return Pref_Store::open(dir); }

    fs::path root;
    std::string dir;
    std::string file;
    std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
};

// Overwrites the bytes from the given offset to the end in place. Opening with both in and out
// keeps the old contents, so the file keeps its size and the bytes before the offset. The offset
// must lie inside the file.
void overwrite_with_garbage(const std::string& path, std::streamoff from) {
    const auto size = static_cast<std::streamoff>(fs::file_size(path));
    ASSERT_LT(from, size);
    std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(from);
    // The pattern is fixed, so each run damages the file identically. At offset 0 the byte becomes
    // (0 + 17) ^ 0xA5 = 0xB4, which replaces the S that begins SQLite's header string.
    for (std::streamoff i = from; i < size; ++i) out.put(static_cast<char>((i * 131 + 17) ^ 0xA5));
    ASSERT_TRUE(out.good());
}

TEST_F(PrefStoreFileTest, ValuesSurviveReopen) {
    {
        auto store = open();
        ASSERT_TRUE(store->persistent());
        EXPECT_EQ(store->path(), file);
        store->set_int("CURRENT_GOLD", 1000);
        store->set_int("LOW", std::numeric_limits<int32_t>::min());
        store->set_int("HIGH", std::numeric_limits<int32_t>::max());
        store->set_float("CAR_1_SPEED_SLOT", 0.1f);
        store->set_float("HUGE", std::numeric_limits<float>::max());
        store->set_float("INF", -std::numeric_limits<float>::infinity());
        store->set_float("NAN", std::numeric_limits<float>::quiet_NaN());
        // This key is flushed as an int and then set as a float, so the second write has to change
        // the type of a row that already exists.
        store->set_int("CHANGED", 5);
        EXPECT_TRUE(store->flush());
        store->set_float("CHANGED", 2.0f);
        // Written after the last flush: closing the store writes it.
        store->set_int("UNFLUSHED", 9);
    }
    sink->clear();
    auto store = open();
    ASSERT_TRUE(store->persistent());
    EXPECT_THAT(sink->lines(), IsEmpty());
    EXPECT_EQ(store->get_int("CURRENT_GOLD"), 1000);
    EXPECT_EQ(store->get_int("LOW"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->get_int("HIGH"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->get_float("CAR_1_SPEED_SLOT"), 0.1f);
    EXPECT_EQ(store->get_float("HUGE"), std::numeric_limits<float>::max());
    EXPECT_EQ(store->get_float("INF"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(store->get_float("NAN")));
    EXPECT_EQ(store->get_float("CHANGED"), 2.0f);
    EXPECT_EQ(store->get_int("UNFLUSHED"), 9);
    EXPECT_THAT(sink->lines(), IsEmpty());
    // The wrong-type read comes last because it adds a log line. The empty check just above shows
    // that none of the matching reads logged anything.
    EXPECT_EQ(store->get_int("CHANGED"), 0);
    EXPECT_THAT(sink->lines(), ElementsAre("Pref_Store: key \"CHANGED\" holds a float, read as int"));
}

TEST_F(PrefStoreFileTest, ResetEmptiesTheFileTogetherWithTheFramesWrites) {
    {
        auto store = open();
        store->set_int("LVL_COMPLETED", 7);
        store->set_float("CAR_1_BRAKE_SLOT", 3.0f);
        ASSERT_TRUE(store->flush());
        // The reset and the write after it share one flush. The reopened file must hold LVL_NO but
        // neither of the two values that had already been flushed.
        store->reset();
        store->set_int("LVL_NO", 1);
        ASSERT_TRUE(store->flush());
    }
    auto store = open();
    EXPECT_EQ(store->get_int("LVL_NO"), 1);
    EXPECT_EQ(store->get_int("LVL_COMPLETED"), 0);
    // This key was stored as a float. Had its row survived the reset, reading it as an int would
    // also return 0 but would log a type mismatch, so the empty sink below is what proves the row
    // is gone.
    EXPECT_EQ(store->get_int("CAR_1_BRAKE_SLOT"), 0);
    EXPECT_THAT(sink->lines(), IsEmpty());
}

// Kills the child if a failed assertion leaves it running.
struct ChildGuard {
    // Set to 0 once the test has reaped the child itself. The system may reuse a reaped process
    // id, and the destructor must not signal a stranger.
    pid_t pid;
    ~ChildGuard() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST_F(PrefStoreFileTest, KilledWriterLosesAtMostTheFrameInProgress) {
    std::vector<std::string> keys;
    for (int k = 0; k < keys_per_frame; ++k) keys.push_back("KEY_" + std::to_string(k));
    int report[2];
    ASSERT_EQ(pipe(report), 0);

    // The fork comes after the pipe, so both sides share it, and before this process opens a
    // store, because an SQLite connection must not be carried across a fork.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(report[0]);
        auto store = Pref_Store::open(dir);
        // The child leaves through _exit so that it never returns into the test framework, whose
        // TearDown would delete the directory the parent still needs. Each failure has its own
        // code, which the parent prints if the child was not ended by a signal.
        if (!store->persistent()) _exit(2);
        for (int32_t frame = 1; frame < max_child_frames; ++frame) {
            // Frame 37, for example, writes KEY_3 = 3703 and FRAME_F = 18.5. The parent can
            // recompute every value from FRAME alone.
            for (int k = 0; k < keys_per_frame; ++k) store->set_int(keys[k], frame * 100 + k);
            store->set_float("FRAME_F", static_cast<float>(frame) * 0.5f);
            store->set_int("FRAME", frame);
            if (!store->flush()) _exit(3);
            // The number is sent only after its flush succeeded, so each frame the parent hears of
            // is already committed. That makes the last report the lower bound for what the file
            // must hold.
            if (write(report[1], &frame, sizeof frame) != sizeof frame) _exit(4);
        }
        _exit(5);
    }
    ChildGuard guard{pid};
    // The parent must give up its copy of the write end. While one stays open, read never reports
    // end of file, and the draining loop after the kill would block forever.
    close(report[1]);

    int32_t last_reported = 0;
    int reports = 0;
    int32_t frame = 0;
    while (reports < frames_before_kill && read(report[0], &frame, sizeof frame) == sizeof frame) {
        last_reported = frame;
        ++reports;
    }
    // SIGKILL cannot be caught, so the child gets no chance to flush or close its store.
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    guard.pid = 0;
    // Reports already in the pipe when the signal landed.
    while (read(report[0], &frame, sizeof frame) == sizeof frame) last_reported = frame;
    close(report[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, exit code " << WEXITSTATUS(status);
    ASSERT_EQ(reports, frames_before_kill);

    auto store = open();
    ASSERT_TRUE(store->persistent());
    EXPECT_THAT(sink->lines(), IsEmpty());
    const int32_t stored = store->get_int("FRAME");
    // The frame being flushed when the kill came may or may not have committed, never in part.
    EXPECT_TRUE(stored == last_reported || stored == last_reported + 1)
        << "stored frame " << stored << ", last reported " << last_reported;
    // Compares with the stored frame and not the reported one, since either of two frames is
    // allowed but all values must come from the same one.
    for (int k = 0; k < keys_per_frame; ++k) EXPECT_EQ(store->get_int(keys[k]), stored * 100 + k) << keys[k];
    EXPECT_EQ(store->get_float("FRAME_F"), static_cast<float>(stored) * 0.5f);
}

// What happens to the .bak file before the damaged store is opened. Only with kept can the old
// values come back.
enum class BackupState { kept, removed, damaged };

TEST_F(PrefStoreFileTest, DamagedFileIsMovedAsideAndTheBackupUsed) {
    struct Case {
        const char* name;
        std::streamoff garbage_from;
        BackupState backup;
        bool restored;
    };
    const Case cases[] = {
        {"whole file overwritten", 0, BackupState::kept, true},
        {"pages after the header page overwritten", sqlite_page_size, BackupState::kept, true},
        {"no backup", 0, BackupState::removed, false},
        {"backup damaged too", 0, BackupState::damaged, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty directory makes the moved file's number begin at 1 again in each
        // case.
        fs::remove_all(dir);
        sink->clear();
        {
            auto store = open();
            store->set_int("LVL_COMPLETED", 4);
            store->set_float("CAR_1_SPEED_SLOT", 3.0f);
        }
        {
            // This open backs up the values above; what it writes itself lives only in the main file.
            auto store = open();
            store->set_int("LVL_COMPLETED", 5);
            store->set_int("TOTAL_SPIN", 9);
        }
        ASSERT_THAT(sink->lines(), IsEmpty());
        overwrite_with_garbage(file, c.garbage_from);
        if (c.backup == BackupState::removed) fs::remove(file + ".bak");
        if (c.backup == BackupState::damaged) overwrite_with_garbage(file + ".bak", 0);

        {
            auto store = open();
            ASSERT_TRUE(store->persistent());
            // The reason in parentheses is left unmatched, while the rest of the line must name
            // both paths and the outcome. ElementsAre also requires that this is the only line
            // logged.
            EXPECT_THAT(sink->lines(),
                        ElementsAre(AllOf(StartsWith("Pref_Store: the store \"" + file + "\" is damaged ("),
                                          EndsWith(std::string("; moved it to \"") + file + ".damaged-1\" and " +
                                                   (c.restored ? "restored the last good backup"
                                                               : "started from an empty store")))));
            EXPECT_TRUE(fs::exists(file + ".damaged-1"));
            // The backup holds 4 and the main file held 5, so reading 4 proves where the value
            // came from. TOTAL_SPIN was written only in the second session and is therefore 0 in
            // every case.
            EXPECT_EQ(store->get_int("LVL_COMPLETED"), c.restored ? 4 : 0);
            EXPECT_EQ(store->get_float("CAR_1_SPEED_SLOT"), c.restored ? 3.0f : 0.0f);
            EXPECT_EQ(store->get_int("TOTAL_SPIN"), 0);
            store->set_int("TOTAL_SPIN", 2);
        }
        // The replacement is a sound store of its own.
        sink->clear();
        auto store = open();
        EXPECT_THAT(sink->lines(), IsEmpty());
        EXPECT_EQ(store->get_int("TOTAL_SPIN"), 2);
    }
}

// The second round damages the replacement that the first round left behind, while the first
// damaged file is still there. The new one must take the next number and not overwrite it.
TEST_F(PrefStoreFileTest, EachDamagedFileIsKeptUnderItsOwnName) {
    for (int round = 1; round <= 2; ++round) {
        { open()->set_int("ROUND", round); }
        overwrite_with_garbage(file, 0);
        sink->clear();
        auto store = open();
        EXPECT_THAT(sink->lines(), ElementsAre(HasSubstr(".damaged-" + std::to_string(round) + "\"")));
    }
    EXPECT_TRUE(fs::exists(file + ".damaged-1"));
    EXPECT_TRUE(fs::exists(file + ".damaged-2"));
}

// Two sessions are needed before the file is deleted: the first saves the value, and the backup is
// made when the next one opens.
TEST_F(PrefStoreFileTest, MissingFileIsRestoredFromTheBackup) {
    { open()->set_int("LVL_COMPLETED", 6); }
    { open(); }  // backs up the value
    fs::remove(file);
    sink->clear();
    auto store = open();
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->get_int("LVL_COMPLETED"), 6);
    EXPECT_THAT(sink->lines(),
                ElementsAre("Pref_Store: the store \"" + file + "\" is missing; restored the last good backup"));
}

TEST_F(PrefStoreFileTest, DirectoryThatCannotBeCreatedRunsInMemory) {
    fs::create_directories(root);
    // A path below a regular file cannot be created by any user, so unlike the permission test
    // this one also works for root.
    std::ofstream(root / "plain_file") << "not a directory";
    const std::string impossible = (root / "plain_file" / "hauler").string();

    auto store = Pref_Store::open(impossible);
    EXPECT_FALSE(store->persistent());
    EXPECT_THAT(sink->lines(), ElementsAre(AllOf(HasSubstr("\"" + impossible + "\""),
                                                 HasSubstr("preferences are kept in memory only"))));
    store->set_int("TOTAL_SPIN", 3);
    EXPECT_EQ(store->add_int("TOTAL_SPIN", 1), 4);
    // In memory a flush still reports success, and no line follows the one logged at opening.
    // Callers need no special case for a store that is not persistent.
    EXPECT_TRUE(store->flush());
    EXPECT_THAT(sink->lines(), SizeIs(1));
}

TEST_F(PrefStoreFileTest, UnwritableDirectoryRunsInMemoryAndLeavesTheFileAlone) {
    { open()->set_int("CURRENT_GOLD", 1500); }
    ASSERT_EQ(chmod(dir.c_str(), 0500), 0);
    // Root ignores mode bits, so the test asks whether the directory really refuses writes and
    // skips if it does not.
    if (access(dir.c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with permission to write anywhere (root), so chmod cannot block the directory";

    sink->clear();
    {
        auto store = open();
        EXPECT_FALSE(store->persistent());
        EXPECT_THAT(sink->lines(), ElementsAre(AllOf(HasSubstr("is not writable"),
                                                     HasSubstr("preferences are kept in memory only"))));
        // What was saved can still be read.
        EXPECT_EQ(store->get_int("CURRENT_GOLD"), 1500);
        store->set_int("CURRENT_GOLD", 1);
        EXPECT_EQ(store->get_int("CURRENT_GOLD"), 1);
    }
    ASSERT_EQ(chmod(dir.c_str(), 0700), 0);
    sink->clear();
    auto store = open();
    EXPECT_TRUE(store->persistent());
    EXPECT_THAT(sink->lines(), IsEmpty());
    // The 1 set during the in-memory session must not have reached the file, so the saved 1500 is
    // read again.
    EXPECT_EQ(store->get_int("CURRENT_GOLD"), 1500);
}

TEST_F(PrefStoreFileTest, FailedFlushKeepsItsChangesForTheNextOne) {
    auto store = open();
    store->set_int("TOTAL_DRIFT_COIN", 500);
    ASSERT_TRUE(store->flush());

    // Another connection holding the write lock makes the store's writes fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock without changing any data. Only one connection can
    // hold it, so the store's flushes fail until the ROLLBACK.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->set_int("TOTAL_DRIFT_COIN", 950);
    store->set_float("CAR_1_ENGINE_SLOT", 1.0f);
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush());
    // Two failed flushes give one line, so a lasting failure does not fill the log. The flush that
    // succeeds later adds the second line.
    EXPECT_THAT(sink->lines(), ElementsAre(HasSubstr("cannot write \"" + file + "\"")));
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    EXPECT_TRUE(store->flush());
    EXPECT_THAT(sink->lines(), SizeIs(2));
    // Destroys the old store before the new one opens. Plain assignment would run open first and
    // have both on the same file for a moment.
    store.reset();
    store = open();
    EXPECT_EQ(store->get_int("TOTAL_DRIFT_COIN"), 950);
    EXPECT_EQ(store->get_float("CAR_1_ENGINE_SLOT"), 1.0f);
}

// Reads one key straight from a file, as SQLite holds it; empty when absent.
std::string stored_value(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    std::string out;
    // Going through SQLite directly avoids the repairs and backups that opening a Pref_Store can
    // perform. Read-only mode also keeps a missing file from being created.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT coalesce(ivalue, fvalue) FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_TRANSIENT);
        // The text belongs to the statement and is valid only until it is finalized, so it is
        // copied into out first.
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

// Changes the file behind the store's back, over a separate connection. Callers use it while no
// store is open, so the change is first seen at the next open.
void exec_sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Damage to a single row must cost only that row. 8589934592 is 2^33, whose low 32 bits are all
// zero, so a truncating read would yield 0 instead of the backup's 2000. In the last case
// CURRENT_GOLD is intact and keeps 3000, while NEW_KEY has no backup value and reads 0.
TEST_F(PrefStoreFileTest, UnreadableRowIsTakenFromTheBackupWhichIsKept) {
    struct Case {
        const char* name;
        const char* damage;  // SQL run on the main file
        int32_t expected;    // what the key reads afterwards
    };
    const Case cases[] = {
        {"integer beyond 32 bits", "UPDATE prefs SET ivalue = 8589934592 WHERE key = 'CURRENT_GOLD'", 2000},
        {"text", "UPDATE prefs SET ivalue = 'lots' WHERE key = 'CURRENT_GOLD'", 2000},
        {"real", "UPDATE prefs SET ivalue = 2.5 WHERE key = 'CURRENT_GOLD'", 2000},
        {"blob", "UPDATE prefs SET ivalue = x'0102' WHERE key = 'CURRENT_GOLD'", 2000},
        {"unknown type", "UPDATE prefs SET type = 7 WHERE key = 'CURRENT_GOLD'", 2000},
        {"float beyond the float range", "UPDATE prefs SET type = 2, fvalue = 1e300 WHERE key = 'CURRENT_GOLD'",
         2000},
        {"key the backup lacks", "INSERT INTO prefs VALUES('NEW_KEY', 1, 8589934592, NULL)", 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        { open()->set_int("CURRENT_GOLD", 2000); }
        { open()->set_int("CURRENT_GOLD", 3000); }  // the backup holds 2000, the file 3000
        ASSERT_EQ(stored_value(file + ".bak", "CURRENT_GOLD"), "2000");
        exec_sql(file, c.damage);
        sink->clear();
        {
            auto store = open();
            ASSERT_TRUE(store->persistent());
            EXPECT_EQ(store->get_int("CURRENT_GOLD"), c.expected);
            EXPECT_EQ(store->get_int("NEW_KEY"), 0);
            EXPECT_THAT(sink->lines(), ElementsAre(AllOf(HasSubstr("1 unreadable rows in \"" + file + "\""),
                                                         HasSubstr("is kept as it is"))));
        }
        // Normally an open replaces the backup. Here it must still hold 2000 after the store has
        // closed, and the main file must not have been moved aside.
        EXPECT_EQ(stored_value(file + ".bak", "CURRENT_GOLD"), "2000");
        EXPECT_FALSE(fs::exists(file + ".damaged-1"));
    }
}

TEST_F(PrefStoreFileTest, RecoveredRowIsWrittenBackAndTheNextStartIsClean) {
    { open()->set_int("CURRENT_GOLD", 2000); }
    { open()->set_int("CURRENT_GOLD", 3000); }
    exec_sql(file, "UPDATE prefs SET ivalue = 'lots' WHERE key = 'CURRENT_GOLD'");
    { open(); }
    // Nothing was set in the session before this, so finding 2000 in the main file shows that
    // opening the store wrote the recovered value back.
    EXPECT_EQ(stored_value(file, "CURRENT_GOLD"), "2000");
    sink->clear();
    auto store = open();
    EXPECT_THAT(sink->lines(), IsEmpty());
    EXPECT_EQ(store->get_int("CURRENT_GOLD"), 2000);
}

// Stands in for a full disk: past a file size limit every write fails with EFBIG, which SQLite
// reports as an input/output error (the WAL index cannot grow) or as a full disk.
TEST_F(PrefStoreFileTest, FullDiskKeepsTheGoodFileAndItsValues) {
    { open()->set_int("CURRENT_GOLD", 2000); }
    { open()->set_int("CURRENT_GOLD", 3000); }
    // A leftover WAL index would not need to grow. Without one the child has to create it under
    // the limit; removing an absent file is not an error.
    fs::remove(file + "-shm");
    const auto size = fs::file_size(file);
    // The limit is set in a child because it covers the whole process, and an unprivileged process
    // cannot raise a lowered hard limit again.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The default action of SIGXFSZ ends the process. Ignoring it lets the write return an
        // error that SQLite can report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(size), static_cast<rlim_t>(size)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
        auto store = open();
        if (store->persistent()) _exit(11);
        // 3000 is the main file's value and 2000 the backup's, so this shows that a lack of space
        // is not mistaken for damage.
        if (store->get_int("CURRENT_GOLD") != 3000) _exit(12);
        store->set_int("CURRENT_GOLD", 5);  // memory only: never reaches the file
        _exit(0);
    }
    ChildGuard guard{pid};
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    guard.pid = 0;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(file + ".damaged-1"));
    EXPECT_EQ(stored_value(file + ".bak", "CURRENT_GOLD"), "2000");
    sink->clear();
    auto store = open();  // space again
    EXPECT_TRUE(store->persistent());
    EXPECT_THAT(sink->lines(), IsEmpty());
    EXPECT_EQ(store->get_int("CURRENT_GOLD"), 3000);
}

TEST_F(PrefStoreFileTest, DanglingLinkInPlaceOfTheStoreGivesWayToTheBackup) {
    { open()->set_int("CURRENT_GOLD", 2000); }
    { open(); }
    fs::remove(file);
    fs::create_symlink(root / "nowhere" / "prefs.sqlite3", file);
    sink->clear();
    {
        auto store = open();
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->get_int("CURRENT_GOLD"), 2000);
        EXPECT_THAT(sink->lines(), ElementsAre(AllOf(HasSubstr("a symbolic link to a missing file"),
                                                     HasSubstr("restored the last good backup"))));
        store->set_int("CURRENT_GOLD", 2500);
    }
    // Writing through the link would have created its target. The link itself must be moved aside
    // instead, which is why the next check uses symlink_status, the call that does not follow
    // links.
    EXPECT_FALSE(fs::exists(root / "nowhere"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file + ".damaged-1")));
    EXPECT_EQ(open()->get_int("CURRENT_GOLD"), 2500);
}

TEST_F(PrefStoreFileTest, DirectoryInPlaceOfTheStoreRunsInMemoryAndStaysPut) {
    // Creates the data directory as well, so a directory already sits under the store's name at
    // the first open.
    fs::create_directories(file);
    auto store = open();
    EXPECT_FALSE(store->persistent());
    EXPECT_THAT(sink->lines(), ElementsAre(HasSubstr("preferences are kept in memory only")));
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_FALSE(fs::exists(file + ".damaged-1"));
}

TEST_F(PrefStoreFileTest, FileWhoseKeyIndexLostRowsIsDamage) {
    // Found by fuzzing: the table and its key index disagree, which only the full integrity
    // check sees; used as it was, the file silently dropped every new key.
    { open()->set_int("CURRENT_GOLD", 700); }
    { open(); }
    // Only the main file is replaced. The backup made by the second open above still holds 700,
    // which is what the restore must find.
    fs::copy_file(HAULER_SOURCE_DIR "/fuzz/regressions/store_open/key_index_missing_rows.sqlite3", file,
                  fs::copy_options::overwrite_existing);
    sink->clear();
    {
        auto store = open();
        ASSERT_TRUE(store->persistent());
        EXPECT_THAT(sink->lines(), ElementsAre(AllOf(HasSubstr("is damaged"), HasSubstr("missing from index"),
                                                     HasSubstr("restored the last good backup"))));
        EXPECT_EQ(store->get_int("CURRENT_GOLD"), 700);
        // Adds a key the backup lacks. Reading 1 after another open shows that the restored file
        // accepts new keys.
        store->add_int("TOTAL_SPIN", 1);
    }
    EXPECT_EQ(open()->get_int("TOTAL_SPIN"), 1);
}

}  // namespace
}  // namespace engine
