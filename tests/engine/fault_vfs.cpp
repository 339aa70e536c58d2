/*
 * Wraps SQLite's default VFS so that storage can be made to fail, and then leaves on disk what a
 * power loss might. SQLite calls the static entry points, which find their FaultVfs through
 * pAppData or the file's owner pointer and forward to the real VFS. For database, WAL and main
 * journal files, a successful write or truncate also joins a pending list; a sync folds that list
 * into the durable image, and losePower builds new contents from the two. One mutex guards the
 * fault switches, the counters and the images. Connections must be closed before the object goes,
 * since their files point back to it.
 */
#include "fault_vfs.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

namespace pounce::testing {

namespace {

constexpr const char* kName = "pounce-fault";
// The unit in which losePower tears a write: 4096 bytes fall into 8 pieces that survive or vanish
// separately.
constexpr std::int64_t kSector = 512;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replays one write on an in-memory image, for both sync and losePower. A write past the end fills
// the gap with zeros: 2 bytes at offset 5 of a 3-byte image make it 7 long, with bytes 3 and 4
// zero. The offset must not be negative.
void apply(std::string& content, std::int64_t offset, const std::string& data) {
    const auto end = static_cast<std::size_t>(offset) + data.size();
    if (content.size() < end) content.resize(end, '\0');
    content.replace(static_cast<std::size_t>(offset), data.size(), data);
}

}  // namespace

// SQLite allocates szOsFile bytes per open file; this struct takes the front and the real VFS's
// own file object follows it in the same block. `base` must stay the first member, because
// SQLite's sqlite3_file pointer is cast straight to File.
struct FaultVfs::File {
    sqlite3_file base;
    FaultVfs* owner;
    sqlite3_file* real;
    std::string path;  // empty: not tracked (temporary files)
};

// The sqlite3_vfs and sqlite3_io_methods entry points.
struct FaultVfsCalls {
    using File = FaultVfs::File;
    static FaultVfs& of(sqlite3_vfs* v) { return *static_cast<FaultVfs*>(v->pAppData); }
    static File& of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }

    // ---- files

    static int close(sqlite3_file* f) {
        File& file = of(f);
        int rc = file.real->pMethods ? file.real->pMethods->xClose(file.real) : SQLITE_OK;
        // SQLite releases the block as raw memory and runs no destructor, so the string
        // constructed in open has to be ended by hand.
        file.path.~basic_string();
        return rc;
    }
    static int read(sqlite3_file* f, void* buf, int n, sqlite3_int64 offset) {
        File& file = of(f);
        return file.real->pMethods->xRead(file.real, buf, n, offset);
    }
    // The order of the checks matters: a write after the cut is not counted, while one refused by
    // writesFail_ or a full disk is. Temporary files have an empty path and skip both the faults
    // and the count.
    static int write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 offset) {
        File& file = of(f);
        FaultVfs& vfs = *file.owner;
        if (!file.path.empty()) {
            std::lock_guard lock(vfs.mutex_);
            if (vfs.cut_) return SQLITE_IOERR_WRITE;
            ++vfs.writes_;
            // With 10 writes done, cutPowerAtWrite(1) sets cutAt_ to 11; the next write raises the
            // count to 11 and fails here before reaching the real file.
            if (vfs.cutAt_ >= 0 && vfs.writes_ >= vfs.cutAt_) {
                vfs.cut_ = true;
                return SQLITE_IOERR_WRITE;
            }
            if (vfs.writesFail_) return SQLITE_IOERR_WRITE;
            if (vfs.diskFull_) {
                // Overwriting existing bytes still works on a full disk. In an 8192-byte file,
                // 4096 bytes at offset 4096 end at 8192 and pass; the same write at 8192 would
                // grow the file and is refused.
                sqlite3_int64 size = 0;
                file.real->pMethods->xFileSize(file.real, &size);
                if (offset + n > size) return SQLITE_FULL;
            }
            // The mutex stays held from the real write to the push, so the pending list has the
            // order in which the real file changed. A failed write is not recorded.
            int rc = file.real->pMethods->xWrite(file.real, buf, n, offset);
            if (rc == SQLITE_OK)
                vfs.files_[file.path].pending.push_back(
                    {offset,
                     std::string(static_cast<const char*>(buf), static_cast<std::size_t>(n)),
                     false});
            return rc;
        }
        return file.real->pMethods->xWrite(file.real, buf, n, offset);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        File& file = of(f);
        FaultVfs& vfs = *file.owner;
        if (file.path.empty()) return file.real->pMethods->xTruncate(file.real, size);
        std::lock_guard lock(vfs.mutex_);
        if (vfs.cut_) return SQLITE_IOERR_TRUNCATE;
        int rc = file.real->pMethods->xTruncate(file.real, size);
        // A truncate is held back like a write: until a sync, the durable image keeps its old
        // length.
        if (rc == SQLITE_OK) vfs.files_[file.path].pending.push_back({size, {}, true});
        return rc;
    }
    static int sync(sqlite3_file* f, int flags) {
        File& file = of(f);
        FaultVfs& vfs = *file.owner;
        if (file.path.empty()) return file.real->pMethods->xSync(file.real, flags);
        std::lock_guard lock(vfs.mutex_);
        if (vfs.cut_) return SQLITE_IOERR_FSYNC;
        int rc = file.real->pMethods->xSync(file.real, flags);
        // After a failed sync the pending list stays, so those operations can still be lost.
        if (rc != SQLITE_OK) return rc;
        FaultVfs::FileState& st = vfs.files_[file.path];
        // Replayed oldest first, since a later write may overlap an earlier one or follow a
        // truncate.
        for (const auto& op : st.pending) {
            if (op.truncate)
                st.durable.resize(static_cast<std::size_t>(op.offset), '\0');
            else
                apply(st.durable, op.offset, op.data);
        }
        st.pending.clear();
        return SQLITE_OK;
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        File& file = of(f);
        return file.real->pMethods->xFileSize(file.real, size);
    }
    static int lock(sqlite3_file* f, int level) {
        return of(f).real->pMethods->xLock(of(f).real, level);
    }
    static int unlock(sqlite3_file* f, int level) {
        return of(f).real->pMethods->xUnlock(of(f).real, level);
    }
    static int checkReservedLock(sqlite3_file* f, int* out) {
        return of(f).real->pMethods->xCheckReservedLock(of(f).real, out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        return of(f).real->pMethods->xFileControl(of(f).real, op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return of(f).real->pMethods->xSectorSize(of(f).real); }
    static int deviceCharacteristics(sqlite3_file* f) {
        return of(f).real->pMethods->xDeviceCharacteristics(of(f).real);
    }
    static int shmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        File& file = of(f);
        bool full = false;
        {
            // The flag is copied under the lock, which is released again before the real VFS is
            // called.
            std::lock_guard lock(file.owner->mutex_);
            full = file.owner->diskFull_;
        }
        if (!full || !extend)
            return file.real->pMethods->xShmMap(file.real, page, size, extend, out);
        // A region of the shared-memory index that does not exist yet needs room on the disk,
        // as for the unix VFS on a full disk.
        int rc = file.real->pMethods->xShmMap(file.real, page, size, 0, out);
        if (rc == SQLITE_OK && *out == nullptr) rc = SQLITE_IOERR_SHMSIZE;
        return rc;
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return of(f).real->pMethods->xShmLock(of(f).real, offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { of(f).real->pMethods->xShmBarrier(of(f).real); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag) {
        return of(f).real->pMethods->xShmUnmap(of(f).real, deleteFlag);
    }

    static const sqlite3_io_methods* methods() {
        // Version 2 covers the shared-memory methods that WAL needs. The two null entries are
        // xFetch and xUnfetch of version 3, so SQLite does not access the file by memory mapping
        // and its content goes through read and write.
        static const sqlite3_io_methods m = {
            2,
            close,
            read,
            write,
            truncate,
            sync,
            fileSize,
            lock,
            unlock,
            checkReservedLock,
            fileControl,
            sectorSize,
            deviceCharacteristics,
            shmMap,
            shmLock,
            shmBarrier,
            shmUnmap,
            nullptr,
            nullptr,
        };
        return &m;
    }

    // ---- the file system

    static int open(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        FaultVfs& vfs = of(v);
        File& file = of(f);
        // SQLite calls xClose for a file whose pMethods is set, so it stays null until the open
        // has succeeded. On failure the string is therefore destroyed here and not in close.
        file.base.pMethods = nullptr;
        file.owner = &vfs;
        // The real file object starts right behind this one, in the room the constructor reserved
        // through szOsFile.
        file.real = reinterpret_cast<sqlite3_file*>(&file + 1);
        new (&file.path) std::string();
        int rc = vfs.real_->xOpen(vfs.real_, name, file.real, flags, outFlags);
        if (rc != SQLITE_OK) {
            file.path.~basic_string();
            return rc;
        }
        const bool tracked =
            name &&
            (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
        if (tracked) {
            file.path = name;
            std::lock_guard lock(vfs.mutex_);
            // Only the first open reads the disk. On a reopen the entry is kept, because writes
            // that were not synced before the close are still at risk and must not be taken for
            // durable.
            if (!vfs.files_.count(file.path))  // what was on disk before is durable
                vfs.files_[file.path].durable = readWhole(file.path);
        }
        file.base.pMethods = methods();
        return SQLITE_OK;
    }
    static int remove(sqlite3_vfs* v, const char* name, int syncDir) {
        FaultVfs& vfs = of(v);
        std::lock_guard lock(vfs.mutex_);
        if (vfs.cut_) return SQLITE_IOERR_DELETE;
        int rc = vfs.real_->xDelete(vfs.real_, name, syncDir);
        // Dropping the entry makes the delete final at once: losePower does not bring the file
        // back, and a later open under that name starts a new image.
        if (rc == SQLITE_OK) vfs.files_.erase(name);
        return rc;
    }
    static int access(sqlite3_vfs* v, const char* name, int flags, int* out) {
        return of(v).real_->xAccess(of(v).real_, name, flags, out);
    }
    static int fullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
        return of(v).real_->xFullPathname(of(v).real_, name, n, out);
    }
    static void* dlOpen(sqlite3_vfs* v, const char* name) {
        return of(v).real_->xDlOpen(of(v).real_, name);
    }
    static void dlError(sqlite3_vfs* v, int n, char* out) {
        of(v).real_->xDlError(of(v).real_, n, out);
    }
    static void (*dlSym(sqlite3_vfs* v, void* h, const char* sym))(void) {
        return of(v).real_->xDlSym(of(v).real_, h, sym);
    }
    static void dlClose(sqlite3_vfs* v, void* h) { of(v).real_->xDlClose(of(v).real_, h); }
    static int randomness(sqlite3_vfs* v, int n, char* out) {
        return of(v).real_->xRandomness(of(v).real_, n, out);
    }
    static int sleep(sqlite3_vfs* v, int us) { return of(v).real_->xSleep(of(v).real_, us); }
    static int currentTime(sqlite3_vfs* v, double* out) {
        return of(v).real_->xCurrentTime(of(v).real_, out);
    }
    static int lastError(sqlite3_vfs* v, int n, char* out) {
        return of(v).real_->xGetLastError(of(v).real_, n, out);
    }
    static int currentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) {
        return of(v).real_->xCurrentTimeInt64(of(v).real_, out);
    }
};

FaultVfs::FaultVfs() {
    // Must come before the registration below; afterwards the default would be this VFS, and it
    // would forward calls to itself.
    real_ = sqlite3_vfs_find(nullptr);
    previousDefault_ = real_;
    vfs_.iVersion = 2;
    // Room for both file objects in one allocation, as open lays them out.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    vfs_.zName = kName;
    vfs_.pAppData = this;
    vfs_.xOpen = &FaultVfsCalls::open;
    vfs_.xDelete = &FaultVfsCalls::remove;
    vfs_.xAccess = &FaultVfsCalls::access;
    vfs_.xFullPathname = &FaultVfsCalls::fullPathname;
    vfs_.xDlOpen = &FaultVfsCalls::dlOpen;
    vfs_.xDlError = &FaultVfsCalls::dlError;
    vfs_.xDlSym = &FaultVfsCalls::dlSym;
    vfs_.xDlClose = &FaultVfsCalls::dlClose;
    vfs_.xRandomness = &FaultVfsCalls::randomness;
    vfs_.xSleep = &FaultVfsCalls::sleep;
    vfs_.xCurrentTime = &FaultVfsCalls::currentTime;
    vfs_.xGetLastError = &FaultVfsCalls::lastError;
    vfs_.xCurrentTimeInt64 = &FaultVfsCalls::currentTimeInt64;
    sqlite3_vfs_register(&vfs_, 1);
}

FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(previousDefault_, 1);
}

void FaultVfs::setDiskFull(bool full) {
    std::lock_guard lock(mutex_);
    diskFull_ = full;
}

void FaultVfs::setWritesFail(bool fail) {
    std::lock_guard lock(mutex_);
    writesFail_ = fail;
}

// Runs on across power cuts, as losePower does not reset it.
std::int64_t FaultVfs::writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

// Counted from the present total, so earlier writes do not matter. 0 acts like 1, since the check
// comes after the count has gone up.
void FaultVfs::cutPowerAtWrite(std::int64_t n) {
    std::lock_guard lock(mutex_);
    cutAt_ = writes_ + n;
}

bool FaultVfs::powerIsCut() const {
    std::lock_guard lock(mutex_);
    return cut_;
}

void FaultVfs::losePower(std::uint32_t seed) {
    std::lock_guard lock(mutex_);
    // The map goes through the paths in sorted order, so the same seed with the same files and
    // pending operations gives the same outcome.
    std::mt19937 rng(seed);
    for (auto& [path, st] : files_) {
        std::string content = st.durable;
        for (const Op& op : st.pending) {
            // Each operation draws its own fate, so a later write can survive while an earlier one
            // is lost.
            switch (rng() % 3) {
                case 0:  // reached the disk
                    if (op.truncate)
                        content.resize(static_cast<std::size_t>(op.offset), '\0');
                    else
                        apply(content, op.offset, op.data);
                    break;
                case 1:  // lost
                    break;
                default: {  // torn: the file has its new size, only some sectors arrived
                    // A truncate has no data to tear, so this draw leaves the size as it was.
                    if (op.truncate) break;
                    const auto end = static_cast<std::size_t>(op.offset) + op.data.size();
                    if (content.size() < end) content.resize(end, '\0');
                    // Pieces are counted from the start of the write, and substr shortens the
                    // last: 1000 bytes give 512 and 488. A piece that did not arrive leaves the
                    // old bytes, or zeros where the file grew.
                    for (std::int64_t at = 0; at < static_cast<std::int64_t>(op.data.size());
                         at += kSector)
                        if (rng() % 2)
                            apply(content, op.offset + at,
                                  op.data.substr(static_cast<std::size_t>(at),
                                                 static_cast<std::size_t>(kSector)));
                    break;
                }
            }
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
        // What survived is now on the disk, so it becomes the durable image for the next round.
        st.durable = content;
        st.pending.clear();
        // The index is shared memory that SQLite rebuilds from the WAL on the next open.
        std::remove((path + "-shm").c_str());
    }
    // Writes work again from here; the full-disk and failing-write switches keep their setting.
    cut_ = false;
    cutAt_ = -1;
}

}  // namespace pounce::testing
