// Background WAL checkpoints for the preference store.
//
// The main connection has auto-checkpoint turned off, so its commits only ever append to the
// WAL (a few pages, no fsync). Copying the WAL back into the database file, which fsyncs both
// files and can take milliseconds, happens here on a second connection owned by this thread.
// PASSIVE checkpoints never wait for or block the main connection's writers.
#include <sqlite3.h>

#include "engine/prefs/prefs_internal.h"

namespace pounce::prefs_detail {

Checkpointer::Checkpointer(std::string path) : path_(std::move(path)) {
    thread_ = std::thread([this] { run(); });
}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void Checkpointer::request() {
    // Already asked and not yet served: nothing to do (the common case while the WAL is big).
    if (pending_.exchange(true, std::memory_order_acq_rel)) return;
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wake_.notify_one();
}

void Checkpointer::run() {
    sqlite3* db = nullptr;
    // No SQLITE_OPEN_CREATE: the main connection made the file. If this connection cannot be
    // opened the thread only waits for the stop; the WAL is then checkpointed when the main
    // connection closes.
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    if (db) {
        // This connection must not be the one that checkpoints on close (the main connection
        // is closed last and does the final one).
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_wal_autocheckpoint(db, 0);
        // A connection learns that the file is in WAL mode (and opens the WAL) on its first
        // read; before that a checkpoint call does nothing.
        if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
    }
    auto checkpoint = [&] {
        if (!db) return;
        int logFrames = 0, done = 0;
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &done);
        runs_.fetch_add(1, std::memory_order_relaxed);
    };

    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return requested_ || stop_; });
        if (stop_) break;
        requested_ = false;
        lock.unlock();
        // Cleared before the checkpoint: a commit made during it asks again.
        pending_.store(false, std::memory_order_release);
        checkpoint();
        lock.lock();
    }
    lock.unlock();
    checkpoint();  // final one, on this thread, while the main connection is idle
    sqlite3_close_v2(db);
}

}  // namespace pounce::prefs_detail
