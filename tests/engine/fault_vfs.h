#pragma once
// An SQLite VFS for the preference store's tests that fails the way disks do. It sits over the
// default VFS (and becomes the default while it lives), passes every call through, and
// remembers for each file what has been written since the file was last synced. It can:
//   - fail writes that would grow a file, as a full disk does (SQLITE_FULL), or every write
//     with an I/O error;
//   - cut the power at the N-th write from now: that write and every later write, truncate,
//     sync and delete fail and change nothing;
//   - then, with every connection closed, leave the files as a power loss would: what was
//     synced, plus a random part of what was not (each unsynced write kept, dropped, or torn
//     sector by sector), and no shared-memory index.
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace pounce::testing {

class FaultVfs {
  public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    void setDiskFull(bool full);
    // Every write fails with an I/O error, as on a failing disk or a file that went away.
    void setWritesFail(bool fail);
    // Writes to the store's files so far (the database, its WAL and journal).
    std::int64_t writes() const;
    // The `n`-th write from now (1: the next one) and all I/O after it fails.
    void cutPowerAtWrite(std::int64_t n);
    bool powerIsCut() const;
    // Rewrites every file as the power loss leaves it; call once all connections are closed.
    void losePower(std::uint32_t seed);

  private:
    struct Op {
        std::int64_t offset;  // write offset, or the new size of a truncate
        std::string data;     // empty for a truncate
        bool truncate;
    };
    struct FileState {
        std::string durable;  // the file as of its last sync
        std::vector<Op> pending;
    };
    struct File;
    friend struct FaultVfsCalls;

    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs* previousDefault_ = nullptr;
    mutable std::mutex mutex_;
    std::map<std::string, FileState> files_;
    std::int64_t writes_ = 0;
    std::int64_t cutAt_ = -1;  // the write count at which the power goes, or -1
    bool cut_ = false;
    bool diskFull_ = false;
    bool writesFail_ = false;
};

}  // namespace pounce::testing
