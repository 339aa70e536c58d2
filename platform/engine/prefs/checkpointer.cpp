// Background WAL checkpoints for the preference store.
//
// The main connection has auto-checkpoint turned off, so its commits only ever append to the
// WAL (a few pages, no fsync). Copying the WAL back into the database file, which fsyncs both
// files and can take milliseconds, happens here on a second connection owned by this thread.
// PASSIVE checkpoints never wait for or block the main connection's writers. This thread also
// starts the WAL over after a complete checkpoint (see below), so that its fsync is not paid by
// a Save either.
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/prefs/prefs_internal.h"

namespace pounce::prefs_detail {

int shortBusyWait(void*, int attempts) {
    // First ~50 steps of a few tens of microseconds (SQLite's own handler starts at a whole
    // millisecond), then milliseconds, up to about kBusyWaitLimitMs in all.
    constexpr int kShortSteps = 50;
    if (attempts >= kShortSteps + kBusyWaitLimitMs) return 0;
    if (attempts < kShortSteps)
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

Checkpointer::Checkpointer(std::string path, int restartFrames)
    : path_(std::move(path)), restartFrames_(restartFrames) {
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
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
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
        if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
    }
    // Rewrites the application id with its own value: a write that changes nothing.
    sqlite3_stmt* restart = nullptr;
    if (db) {
        sqlite3_busy_handler(db, &shortBusyWait, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        std::string sql = "PRAGMA application_id=" + std::to_string(kApplicationId);
        sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &restart, nullptr);
    }
    auto checkpoint = [&](bool final) {
        if (!db) return;
        int logFrames = 0, done = 0;
        int rc =
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &done);
        // Every frame is in the database file now, so the next write transaction starts the
        // WAL over from its beginning, and the first commit after that fsyncs the new WAL
        // header (SQLite does this even with synchronous=NORMAL, to stay consistent across a
        // power loss). Whoever writes first pays that fsync; this makes it this thread, with
        // a write that changes nothing, instead of the main thread's next Save. (A Save that
        // lands while this runs waits for it: rare, and bounded by one fsync.)
        if (!final && restart && rc == SQLITE_OK && logFrames >= restartFrames_ &&
            done == logFrames) {
            sqlite3_step(restart);
            sqlite3_reset(restart);
        }
    };

    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return requested_ || stop_; });
        if (stop_) break;
        requested_ = false;
        lock.unlock();
        // Cleared before the checkpoint: a commit made during it asks again.
        pending_.store(false, std::memory_order_release);
        checkpoint(false);
        lock.lock();
    }
    lock.unlock();
    checkpoint(true);  // final one, on this thread, while the main connection is idle
    sqlite3_finalize(restart);
    sqlite3_close_v2(db);
}

}  // namespace pounce::prefs_detail
