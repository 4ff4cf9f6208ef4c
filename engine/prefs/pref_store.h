#pragma once
// The persistent preference store: named 32-bit integers and floats that live from the
// app's first run until its data is cleared.
//
// Reads and writes work on memory only; flush() writes every key changed since the last
// flush to SQLite in one transaction. The frame loop calls flush() at the end of each frame,
// so a killed process loses at most the frame in progress and never half of one.
//
// The file is <data_dir>/prefs.sqlite3 (WAL mode). Each clean open verifies it and copies it
// to prefs.sqlite3.bak; a damaged file is moved aside to prefs.sqlite3.damaged-<n> and the
// backup (or an empty store) takes its place. When the directory or file cannot be written
// the store keeps working in memory and says so once in the log. Nothing here throws.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// $XDG_DATA_HOME/hauler if that is an absolute path, else $HOME/.local/share/hauler,
// else the home directory of the user database; empty when none of them is known
// (open("") then runs in memory).
std::string default_data_dir();

class Pref_Store {
public:
    static constexpr const char* file_name = "prefs.sqlite3";

    // Never null. Falls back to memory (persistent() == false) when the data cannot be stored.
    static std::unique_ptr<Pref_Store> open(const std::string& data_dir);
    // For tests and headless runs that must leave nothing behind.
    static std::unique_ptr<Pref_Store> in_memory();
    // A store in memory because the platform refused its storage (a browser in private mode):
    // the reason is the player's notice, as for a data directory that cannot be written.
    static std::unique_ptr<Pref_Store> in_memory(std::string reason);

    ~Pref_Store();
    Pref_Store(const Pref_Store&) = delete;
    Pref_Store& operator=(const Pref_Store&) = delete;

    // A key never written reads 0; a key of the other type reads 0 and logs one line.
    int32_t get_int(std::string_view key) const;
    float get_float(std::string_view key) const;

    // Writing a key of the other type changes its type (one log line).
    void set_int(std::string_view key, int32_t value);
    void set_float(std::string_view key, float value);
    // Saturates at INT32_MAX / INT32_MIN instead of wrapping; returns the new value.
    // A float key counts as 0 and becomes an int key.
    int32_t add_int(std::string_view key, int32_t delta);

    // Empties the store (a fresh install). The file is emptied by the next flush, in the same
    // transaction as any write made after the reset.
    void reset();

    // Writes every changed key in one transaction. False when the write failed: the keys stay
    // changed and the next flush tries again. Without a file there is nothing to write: true.
    bool flush();

    // True when writes reach a file and survive the process.
    bool persistent() const { return db_ != nullptr; }
    // Transactions written so far: a front end that must copy the file elsewhere (the browser's
    // storage) does so after a frame that raised it.
    uint64_t commits() const { return commits_; }
    // Where the file is (empty for a store in memory).
    const std::string& path() const { return path_; }
    // Why a store opened on a data directory runs in memory, in a few words for the player
    // ("the data directory "/x" is not writable (Permission denied)"); empty when it holds a file
    // or when memory was asked for (in_memory()).
    const std::string& memory_reason() const { return memory_reason_; }

private:
    enum class Type : int32_t { Int = 1, Float = 2 };

    struct Entry {
        Type type = Type::Int;
        int32_t i = 0;
        float f = 0.0f;
        bool dirty = false;
    };

    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };

    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    struct SqliteCloser {
        void operator()(sqlite3* db) const noexcept;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* stmt) const noexcept;
    };
    using Db = std::unique_ptr<sqlite3, SqliteCloser>;
    using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

    Pref_Store() = default;

    void write(std::string_view key, Type type, int32_t i, float f);
    void mark_dirty(Map::value_type& item);

    // Opening, checking and recovering the file (pref_store_file.cpp).
    struct Opened;
    static Opened open_file(const std::string& file, int flags, bool main_file, bool expect_table);
    bool attach(const std::string& data_dir);
    bool adopt(Opened& opened, const std::string& file);
    void load_read_only(const std::string& file);
    void take_backup();
    void recover_unreadable(int skipped, const std::vector<std::string>& keys);

    Map values_;
    // Map nodes never move, so these stay valid until the entry is erased (only reset() erases).
    std::vector<Map::value_type*> dirty_;
    bool clear_pending_ = false;
    bool flush_failing_ = false;

    std::string path_;
    std::string memory_reason_;
    uint64_t commits_ = 0;
    Db db_;
    Stmt begin_;
    Stmt commit_;
    Stmt rollback_;
    Stmt upsert_;
    Stmt clear_;
};

}  // namespace engine
