#pragma once
// Private pieces of the preference store: the in-memory table, the on-disk format, the file
// checks done before the file is opened for writing, and the background checkpointer.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include <sqlite3.h>

namespace pounce::prefs_detail {

// Stored in the `kind` column. `None` only exists in memory: a deleted key waiting for Save.
enum class Kind : std::uint8_t { None = 0, Int = 1, Float = 2, String = 3 };

struct Entry {
    Kind kind = Kind::None;
    bool dirty = false;  // listed in the store's dirty list, written by the next Save
    int i = 0;
    float f = 0.0f;
    std::string s;
};

// Transparent hash so lookups take a string_view without building a std::string.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};
using Table = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

// The file format. `application_id` marks the file as ours; `user_version` is the schema version.
inline constexpr std::int32_t kApplicationId = 0x504E4345;  // "PNCE"
inline constexpr int kSchemaVersion = 1;
// WITHOUT ROWID: one b-tree keyed by `key`, so a one-key Save touches a single page. `value` has
// no declared type (no affinity), so a REAL keeps its exact bits (REAL affinity would store
// integral doubles as integers and turn -0.0 into 0).
inline constexpr const char* kCreateSchemaSql =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// Rows whose value does not fit its kind (an integer beyond int, a real beyond float): left
// out of the table and left alone in the file.
struct LeftOut {
    int count = 0;
    std::string firstKey;
};

// What the read-only look at an existing file found.
struct Probe {
    enum class Status {
        Fresh,       // no file, an empty file, or an SQLite database with nothing in it
        Ours,        // a valid store; `table` holds its contents
        NotAStore,   // garbage, damaged, or another program's database: move it aside
        Unreadable,  // could not be read for another reason (permissions, locks, I/O)
        Salvage,     // damaged but readable: move it aside, carry `table` into a new store
        Newer,       // a store of a newer version: leave it alone, run in memory on `table`
    };
    Status status = Status::Fresh;
    std::string reason;  // for all but Fresh and Ours: a short phrase, no newline
    int code = 0;        // the SQLite result code behind Unreadable, if any
    Table table;
    LeftOut leftOut;
};

// Busy handler for both connections of a store: short sleeps instead of SQLite's default of
// whole milliseconds, so waiting for the other connection's brief write lock costs
// microseconds. Gives up after about kBusyWaitLimitMs.
inline constexpr int kBusyWaitLimitMs = 250;
int shortBusyWait(void*, int attempts);

// Looks at `path` without writing to it: header bytes and size, then a read-only SQLite
// connection running integrity_check and checking the schema; loads the values when the file
// is ours (and when it is a Salvage or a Newer store).
Probe probeFile(const std::string& path);

// Moves `path` (and its -wal, -shm, -journal companions, if present) to `path.corrupt-N` with
// the lowest N not used by an earlier kept-aside file; never replaces an existing file.
// Returns the new path of the main file, or "" and sets `error` when the main file or a
// companion could not be moved.
std::string moveAside(const std::string& path, std::string& error);

// Reads all rows of the prefs table through `db` into `table`, counting in `leftOut` the rows
// whose value does not fit its kind. Returns an SQLite result code.
int loadTable(sqlite3* db, Table& table, LeftOut* leftOut = nullptr);
// One row of `SELECT key, kind, value` into `table`; false when it is left out.
bool readRow(sqlite3_stmt* row, Table& table, LeftOut* leftOut);

// The read-only SQLite look of probeFile at one file (`immutable`: no -shm, no locks, no WAL).
Probe probeDatabase(const std::string& path, bool immutable);

// What a damaged prefs table still gives: the rows from the first key up to the first page that
// fails, and from the last key down to it. Returns the number of keys in `table`.
std::size_t salvageRows(sqlite3* db, Table& table);
// The last copy of the database's first page that the WAL at `walPath` holds, or "".
std::string firstPageFromWal(const std::string& walPath);
// probeDatabase of a copy made of `mainBytes` and the WAL at `walPath` ("" for none), in a
// private temporary folder that is removed afterwards.
Probe probeRepairedCopy(const std::string& mainBytes, const std::string& walPath);

// Runs PASSIVE checkpoints of the file's WAL on its own thread and its own connection, so
// that the main thread's Save never pays for one. `request()` is cheap and may be called from
// the main thread's WAL hook after every commit.
class Checkpointer {
  public:
    // `restartFrames`: after a checkpoint of a WAL at least this long, this thread also starts
    // the WAL over (see checkpointer.cpp).
    Checkpointer(std::string path, int restartFrames);
    ~Checkpointer();  // final checkpoint, then joins the thread
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    void request();

  private:
    void run();

    std::string path_;
    int restartFrames_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stop_ = false;
    std::atomic<bool> pending_{false};
    std::thread thread_;
};

}  // namespace pounce::prefs_detail
