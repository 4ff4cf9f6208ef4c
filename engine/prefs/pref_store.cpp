// The in-memory side of the store and the per-frame flush. Opening, checking and recovering
// the file is in pref_store_file.cpp.
#include "engine/prefs/pref_store.h"

#include <fmt/format.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/compat/bit_cast.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Keeps the preferences in a map and writes the changed ones to SQLite in batches. The setters go
// through write(), which skips unchanged values and lets mark_dirty() queue the map entry, while
// the getters read only the map. flush() then drains that queue in one transaction, using
// statements prepared when the file was adopted. Without a database handle nothing is queued and
// flush() has no work. reset() empties the map at once and leaves the deletion of the stored rows
// to the next flush.
constexpr const char* app_dir_name = "hauler";
constexpr const char* xdg_fallback = ".local/share";

// Upsert parameters.
constexpr int param_key = 1;
constexpr int param_type = 2;
constexpr int param_ivalue = 3;
constexpr int param_fvalue = 4;

// The reset makes the prepared statement ready for its next run and leaves its bindings in place.
// Only SQLITE_DONE counts as success, so a busy or full database reports false.
bool step_done(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

std::string home_from_user_database() {
    // sysconf gives -1 when the system names no limit, hence the fixed fallback size.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 even when the user has no entry, so found must be checked as well.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // pw_dir points into buffer, so it is copied into the returned string before the buffer goes
    // away.
    return found->pw_dir;
}

}  // namespace

std::string default_data_dir() {
    namespace fs = std::filesystem;
    // The XDG base directory rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return (fs::path(xdg) / app_dir_name).string();
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] != '\0')
        home = env;
    else
        home = home_from_user_database();
    if (home.empty()) return {};
    return (fs::path(home) / xdg_fallback / app_dir_name).string();
}

void Pref_Store::SqliteCloser::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
void Pref_Store::StmtFinalizer::operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }

// The constructor is private, which std::make_unique cannot reach, hence the plain new.
std::unique_ptr<Pref_Store> Pref_Store::in_memory() { return std::unique_ptr<Pref_Store>(new Pref_Store()); }

std::unique_ptr<Pref_Store> Pref_Store::in_memory(std::string reason) {
    std::unique_ptr<Pref_Store> store(new Pref_Store());
    store->memory_reason_ = std::move(reason);
    return store;
}

namespace {

// Keeps the first line that explains a fall back to memory, without its "Pref_Store: " prefix
// and the fixed ending.
class ReasonCapture : public LogSink {
public:
    // For example, "Pref_Store: no data directory is known; preferences are kept in memory only
    // and will not be saved" leaves "no data directory is known". Lines without the ending are
    // ignored, and once a reason is held later lines cannot replace it.
    void write(std::string_view line) override {
        if (!reason.empty()) return;
        const auto end = line.find(kMemoryEnding);
        if (end == std::string_view::npos) return;
        line = line.substr(0, end);
        if (line.starts_with(kPrefix)) line.remove_prefix(kPrefix.size());
        reason = line;
    }
    std::string reason;

private:
    static constexpr std::string_view kMemoryEnding = "; preferences are kept in memory only";
    static constexpr std::string_view kPrefix = "Pref_Store: ";
};

}  // namespace

std::unique_ptr<Pref_Store> Pref_Store::open(const std::string& data_dir) {
    std::unique_ptr<Pref_Store> store(new Pref_Store());
    // On failure attach() has logged why and left the store in memory with what it could read;
    // the same reason is kept for the player's notice.
    auto capture = std::make_shared<ReasonCapture>();
    // The sink is attached only around attach(), so log lines from before or after it cannot
    // become the reason.
    Log::global().add_sink(capture);
    store->attach(data_dir);
    Log::global().remove_sink(capture.get());
    if (!store->persistent())
        store->memory_reason_ = capture->reason.empty() ? "the store could not be opened" : capture->reason;
    return store;
}

// Saves what changed since the last flush. The body runs before the members are destroyed, so the
// statements and the handle are still usable here.
Pref_Store::~Pref_Store() {
    if (db_) flush();
}

int32_t Pref_Store::get_int(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (it->second.type != Type::Int) {
        log_line(fmt::format("Pref_Store: key \"{}\" holds a float, read as int", key));
        return 0;
    }
    return it->second.i;
}

float Pref_Store::get_float(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    if (it->second.type != Type::Float) {
        log_line(fmt::format("Pref_Store: key \"{}\" holds an int, read as float", key));
        return 0.0f;
    }
    return it->second.f;
}

void Pref_Store::set_int(std::string_view key, int32_t value) { write(key, Type::Int, value, 0.0f); }

void Pref_Store::set_float(std::string_view key, float value) { write(key, Type::Float, 0, value); }

int32_t Pref_Store::add_int(std::string_view key, int32_t delta) {
    int64_t base = 0;
    // A missing key or a float key leaves base at 0; for a float key, write() then logs the change
    // of type.
    if (const auto it = values_.find(key); it != values_.end() && it->second.type == Type::Int)
        base = it->second.i;
    // The sum is formed in 64 bits so that it cannot overflow before the clamp: 2147483647 + 1
    // gives 2147483648, which is stored as 2147483647.
    const int64_t sum = std::clamp<int64_t>(base + delta, std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max());
    const auto result = static_cast<int32_t>(sum);
    write(key, Type::Int, result, 0.0f);
    return result;
}

void Pref_Store::write(std::string_view key, Type type, int32_t i, float f) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        // The entry starts with dirty false, otherwise mark_dirty() would take it as already
        // queued and it would never reach the file.
        it = values_.emplace(std::string(key), Entry{type, i, f, false}).first;
        mark_dirty(*it);
        return;
    }
    Entry& entry = it->second;
    if (entry.type != type) {
        const auto name = [](Type t) { return t == Type::Float ? "a float" : "an int"; };
        // Floats are compared by their bits: a NaN written again counts as unchanged, while 0.0
        // over -0.0 counts as a change.
        log_line(fmt::format("Pref_Store: key \"{}\" held {}, now holds {}", key, name(entry.type), name(type)));
    } else if (entry.i == i && engine::bit_cast<uint32_t>(entry.f) == engine::bit_cast<uint32_t>(f)) {
        return;  // unchanged: nothing to write at the end of the frame
    }
    entry.type = type;
    entry.i = i;
    entry.f = f;
    mark_dirty(*it);
}

// The flag keeps a key in the queue once however often it is written. The queue holds a pointer to
// the entry, so flush() stores the latest value: 1, 2, 3 in one frame writes only 3.
void Pref_Store::mark_dirty(Map::value_type& item) {
    if (!db_ || item.second.dirty) return;
    item.second.dirty = true;
    dirty_.push_back(&item);
}

void Pref_Store::reset() {
    // The queue points into the map's nodes, so it must be emptied together with them.
    dirty_.clear();
    values_.clear();
    clear_pending_ = db_ != nullptr;
}

bool Pref_Store::flush() {
    if (!db_ || (dirty_.empty() && !clear_pending_)) return true;

    bool ok = step_done(begin_.get());
    // The delete runs before the upserts, so keys written after a reset survive it. Both share the
    // transaction, so a failure brings the old rows back.
    if (ok && clear_pending_) ok = step_done(clear_.get());
    sqlite3_stmt* upsert = upsert_.get();
    for (size_t n = 0; ok && n < dirty_.size(); ++n) {
        const auto& [key, entry] = *dirty_[n];
        sqlite3_bind_text(upsert, param_key, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, param_type, static_cast<int>(entry.type));
        // The column of the other type is set to NULL, so a key that changed type keeps no old
        // value in its row.
        if (entry.type == Type::Int) {
            sqlite3_bind_int(upsert, param_ivalue, entry.i);
            sqlite3_bind_null(upsert, param_fvalue);
        } else {
            sqlite3_bind_null(upsert, param_ivalue);
            // SQLite keeps a NaN as NULL (loading turns it back into NaN) and -0.0 as 0.
            sqlite3_bind_double(upsert, param_fvalue, entry.f);
        }
        ok = step_done(upsert);
    }
    // The key texts are bound without copying; do not leave them bound past this call.
    sqlite3_clear_bindings(upsert);
    if (ok) ok = step_done(commit_.get());

    if (!ok) {
        // The message is copied before the rollback, which would overwrite it.
        const std::string why = sqlite3_errmsg(db_.get());
        // Some errors make SQLite roll back by itself. Autocommit is off only while a transaction
        // is still open, and one left open would make the next BEGIN fail.
        if (!sqlite3_get_autocommit(db_.get())) step_done(rollback_.get());
        // Once per failing stretch: a full disk would otherwise fill the log every frame.
        if (!flush_failing_)
            log_line(fmt::format("Pref_Store: cannot write \"{}\" ({}); changes are kept and retried every frame",
                                 path_, why));
        flush_failing_ = true;
        return false;
    }
    // The flags and the queue are cleared only after the commit succeeded; the failure path leaves
    // them as they were, so the next flush repeats the whole batch, a pending clear included.
    for (auto* item : dirty_) item->second.dirty = false;
    dirty_.clear();
    clear_pending_ = false;
    ++commits_;
    if (flush_failing_) log_line(fmt::format("Pref_Store: writing \"{}\" works again", path_));
    flush_failing_ = false;
    return true;
}

}  // namespace engine
