// The preference store: every value lives in a hash table in memory; Save writes the keys that
// changed since the last Save to an SQLite file in one transaction.
//
// Durability. The file is in WAL mode with synchronous=NORMAL. A commit appends the changed
// pages and a commit frame to the -wal file with write(), and Save returns after COMMIT. From
// that moment the data is in the kernel's page cache, which belongs to the kernel, not to the
// process: if the process is killed (SIGKILL, crash, abort) at any later instant the next open
// finds the commit in the WAL and uses it. A kill in the middle of a Save leaves a WAL whose
// last transaction has no valid commit frame; SQLite ignores it, so the file holds exactly the
// previous Save. What NORMAL gives up is durability across a power loss or OS crash (the WAL is
// fsynced only at checkpoints); synchronous=FULL would fsync on every Save, which costs
// milliseconds on real disks and is exactly what the main thread must not pay for. The file is
// never corrupted by a power loss in NORMAL mode; at worst the last Saves roll back.
//
// Checkpoints. The main connection never checkpoints (wal_autocheckpoint=0); its WAL hook
// wakes a Checkpointer thread with its own connection once the WAL holds kCheckpointPages.
// PASSIVE checkpoints do not block Saves. A checkpoint can only finish (and the WAL start over)
// when no Save lands while it runs, so under Saves arriving faster than one per checkpoint
// (a few ms, e.g. a benchmark loop) the WAL keeps growing until the next pause; the first
// restart after such a burst trims it to journal_size_limit.
//
// Opening. An existing file is first examined read-only (prefs_file.cpp). Only a file that is
// ours, an empty one, or no file at all is then opened for writing, and a write transaction is
// begun and rolled back there, so that a file that can be read but not written is found at
// once rather than by every Save failing. Anything else is reported in one line: a damaged or
// foreign file is moved aside untouched (a store that reads but can never be written has its
// values carried into the new file), and a store of a newer version is read but never written.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs_internal.h"
#include "engine/short_text.h"

namespace pounce {
namespace {

using prefs_detail::Entry;
using prefs_detail::Kind;
using prefs_detail::Probe;
using prefs_detail::Table;

// WAL size (in pages) at which the background thread is asked to checkpoint: ~4 MiB. A one-key
// Save adds one page, so with Saves a few milliseconds apart or more this is a checkpoint and a
// WAL restart every ~1000 Saves. The restart's header fsync is done by the checkpoint thread,
// but a Save that arrives during it waits for it (one fsync, ~1-5 ms), so restarts are kept
// rare: that wait then stays far below one Save in a thousand. A checkpoint copies only the
// latest version of each changed page, so its cost does not grow with this number.
constexpr int kCheckpointPages = 1000;

// A WAL larger than this at open (left by runs that were killed before their checkpoint) is
// checkpointed and truncated then, so that a store's files stay near the size of its data.
constexpr std::int64_t kLargeWalAtOpen = 1 << 20;

// The keys of `table`, sorted and quoted, at most a dozen named: for the line that says which
// values came back from a damaged file.
std::string keyList(const Table& table) {
    std::vector<std::string_view> keys;
    for (const auto& [key, entry] : table)
        keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    constexpr std::size_t kNamed = 12;
    std::string out;
    for (std::size_t n = 0; n < keys.size() && n < kNamed; ++n)
        out += (n ? ", \"" : "\"") + shortText(keys[n], 40) + "\"";
    if (keys.size() > kNamed) out += " and " + std::to_string(keys.size() - kNamed) + " more";
    return out;
}

// A write that failed for want of room on the disk, which may come back while the game runs.
bool lackOfRoom(int code) {
    return (code & 0xff) == SQLITE_FULL || code == SQLITE_IOERR_SHMSIZE ||
           code == SQLITE_IOERR_SHMMAP;
}

bool sameBits(float a, float b) {
    std::uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

class Store final : public PreferenceStore {
  public:
    explicit Store(PreferenceStore::Reporter report) : report_(std::move(report)) {}
    ~Store() override { close(); }

    // Sets up the store for `path`; on any failure the store stays usable in memory.
    void open(const std::string& path);

    int GetInt(std::string_view key, int defaultValue) const override {
        auto it = table_.find(key);
        return it != table_.end() && it->second.kind == Kind::Int ? it->second.i : defaultValue;
    }
    float GetFloat(std::string_view key, float defaultValue) const override {
        auto it = table_.find(key);
        return it != table_.end() && it->second.kind == Kind::Float ? it->second.f : defaultValue;
    }
    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        try {
            auto it = table_.find(key);
            if (it != table_.end() && it->second.kind == Kind::String) return it->second.s;
            return std::string(defaultValue);
        } catch (...) {  // out of memory: nothing better to give
            return {};
        }
    }
    bool HasKey(std::string_view key) const override {
        auto it = table_.find(key);
        return it != table_.end() && it->second.kind != Kind::None;
    }
    std::size_t keyCount() const override {
        return static_cast<std::size_t>(
            std::count_if(table_.begin(), table_.end(),
                          [](const auto& e) { return e.second.kind != Kind::None; }));
    }
    std::vector<StoredValue> values() const override {
        std::vector<StoredValue> out;
        for (const auto& [key, e] : table_) {
            if (e.kind == Kind::None) continue;
            StoredValue v;
            v.key = key;
            v.kind = e.kind == Kind::Int     ? StoredValue::Kind::Int
                     : e.kind == Kind::Float ? StoredValue::Kind::Float
                                             : StoredValue::Kind::String;
            v.i = e.i;
            v.f = e.f;
            v.s = e.kind == Kind::String ? e.s : std::string();
            out.push_back(std::move(v));
        }
        std::sort(out.begin(), out.end(),
                  [](const StoredValue& a, const StoredValue& b) { return a.key < b.key; });
        return out;
    }

    // The setters catch only what allocating a new key can throw (out of memory); the value is
    // then not stored.
    void SetInt(std::string_view key, int value) override try {
        auto& slot = find(key);
        Entry& e = slot.second;
        if (e.kind == Kind::Int && e.i == value) return;
        e.kind = Kind::Int;
        e.i = value;
        e.s.clear();
        markDirty(slot);
    } catch (...) {
    }
    void SetFloat(std::string_view key, float value) override try {
        auto& slot = find(key);
        Entry& e = slot.second;
        if (e.kind == Kind::Float && sameBits(e.f, value)) return;
        e.kind = Kind::Float;
        e.f = value;
        e.s.clear();
        markDirty(slot);
    } catch (...) {
    }
    void SetString(std::string_view key, std::string_view value) override try {
        auto& slot = find(key);
        Entry& e = slot.second;
        if (e.kind == Kind::String && e.s == value) return;
        if (e.kind == Kind::String) {
            e.s.assign(value.data(), value.size());
        } else {
            std::string text(value);  // allocate before changing the entry
            e.kind = Kind::String;
            e.s = std::move(text);
        }
        markDirty(slot);
    } catch (...) {
    }
    void DeleteKey(std::string_view key) override try {
        auto it = table_.find(key);
        if (it == table_.end() || it->second.kind == Kind::None) return;
        if (!db_) {
            if (waitingForRoom_) deletedWhileWaiting_.emplace_back(it->first);
            changedWhileWaiting_ = changedWhileWaiting_ || waitingForRoom_;
            table_.erase(it);
            return;
        }
        // Kept as a tombstone until Save has deleted the row.
        it->second.kind = Kind::None;
        it->second.s = std::string();
        markDirty(*it);
    } catch (...) {
    }
    void DeleteAll() override {
        table_.clear();
        dirty_.clear();
        if (db_) wipeAll_ = true;
        if (waitingForRoom_) wipeWhileWaiting_ = changedWhileWaiting_ = true;
    }
    void Save() override {
        if (waitingForRoom_ && !db_) {
            try {
                reopenWhenThereIsRoom();
            } catch (...) {
            }
        }
        if (dirty_.empty() && !wipeAll_) return;  // nothing changed: no SQLite call at all
        try {
            write();
        } catch (...) {  // out of memory while reporting; the changes stay dirty
        }
    }

  private:
    Table::value_type& find(std::string_view key) {
        auto it = table_.find(key);
        if (it == table_.end()) it = table_.emplace(std::string(key), Entry{}).first;
        return *it;
    }
    void markDirty(Table::value_type& slot) {
        if (!db_) {
            changedWhileWaiting_ = changedWhileWaiting_ || waitingForRoom_;
            return;
        }
        if (slot.second.dirty) return;
        dirty_.push_back(&slot);  // node addresses of an unordered_map survive rehashing
        slot.second.dirty = true;
    }

    void openPath(const std::string& path);
    void write();
    bool step(sqlite3_stmt* stmt);
    void report(const std::string& line) const;
    void runInMemory();
    bool openForWriting(const std::string& path, bool createSchema, bool quiet = false);
    void reopenWhenThereIsRoom();
    void close();

    static int walHook(void* self, sqlite3*, const char*, int pages) {
        auto* store = static_cast<Store*>(self);
        if (pages >= kCheckpointPages && store->checkpointer_) store->checkpointer_->request();
        return SQLITE_OK;
    }

    PreferenceStore::Reporter report_;
    std::string path_;
    Table table_;
    std::vector<Table::value_type*> dirty_;
    bool wipeAll_ = false;
    bool saveFailing_ = false;  // the current run of failed Saves has been reported
    // The file could not be opened for writing for want of room: values are played from
    // memory and each Save that has something to write tries to open it again.
    bool waitingForRoom_ = false;
    bool changedWhileWaiting_ = false;
    bool wipeWhileWaiting_ = false;
    std::vector<std::string> deletedWhileWaiting_;

    sqlite3* db_ = nullptr;  // null: in memory only (":memory:" or after a reported failure)
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::unique_ptr<prefs_detail::Checkpointer> checkpointer_;
};

void Store::report(const std::string& text) const {
    try {
        std::string line = text;  // one line, even for a path with a newline in it
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        if (report_)
            report_(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
    } catch (...) {
        // A reporter that throws must not take the store down with it.
    }
}

void Store::open(const std::string& path) {
    try {
        openPath(path);
    } catch (...) {
        // Only allocation failure or the like gets here; the store still works in memory.
        runInMemory();
    }
}

void Store::openPath(const std::string& path) {
    path_ = path;
    if (path.empty() || path == ":memory:") return;

    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            report("prefs: cannot create the folder " + parent.string() + " for " + path + " (" +
                   ec.message() + "); preferences will be kept in memory and not saved this run");
            return;
        }
    }

    Probe probe = prefs_detail::probeFile(path);
    switch (probe.status) {
        case Probe::Status::Unreadable:
            report("prefs: cannot read " + path + " (" + probe.reason +
                   "); the file is left as it is and preferences will be kept in memory and not "
                   "saved this run");
            return;
        case Probe::Status::NotAStore: {
            std::string error;
            std::string aside = prefs_detail::moveAside(path, error);
            if (aside.empty()) {
                report("prefs: " + path + " is not a valid preference store (" + probe.reason +
                       ") and " + error +
                       "; it is left untouched and preferences will be kept in memory and not "
                       "saved this run");
                return;
            }
            report("prefs: " + path + " is not a valid preference store (" + probe.reason +
                   "); moved it to " + aside + " and started with empty preferences");
            openForWriting(path, true);
            return;
        }
        case Probe::Status::Salvage: {
            // Readable but never writable: the file is kept as it is, and what it holds goes
            // on in a new file at its place.
            std::string error;
            std::string aside = prefs_detail::moveAside(path, error);
            table_ = std::move(probe.table);
            if (aside.empty()) {
                report("prefs: " + path + " is " + probe.reason + " and " + error +
                       "; it is left untouched, its values are loaded but changes will be kept "
                       "in memory and not saved this run");
                return;
            }
            report("prefs: " + path + " is " + probe.reason + "; moved it to " + aside +
                   " and carried its " + std::to_string(table_.size()) +
                   (table_.size() == 1 ? " value" : " values") +
                   " into a new store: " + keyList(table_));
            if (!openForWriting(path, true)) return;
            for (auto& slot : table_)
                markDirty(slot);
            Save();
            return;
        }
        case Probe::Status::Newer:
            table_ = std::move(probe.table);
            report("prefs: " + path + " was " + probe.reason + "; it is left untouched and " +
                   (table_.empty() ? std::string() : "its values are loaded but ") +
                   "changes will be kept in memory and not saved this run");
            return;
        case Probe::Status::Fresh:
            openForWriting(path, true);
            return;
        case Probe::Status::Ours:
            table_ = std::move(probe.table);
            if (probe.leftOut.count > 0)
                report("prefs: " + path + " holds " + std::to_string(probe.leftOut.count) +
                       (probe.leftOut.count == 1 ? " value out of range for its kind"
                                                 : " values out of range for their kind") +
                       " (the first under the key \"" + probe.leftOut.firstKey +
                       "\"); they are left out, and stay in the file until changed");
            openForWriting(path, false);
            return;
    }
}

bool Store::openForWriting(const std::string& path, bool createSchema, bool quiet) {
    const char* stage = "open";
    auto fail = [&](int rc) {
        std::string why =
            rc == SQLITE_READONLY
                ? std::string("the file is read-only")
                : stage + std::string(": ") + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
        if (lackOfRoom(code) || lackOfRoom(rc)) {
            if (!quiet)
                report("prefs: no room on the disk to write " + path + " (" + why + "); " +
                       (table_.empty() ? std::string() : "its values are loaded, but ") +
                       "saves will fail until there is room, and every Save tries again");
            runInMemory();
            waitingForRoom_ = true;
            return false;
        }
        if (!quiet)
            report("prefs: cannot open " + path + " for writing (" + why + "); " +
                   (table_.empty() ? std::string() : "its values are loaded but ") +
                   "changes will be kept in memory and not saved this run");
        runInMemory();
        waitingForRoom_ = false;
        return false;
    };

    int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    // SQLite quietly opens a file it may not write read-only.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return fail(SQLITE_READONLY);
    }
    sqlite3_busy_handler(db_, &prefs_detail::shortBusyWait, nullptr);

    stage = "journal mode";
    {
        sqlite3_stmt* q = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &q, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(q);
        bool wal =
            rc == SQLITE_ROW && sqlite3_column_text(q, 0) &&
            std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "wal") == 0;
        sqlite3_finalize(q);
        if (!wal) return fail(rc == SQLITE_ROW ? SQLITE_ERROR : rc);
    }
    stage = "settings";
    // synchronous=NORMAL: see the top of this file. journal_size_limit: a WAL that grew during a
    // burst of Saves is cut back to this size once it restarts (normally it stays far below).
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=8388608",
                           nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);
    // No checkpoint ever runs on this connection; the Checkpointer thread does them.
    if ((rc = sqlite3_wal_autocheckpoint(db_, 0)) != SQLITE_OK) return fail(rc);
    // Except once here, for a WAL that runs killed before their checkpoint left large: every
    // open would otherwise read it all again, and it would only grow.
    if (struct stat wal;
        ::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > kLargeWalAtOpen)
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);

    if (createSchema) {
        stage = "schema";
        std::string sql = std::string("BEGIN IMMEDIATE;") + prefs_detail::kCreateSchemaSql +
                          ";PRAGMA application_id=" + std::to_string(prefs_detail::kApplicationId) +
                          ";PRAGMA user_version=" + std::to_string(prefs_detail::kSchemaVersion) +
                          ";COMMIT;";
        if ((rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc);
    }

    // A first read opens the -wal and -shm files; in a folder we may not write this fails here
    // rather than at the first Save. So does a file SQLite will only read.
    stage = "first read";
    if ((rc = sqlite3_exec(db_, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr)) !=
        SQLITE_OK)
        return fail(rc);
    stage = "first write";
    if ((rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);

    stage = "statements";
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_,
         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    for (auto& s : statements)
        if ((rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr)) !=
            SQLITE_OK)
            return fail(rc);

    sqlite3_wal_hook(db_, &Store::walHook, this);
    checkpointer_ = std::make_unique<prefs_detail::Checkpointer>(path, kCheckpointPages / 2);
    return true;
}

bool Store::step(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

void Store::write() {
    if (!db_) {
        dirty_.clear();
        wipeAll_ = false;
        return;
    }
    bool ok = step(begin_);
    if (ok && wipeAll_) ok = step(deleteAll_);
    for (std::size_t n = 0; ok && n < dirty_.size(); ++n) {
        const std::string& key = dirty_[n]->first;
        const Entry& e = dirty_[n]->second;
        sqlite3_stmt* s = e.kind == Kind::None ? delete_ : upsert_;
        // The key and text stay alive and unchanged until the statement is reset.
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        switch (e.kind) {
            case Kind::None:
                break;
            case Kind::Int:
                sqlite3_bind_int(s, 2, static_cast<int>(Kind::Int));
                sqlite3_bind_int(s, 3, e.i);
                break;
            case Kind::Float:
                sqlite3_bind_int(s, 2, static_cast<int>(Kind::Float));
                // Every float is exactly representable as a double. (SQLite turns a NaN into NULL;
                // loading reads NULL back as a NaN.)
                sqlite3_bind_double(s, 3, static_cast<double>(e.f));
                break;
            case Kind::String:
                sqlite3_bind_int(s, 2, static_cast<int>(Kind::String));
                sqlite3_bind_text(s, 3, e.s.data(), static_cast<int>(e.s.size()), SQLITE_STATIC);
                break;
        }
        ok = step(s);
        sqlite3_clear_bindings(s);
    }
    if (ok) ok = step(commit_);
    if (!ok) {
        std::string why = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) step(rollback_);
        if (!saveFailing_)
            report("prefs: saving to " + path_ + " failed (" + why +
                   "); the changes are kept in memory and the next Save tries again");
        saveFailing_ = true;
        return;
    }
    saveFailing_ = false;
    wipeAll_ = false;
    for (auto* slot : dirty_) {
        slot->second.dirty = false;
        if (slot->second.kind == Kind::None)
            table_.erase(table_.find(std::string_view(slot->first)));
    }
    dirty_.clear();
}

void Store::reopenWhenThereIsRoom() {
    if (!changedWhileWaiting_) return;  // nothing to save yet: the disk is not asked
    // The schema too: the file may be a new one, in place of a damaged one moved aside.
    if (!openForWriting(path_, /*createSchema=*/true, /*quiet=*/true)) return;
    // The file holds what it held at open; everything in memory goes in with this Save.
    waitingForRoom_ = changedWhileWaiting_ = false;
    wipeAll_ = wipeWhileWaiting_;
    wipeWhileWaiting_ = false;
    for (std::string& key : deletedWhileWaiting_)
        if (table_.find(key) == table_.end()) table_.emplace(std::move(key), Entry{});
    deletedWhileWaiting_.clear();
    for (auto& slot : table_)
        markDirty(slot);
    report("prefs: there is room on the disk again; " + path_ + " is saved from now on");
}

void Store::runInMemory() {
    close();
    dirty_.clear();
    wipeAll_ = false;
    for (auto it = table_.begin(); it != table_.end();) {
        it->second.dirty = false;
        it = it->second.kind == Kind::None ? table_.erase(it) : std::next(it);
    }
}

void Store::close() {
    // The Checkpointer goes first (its final checkpoint runs while this connection is idle);
    // closing the main connection, the last one, then checkpoints what is left and removes the WAL.
    checkpointer_.reset();
    for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) {
        sqlite3_wal_hook(db_, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& path, Reporter report) {
    auto store = std::make_unique<Store>(std::move(report));
    store->open(path);
    return store;
}

std::string PreferenceStore::defaultPath() {
    auto absoluteEnv = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v && v[0] == '/' ? std::string(v) : std::string();
    };
    // A relative XDG_DATA_HOME is to be ignored, as the base-directory rules say.
    std::string base = absoluteEnv("XDG_DATA_HOME");
    if (base.empty()) {
        std::string home = absoluteEnv("HOME");
        if (!home.empty()) base = home + "/.local/share";
    }
    if (base.empty()) return "pounce/prefs.db";  // no home at all: relative to the working folder
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/pounce/prefs.db";
}

}  // namespace pounce
