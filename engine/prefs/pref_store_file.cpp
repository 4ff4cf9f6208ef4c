// Opening the store's file: checking it, moving a damaged one aside, restoring the backup
// and taking a new backup after every clean open.
//
// A file is trusted only after PRAGMA integrity_check says "ok" and every row has been read.
// (quick_check skips the index against the table: a file whose key index has lost rows passes
// it, and then every write to such a key vanishes. The store is a few pages; the full check
// costs nothing.)
// Errors that say nothing about the file itself (locked by another process, disk full, an
// input/output error, no memory, no permission) never move it aside: the game then runs in
// memory on what it could read, and the file is left exactly as it was for the next start.
// A file with rows that cannot be read is used, but it is not a clean open: the backup is kept
// as it is and the unreadable keys are taken from it.
#include <errno.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* backup_suffix = ".bak";
constexpr const char* backup_temp_suffix = ".bak.tmp";
constexpr const char* damaged_suffix = ".damaged-";
// Files SQLite keeps next to a database. A journal or WAL left by a damaged file must not be
// replayed onto its replacement, so they move aside with it; the shared-memory index is rebuilt.
constexpr const char* moved_companions[] = {"-wal", "-journal"};
constexpr const char* dropped_companions[] = {"-shm"};
constexpr int max_damaged_copies = 1000;
constexpr const char* memory_only = "preferences are kept in memory only and will not be saved";

constexpr const char* create_sql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL)";
constexpr const char* has_table_sql = "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'";
constexpr const char* select_sql = "SELECT key, type, ivalue, fvalue FROM prefs";
constexpr const char* upsert_sql =
    "INSERT INTO prefs(key, type, ivalue, fvalue) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue, fvalue = excluded.fvalue";
constexpr const char* clear_sql = "DELETE FROM prefs";

constexpr int column_key = 0;
constexpr int column_type = 1;
constexpr int column_ivalue = 2;
constexpr int column_fvalue = 3;

enum class Verdict { Ok, Damaged, Unavailable };

Verdict verdict_of(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH:
        // A full disk often shows as an I/O error (the WAL index cannot grow), never as damage.
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL:
        case SQLITE_INTERRUPT:
            return Verdict::Unavailable;
        default:
            return Verdict::Damaged;
    }
}

struct Finalize {
    void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};

// Runs one statement to its end, handing each row to on_row. SQLITE_OK or the failing code.
template <class OnRow>
int run(sqlite3* db, const char* sql, OnRow&& on_row) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, Finalize> stmt(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) on_row(raw);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int run(sqlite3* db, const char* sql) {
    return run(db, sql, [](sqlite3_stmt*) {});
}

std::string column_string(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

bool exists(const std::string& path) {
    std::error_code ec;
    // symlink_status: a dangling link still occupies the name.
    return fs::exists(fs::symlink_status(path, ec));
}

bool is_dangling_link(const std::string& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec)) && !fs::exists(fs::status(path, ec));
}

void remove_with_companions(const std::string& file) {
    std::error_code ec;
    fs::remove(file, ec);
    for (const char* suffix : moved_companions) fs::remove(file + suffix, ec);
    for (const char* suffix : dropped_companions) fs::remove(file + suffix, ec);
}

// Renames file (and its journal or WAL) to the first free <file>.damaged-<n>.
bool move_aside(const std::string& file, std::string& aside, std::string& why) {
    for (int n = 1; n <= max_damaged_copies; ++n) {
        const std::string candidate = file + damaged_suffix + std::to_string(n);
        if (exists(candidate)) continue;
        std::error_code ec;
        fs::rename(file, candidate, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
        aside = candidate;
        for (const char* suffix : moved_companions) {
            if (!exists(file + suffix)) continue;
            fs::rename(file + suffix, candidate + suffix, ec);
            if (ec) fs::remove(file + suffix, ec);
            if (ec) {
                why = fmt::format("cannot remove \"{}{}\": {}", file, suffix, ec.message());
                return false;
            }
        }
        for (const char* suffix : dropped_companions) {
            fs::remove(file + suffix, ec);
            if (ec) {
                why = fmt::format("cannot remove \"{}{}\": {}", file, suffix, ec.message());
                return false;
            }
        }
        return true;
    }
    why = fmt::format("{} damaged copies are already kept", max_damaged_copies);
    return false;
}

// Copies a whole open database into a new file at dest. SQLITE_OK or the failing code.
int copy_database(sqlite3* source, const std::string& dest, std::string& why) {
    remove_with_companions(dest);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(dest.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(raw, "main", source, "main");
        if (backup == nullptr) {
            rc = sqlite3_errcode(raw);
        } else {
            rc = sqlite3_backup_step(backup, -1);
            const int finish = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finish : rc;
        }
    }
    if (rc != SQLITE_OK) why = raw ? sqlite3_errmsg(raw) : "out of memory";
    // Closing fails only with unfinished statements, which this connection never has.
    sqlite3_close_v2(raw);
    if (rc != SQLITE_OK) remove_with_companions(dest);
    return rc;
}

// file:<path>?immutable=1, the path percent-encoded so that no character of it can be read
// as a URI query or fragment.
std::string immutable_uri(const std::string& file) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

struct Pref_Store::Opened {
    Db db;
    Map values;
    Verdict verdict = Verdict::Ok;
    std::string why;
    int skipped_rows = 0;
    std::vector<std::string> skipped_keys;  // of the skipped rows whose key is a text

    Opened fail(int rc, std::string reason) {
        verdict = verdict_of(rc);
        why = std::move(reason);
        return std::move(*this);
    }
};

// main_file: switch to WAL and the flush's sync level. expect_table: a file that existed
// before must hold the table; only a file made just now may lack it.
Pref_Store::Opened Pref_Store::open_file(const std::string& file, int flags, bool main_file, bool expect_table) {
    Opened result;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    result.db.reset(raw);
    if (rc != SQLITE_OK) return result.fail(rc, raw ? sqlite3_errmsg(raw) : "out of memory");
    sqlite3* db = raw;
    const auto failure = [&](int code) { return result.fail(code, sqlite3_errmsg(db)); };

    if (main_file) {
        std::string mode;
        rc = run(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = column_string(s, 0); });
        if (rc != SQLITE_OK) return failure(rc);
        if (mode != "wal")
            log_line(fmt::format("Pref_Store: \"{}\" cannot use a write-ahead log (journal mode {})", file, mode));
        // In WAL mode NORMAL keeps every committed frame across a killed process; only a power
        // cut can take back the last commits.
        rc = run(db, "PRAGMA synchronous=NORMAL");
        if (rc != SQLITE_OK) return failure(rc);
    }

    std::string check;
    int check_rows = 0;
    rc = run(db, "PRAGMA integrity_check", [&](sqlite3_stmt* s) {
        if (check_rows++ == 0) check = column_string(s, 0);
    });
    if (rc != SQLITE_OK) return failure(rc);
    if (check != "ok" || check_rows != 1) return result.fail(SQLITE_CORRUPT, "integrity check: " + check);

    int tables = 0;
    rc = run(db, has_table_sql, [&](sqlite3_stmt* s) { tables = sqlite3_column_int(s, 0); });
    if (rc != SQLITE_OK) return failure(rc);
    if (tables == 0) {
        if (expect_table) return result.fail(SQLITE_CORRUPT, "no prefs table");
        rc = run(db, create_sql);
        if (rc != SQLITE_OK) return failure(rc);
    }

    rc = run(db, select_sql, [&](sqlite3_stmt* s) {
        Entry entry;
        const bool key_ok = sqlite3_column_type(s, column_key) == SQLITE_TEXT;
        const int64_t type = sqlite3_column_int64(s, column_type);
        const int ivalue_type = sqlite3_column_type(s, column_ivalue);
        const int fvalue_type = sqlite3_column_type(s, column_fvalue);
        bool row_ok = key_ok && sqlite3_column_type(s, column_type) == SQLITE_INTEGER;
        if (row_ok && type == static_cast<int64_t>(Type::Int)) {
            const int64_t value = sqlite3_column_int64(s, column_ivalue);
            row_ok = ivalue_type == SQLITE_INTEGER && value >= std::numeric_limits<int32_t>::min() &&
                     value <= std::numeric_limits<int32_t>::max();
            entry.type = Type::Int;
            entry.i = static_cast<int32_t>(value);
        } else if (row_ok && type == static_cast<int64_t>(Type::Float)) {
            entry.type = Type::Float;
            if (fvalue_type == SQLITE_NULL) {
                entry.f = std::numeric_limits<float>::quiet_NaN();  // how SQLite keeps a NaN
            } else {
                const double value = sqlite3_column_double(s, column_fvalue);
                row_ok = std::isnan(value) || std::isinf(value) || std::fabs(value) <= FLT_MAX;
                entry.f = row_ok ? static_cast<float>(value) : 0.0f;
            }
        } else {
            row_ok = false;
        }
        if (row_ok) {
            result.values.emplace(column_string(s, column_key), entry);
        } else {
            ++result.skipped_rows;
            if (key_ok) result.skipped_keys.push_back(column_string(s, column_key));
        }
    });
    if (rc != SQLITE_OK) return failure(rc);
    return result;
}

bool Pref_Store::attach(const std::string& data_dir) {
    if (data_dir.empty()) {
        log_line(fmt::format("Pref_Store: no data directory is known; {}", memory_only));
        return false;
    }
    std::error_code ec;
    fs::create_directories(data_dir, ec);
    if (ec) {
        log_line(fmt::format("Pref_Store: cannot create the data directory \"{}\" ({}); {}", data_dir, ec.message(),
                             memory_only));
        return false;
    }
    const std::string file = (fs::path(data_dir) / file_name).string();
    const std::string backup = file + backup_suffix;

    // Checked first: SQLite cannot tell an unwritable place from a damaged file, and a file
    // that merely cannot be written must never be moved aside.
    if (::access(data_dir.c_str(), W_OK | X_OK) != 0) {
        const int err = errno;
        log_line(fmt::format("Pref_Store: the data directory \"{}\" is not writable ({}); {}", data_dir,
                             std::strerror(err), memory_only));
        load_read_only(file);
        return false;
    }
    bool damaged = false;
    std::string damage;
    std::string aside;
    // Writing through a link to nothing would create a file wherever it points; the link is
    // moved aside like a damaged file and the backup takes its place.
    if (is_dangling_link(file)) {
        damaged = true;
        damage = "a symbolic link to a missing file";
        std::string why;
        if (!move_aside(file, aside, why)) {
            log_line(fmt::format("Pref_Store: the store \"{}\" is {} and cannot be moved aside ({}); {}", file, damage,
                                 why, memory_only));
            return false;
        }
    }
    const bool existed = exists(file);
    if (existed && ::access(file.c_str(), R_OK | W_OK) != 0) {
        const int err = errno;
        log_line(fmt::format("Pref_Store: the store \"{}\" is not writable ({}); {}", file, std::strerror(err),
                             memory_only));
        load_read_only(file);
        return false;
    }

    if (existed) {
        Opened opened = open_file(file, SQLITE_OPEN_READWRITE, true, true);
        if (opened.verdict == Verdict::Ok) return adopt(opened, file);
        if (opened.verdict == Verdict::Unavailable) {
            opened.db.reset();
            log_line(fmt::format("Pref_Store: cannot open the store \"{}\" ({}); left the file as it is; {}",
                                 file, opened.why, memory_only));
            load_read_only(file);
            return false;
        }
        damaged = true;
        damage = opened.why;
        opened.db.reset();
        std::string why;
        if (!move_aside(file, aside, why)) {
            log_line(fmt::format("Pref_Store: the store \"{}\" is damaged ({}) and cannot be moved aside ({}); {}",
                                 file, damage, why, memory_only));
            return false;
        }
    }

    // No usable file: the last good backup, else an empty store. A missing file with a backup
    // beside it is a recovery that was cut short, so it is finished here.
    bool restored = false;
    if (exists(backup)) {
        Opened saved = open_file(backup, SQLITE_OPEN_READWRITE, false, true);
        std::string why = saved.why;
        int rc = saved.verdict == Verdict::Ok ? copy_database(saved.db.get(), file, why) : SQLITE_CORRUPT;
        restored = rc == SQLITE_OK;
        // A backup that cannot be copied for want of space must not be replaced by an empty
        // store at the next backup: play goes on in memory from its values.
        if (saved.verdict == Verdict::Unavailable || (!restored && verdict_of(rc) == Verdict::Unavailable)) {
            log_line(fmt::format("Pref_Store: cannot restore the backup \"{}\" ({}); it is kept as it is and {}",
                                 backup, why, memory_only));
            saved.db.reset();
            load_read_only(backup);
            return false;
        }
    }
    Opened opened = open_file(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true, restored);
    if (opened.verdict != Verdict::Ok && restored) {
        restored = false;
        opened.db.reset();
        remove_with_companions(file);
        opened = open_file(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true, false);
    }
    const char* outcome = restored ? "restored the last good backup" : "started from an empty store";
    if (opened.verdict != Verdict::Ok) {
        log_line(fmt::format("Pref_Store: cannot create the store \"{}\" ({}); {}", file, opened.why, memory_only));
        return false;
    }
    if (damaged)
        log_line(fmt::format("Pref_Store: the store \"{}\" is {}; moved it to \"{}\" and {}", file,
                             damage.starts_with("a symbolic link") ? damage : "damaged (" + damage + ")", aside,
                             outcome));
    else if (restored)
        log_line(fmt::format("Pref_Store: the store \"{}\" is missing; {}", file, outcome));
    return adopt(opened, file);
}

bool Pref_Store::adopt(Opened& opened, const std::string& file) {
    values_ = std::move(opened.values);

    sqlite3* db = opened.db.get();
    const auto prepare = [db](const char* sql, Stmt& out) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        out.reset(raw);
        return rc == SQLITE_OK;
    };
    Stmt begin, commit, rollback, upsert, clear;
    if (!prepare("BEGIN", begin) || !prepare("COMMIT", commit) || !prepare("ROLLBACK", rollback) ||
        !prepare(upsert_sql, upsert) || !prepare(clear_sql, clear)) {
        log_line(fmt::format("Pref_Store: cannot use the store \"{}\" ({}); {}", file, sqlite3_errmsg(db), memory_only));
        return false;
    }
    begin_ = std::move(begin);
    commit_ = std::move(commit);
    rollback_ = std::move(rollback);
    upsert_ = std::move(upsert);
    clear_ = std::move(clear);
    db_ = std::move(opened.db);
    path_ = file;
    if (opened.skipped_rows > 0)
        recover_unreadable(opened.skipped_rows, opened.skipped_keys);
    else
        take_backup();
    return true;
}

// Unreadable rows read as 0 unless the backup holds the key; the backup is left untouched, so
// that the next start can still fall back on it. The recovered values are written over the bad
// rows at the next flush.
void Pref_Store::recover_unreadable(int skipped, const std::vector<std::string>& keys) {
    const std::string backup = path_ + backup_suffix;
    Map saved;
    if (exists(backup)) {
        Opened opened = open_file(immutable_uri(backup), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false, true);
        if (opened.verdict == Verdict::Ok) saved = std::move(opened.values);
    }
    int recovered = 0;
    for (const std::string& key : keys) {
        const auto from = saved.find(key);
        if (from == saved.end() || values_.contains(key)) continue;
        auto& item = *values_.emplace(key, Entry{from->second.type, from->second.i, from->second.f, false}).first;
        mark_dirty(item);
        ++recovered;
    }
    log_line(fmt::format("Pref_Store: {} unreadable rows in \"{}\"; took {} of them from the backup \"{}\", which "
                         "is kept as it is",
                         skipped, path_, recovered, backup));
}

// Without write access SQLite cannot build the WAL index, so the file is read as immutable:
// everything up to the last checkpoint (every clean close checkpoints) is seen.
void Pref_Store::load_read_only(const std::string& file) {
    if (!exists(file)) return;
    Opened opened = open_file(immutable_uri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false, true);
    if (opened.verdict == Verdict::Ok) values_ = std::move(opened.values);
}

// Written beside the backup and renamed over it, so a crash while copying never leaves a
// half-written backup.
void Pref_Store::take_backup() {
    const std::string backup = path_ + backup_suffix;
    const std::string temp = path_ + backup_temp_suffix;
    std::string why;
    bool ok = copy_database(db_.get(), temp, why) == SQLITE_OK;
    if (ok) {
        std::error_code ec;
        fs::rename(temp, backup, ec);
        ok = !ec;
        if (!ok) {
            why = ec.message();
            remove_with_companions(temp);
        }
    }
    if (!ok) log_line(fmt::format("Pref_Store: cannot write the backup \"{}\" ({})", backup, why));
}

}  // namespace engine
