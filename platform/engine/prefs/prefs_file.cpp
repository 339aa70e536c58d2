// The checks made on an existing preference file before anything may write to it, reading the
// stored values, and moving a file that is not a valid store out of the way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/prefs/prefs_internal.h"

namespace pounce::prefs_detail {
namespace {

// One line, printable, bounded: text that came from a file or from SQLite goes into a report.
std::string oneLine(std::string_view text, std::size_t limit = 120) {
    std::string out;
    for (char c : text) {
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? ' ' : c;
    }
    return out;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// rename() that fails with EEXIST instead of replacing the target.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // The file system does not support RENAME_NOREPLACE: a hard link cannot replace anything.
    if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str());
    if (errno == EEXIST) return -1;
    // No hard links either: the target was checked to be free just before.
    if (exists(to)) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

// A file name as the path part of an SQLite URI.
std::string uriPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        auto u = static_cast<unsigned char>(c);
        if (c == '%' || c == '?' || c == '#' || u < 0x21 || u >= 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

bool isCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void noteLeftOut(LeftOut* leftOut, const std::string& key) {
    if (!leftOut) return;
    if (leftOut->count++ == 0) leftOut->firstKey = oneLine(key, 40);
}

}  // namespace

bool readRow(sqlite3_stmt* q, Table& table, LeftOut* leftOut) {
    if (sqlite3_column_type(q, 0) == SQLITE_NULL) return false;
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(q, 0)));
    Entry e;
    int valueType = sqlite3_column_type(q, 2);
    switch (sqlite3_column_int64(q, 1)) {
        case static_cast<int>(Kind::Int): {
            if (valueType != SQLITE_INTEGER) return false;
            sqlite3_int64 v = sqlite3_column_int64(q, 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                noteLeftOut(leftOut, key);  // never narrowed to another number
                return false;
            }
            e.kind = Kind::Int;
            e.i = static_cast<int>(v);
            break;
        }
        case static_cast<int>(Kind::Float): {
            // SQLite stores a NaN as NULL. Every float fits a double, not the other way.
            double d = 0.0;
            if (valueType == SQLITE_NULL)
                d = std::numeric_limits<double>::quiet_NaN();
            else if (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)
                d = sqlite3_column_double(q, 2);
            else
                return false;
            if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
                noteLeftOut(leftOut, key);  // never made infinite
                return false;
            }
            e.kind = Kind::Float;
            e.f = static_cast<float>(d);
            break;
        }
        case static_cast<int>(Kind::String): {
            if (valueType != SQLITE_TEXT && valueType != SQLITE_BLOB) return false;
            const void* p = valueType == SQLITE_TEXT
                                ? static_cast<const void*>(sqlite3_column_text(q, 2))
                                : sqlite3_column_blob(q, 2);
            auto n = static_cast<std::size_t>(sqlite3_column_bytes(q, 2));
            if (p) e.s.assign(static_cast<const char*>(p), n);
            e.kind = Kind::String;
            break;
        }
        default:
            return false;  // a kind this version does not know: left alone in the file
    }
    table.insert_or_assign(std::move(key), std::move(e));
    return true;
}

int loadTable(sqlite3* db, Table& table, LeftOut* leftOut) {
    Statement q;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &q.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW)
        readRow(q.stmt, table, leftOut);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

namespace {

// Ends a probe with a verdict; whatever was read so far is dropped.
Probe rejected(Probe& probe, Probe::Status status, std::string reason) {
    probe.status = status;
    probe.reason = std::move(reason);
    probe.table.clear();
    return std::move(probe);
}
Probe notAStore(Probe& probe, std::string reason) {
    return rejected(probe, Probe::Status::NotAStore, std::move(reason));
}
Probe unreadable(Probe& probe, std::string reason) {
    return rejected(probe, Probe::Status::Unreadable, std::move(reason));
}

}  // namespace

// The SQLite part of probeFile: a read-only connection that changes nothing in the file.
Probe probeDatabase(const std::string& path, bool immutable) {
    Probe probe;
    sqlite3* db = nullptr;  // the connection once open, for reading what damage left

    Connection c;
    int rc = immutable ? sqlite3_open_v2(
                             ("file:" + uriPath(path) + "?immutable=1").c_str(), &c.db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr)
                       : sqlite3_open_v2(path.c_str(), &c.db,
                                         SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // A damaged file whose prefs table still gives rows is a Salvage: moved aside, its rows
    // carried into a new store.
    auto damaged = [&](const std::string& why) {
        Table rows;
        if (db == nullptr || salvageRows(db, rows) == 0)
            return notAStore(probe, "damaged SQLite database: " + why);
        probe.status = Probe::Status::Salvage;
        probe.reason = "a damaged SQLite database (" + why + ")";
        probe.table = std::move(rows);
        return std::move(probe);
    };
    auto sqliteFailure = [&](int code) {
        probe.code = code;
        std::string msg = c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(code);
        if (isCorruption(code)) return damaged(oneLine(msg));
        return unreadable(probe, oneLine(msg));
    };
    if (rc != SQLITE_OK) return sqliteFailure(rc);
    db = c.db;
    sqlite3_extended_result_codes(c.db, 1);
    // A read-only connection cannot checkpoint anyway; this makes sure closing it never tries.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(c.db, 1000);

    // All reads below run in one read transaction, so they see one consistent state.
    if ((rc = sqlite3_exec(c.db, "BEGIN", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return sqliteFailure(rc);

    {
        // The full check, not quick_check: only this one finds rows out of key order, which
        // make a Save write a second copy of a key that the next open may not read back. A
        // store is a few pages, so it costs little.
        Statement q;
        if ((rc = sqlite3_prepare_v2(c.db, "PRAGMA integrity_check(1)", -1, &q.stmt, nullptr)) !=
            SQLITE_OK)
            return sqliteFailure(rc);
        rc = sqlite3_step(q.stmt);
        if (rc != SQLITE_ROW) return sqliteFailure(rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 0));
        std::string result = text ? text : "";
        if (result != "ok") return damaged(oneLine(result));
    }

    std::int64_t applicationId = 0;
    {
        Statement q;
        if ((rc = sqlite3_prepare_v2(c.db, "PRAGMA application_id", -1, &q.stmt, nullptr)) !=
            SQLITE_OK)
            return sqliteFailure(rc);
        rc = sqlite3_step(q.stmt);
        if (rc != SQLITE_ROW) return sqliteFailure(rc);
        applicationId = sqlite3_column_int64(q.stmt, 0);
    }
    std::int64_t userVersion = 0;
    {
        Statement q;
        if ((rc = sqlite3_prepare_v2(c.db, "PRAGMA user_version", -1, &q.stmt, nullptr)) !=
            SQLITE_OK)
            return sqliteFailure(rc);
        rc = sqlite3_step(q.stmt);
        if (rc != SQLITE_ROW) return sqliteFailure(rc);
        userVersion = sqlite3_column_int64(q.stmt, 0);
    }

    std::string tables;
    int tableCount = 0;
    {
        Statement q;
        rc = sqlite3_prepare_v2(c.db,
                                "SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                                -1, &q.stmt, nullptr);
        if (rc != SQLITE_OK) return sqliteFailure(rc);
        while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW) {
            if (++tableCount <= 3) {
                const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 0));
                tables += (tableCount > 1 ? ", " : "") + oneLine(name ? name : "", 40);
            }
        }
        if (rc != SQLITE_DONE) return sqliteFailure(rc);
        if (tableCount > 3) tables += ", ...";
    }

    if (applicationId != kApplicationId) {
        if (applicationId == 0 && tableCount == 0) return probe;  // an empty database: Fresh
        // Our table under a mark that is not ours (a header damaged or rewritten): its rows are
        // the player's, carried into a new store.
        if (Table rows; loadTable(c.db, rows) == SQLITE_OK && !rows.empty()) {
            probe.status = Probe::Status::Salvage;
            probe.reason = "not marked as a store of this game (application id " +
                           std::to_string(applicationId) + ") but holds its prefs table";
            probe.table = std::move(rows);
            return probe;
        }
        if (tableCount == 0)
            return notAStore(probe, "an SQLite database of another program (application id " +
                                        std::to_string(applicationId) + ")");
        return notAStore(probe, "an SQLite database of another program (tables: " + tables + ")");
    }

    if (userVersion > kSchemaVersion) {
        // Written by a newer version of the game: its values are read if this version can read
        // them, and the file is never written.
        probe.status = Probe::Status::Newer;
        probe.reason = "written by a newer version of the game (store format " +
                       std::to_string(userVersion) + "; this version knows up to " +
                       std::to_string(kSchemaVersion) + ")";
        if (loadTable(c.db, probe.table, &probe.leftOut) != SQLITE_OK) probe.table.clear();
        return probe;
    }

    rc = loadTable(c.db, probe.table, &probe.leftOut);
    if (rc != SQLITE_OK) {
        if ((rc & 0xff) == SQLITE_ERROR)  // no prefs table, or not the columns we need
            return notAStore(probe, "a store file without a usable prefs table (tables: " +
                                        (tables.empty() ? std::string("none") : tables) + ")");
        return sqliteFailure(rc);
    }
    sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr);
    probe.status = Probe::Status::Ours;
    return probe;
}

namespace {

std::int64_t sizeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

// The whole file, when it is a size a store can be (a store is a few pages).
constexpr std::int64_t kLargestRepairedFile = 64 << 20;
bool readWhole(const std::string& path, std::string& bytes) {
    if (sizeOf(path) > kLargestRepairedFile) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bytes.clear();
    char buf[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) bytes.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return n == 0;
}

// A probe of a damaged file that read rows (from the file or a repaired copy): a Salvage
// under `reason`; otherwise the file is not a store, for the same reason.
Probe salvageOr(Probe read, std::string reason) {
    if ((read.status == Probe::Status::Ours || read.status == Probe::Status::Salvage) &&
        !read.table.empty()) {
        read.status = Probe::Status::Salvage;
        read.reason = std::move(reason);
        return read;
    }
    return notAStore(read, std::move(reason));
}

bool sameEntry(const Entry& a, const Entry& b) {
    return a.kind == b.kind && a.i == b.i && a.s == b.s && std::memcmp(&a.f, &b.f, sizeof a.f) == 0;
}

// A file whose last page is cut short: read twice, the missing bytes made zeros and then
// 0xff, and only the values that read the same both times are carried (a value that lay in the
// missing bytes would otherwise come back silently changed).
Probe salvageCutShort(const std::string& path, const std::string& walPath, std::string reason,
                      std::int64_t page) {
    std::string bytes;
    if (!readWhole(path, bytes)) return salvageOr(probeDatabase(path, false), std::move(reason));
    const auto whole =
        static_cast<std::size_t>((static_cast<std::int64_t>(bytes.size()) / page + 1) * page);
    std::string zeros = bytes, ones = bytes;
    zeros.resize(whole, '\0');
    ones.resize(whole, '\xff');
    Probe read = probeRepairedCopy(zeros, walPath);
    const Probe check = probeRepairedCopy(ones, walPath);
    std::vector<std::string> lost;
    for (auto it = read.table.begin(); it != read.table.end();) {
        auto other = check.table.find(std::string_view(it->first));
        if (other != check.table.end() && sameEntry(it->second, other->second)) {
            ++it;
            continue;
        }
        lost.push_back(it->first);
        it = read.table.erase(it);
    }
    if (!lost.empty()) {
        std::sort(lost.begin(), lost.end());
        reason += " (" + std::to_string(lost.size()) +
                  (lost.size() == 1 ? " value lay" : " values lay") + " in the missing bytes and " +
                  (lost.size() == 1 ? "is" : "are") + " left out, the first \"" +
                  oneLine(lost.front(), 40) + "\")";
    }
    return salvageOr(std::move(read), std::move(reason));
}

bool cannotShareOrWrite(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ||
           primary == SQLITE_FULL;
}

}  // namespace

Probe probeFile(const std::string& path) {
    Probe probe;

    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return probe;  // Fresh
        return unreadable(probe, std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) return unreadable(probe, "not a regular file");
    const std::string walPath = path + "-wal";
    const bool hasWal = sizeOf(walPath) > 0;
    std::string writeBlocked;  // why a readable store can never be written, if it cannot
    if (st.st_size == 0) {
        if (!hasWal) return probe;  // Fresh
        // A store whose first Saves never left its WAL (killed before any checkpoint). SQLite
        // would take the empty file for a new database and drop the WAL: it is read from a copy
        // whose file holds the WAL's own first page.
        const std::string firstPage = firstPageFromWal(walPath);
        const std::string reason = "empty, beside a -wal file that holds its saves";
        if (firstPage.empty()) return notAStore(probe, reason + " (none of them readable)");
        return salvageOr(probeRepairedCopy(firstPage, walPath), reason);
    }

    // The header, read with plain read-only I/O before SQLite sees the file.
    unsigned char header[100];
    {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return unreadable(probe, std::strerror(errno));
        std::size_t got = 0;
        int readError = 0;
        while (got < sizeof header) {
            ssize_t n = ::read(fd, header + got, sizeof header - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) readError = errno;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (readError != 0) return unreadable(probe, std::strerror(readError));
        if (got < sizeof header)
            return notAStore(probe,
                             "not an SQLite database (only " + std::to_string(got) + " bytes)");
        if (std::memcmp(header, "SQLite format 3", 16) != 0)
            return notAStore(probe, "not an SQLite database");
        const unsigned pageSize = header[16] << 8 | header[17];
        const std::int64_t page = pageSize == 1 ? 65536 : pageSize;
        if (page < 512 || (page & (page - 1)) != 0)
            return notAStore(probe,
                             "damaged SQLite header (page size " + std::to_string(pageSize) + ")");
        // SQLite reads a last page that is cut short as if the missing bytes were zeros, so a
        // value in it may have changed: a file of partial pages is damaged, and what it still
        // gives is carried into a new store.
        if (st.st_size % page != 0)
            return salvageCutShort(path, hasWal ? walPath : "",
                                   "damaged: " + std::to_string(st.st_size) +
                                       " bytes is not a whole number of " + std::to_string(page) +
                                       "-byte pages",
                                   page);
        // A schema format SQLite does not know makes it refuse every statement, for good: read
        // from a copy whose header names the format our stores are written in.
        const std::uint32_t schemaFormat = static_cast<std::uint32_t>(header[44]) << 24 |
                                           static_cast<std::uint32_t>(header[45]) << 16 |
                                           static_cast<std::uint32_t>(header[46]) << 8 |
                                           static_cast<std::uint32_t>(header[47]);
        if (schemaFormat > 4) {
            const std::string reason =
                "damaged: its header names schema format " + std::to_string(schemaFormat);
            std::string bytes;
            if (!readWhole(path, bytes)) return notAStore(probe, reason);
            bytes[44] = bytes[45] = bytes[46] = 0;
            bytes[47] = 4;
            return salvageOr(probeRepairedCopy(bytes, hasWal ? walPath : ""), reason);
        }
        // A write version above 2 makes SQLite open the file read-only for good: every Save
        // would fail. (A read version above 2 makes it unreadable, which SQLite reports.)
        if (header[18] != 1 && header[18] != 2) {
            writeBlocked = "damaged: its header does not allow writing (write version " +
                           std::to_string(header[18]) + ")";
        }
    }

    Probe result = probeDatabase(path, false);
    // Reading a WAL-mode file needs its -shm file, which SQLite cannot make in a folder we may
    // not write or on a disk without room. Without a WAL the database file alone is the whole
    // state, and SQLite reads it as immutable (no -shm, no locks); with one, a copy of both is
    // read elsewhere.
    if (result.status == Probe::Status::Unreadable && cannotShareOrWrite(result.code)) {
        Probe retry;
        std::string bytes;
        if (!hasWal)
            retry = probeDatabase(path, true);
        else if (readWhole(path, bytes))
            retry = probeRepairedCopy(bytes, walPath);
        else
            retry.status = Probe::Status::Unreadable;
        if (retry.status != Probe::Status::Unreadable && retry.status != Probe::Status::Fresh)
            result = std::move(retry);
    }
    if (!writeBlocked.empty() && result.status == Probe::Status::Ours) {
        result.status = Probe::Status::Salvage;
        result.reason = writeBlocked;
    }
    return result;
}

std::string moveAside(const std::string& path, std::string& error) {
    for (int n = 1; n < 1000000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        bool taken = exists(target);
        for (const char* suffix : kCompanions)
            taken = taken || exists(target + suffix);
        if (taken) continue;
        if (renameNoReplace(path, target) != 0) {
            if (errno == EEXIST) continue;  // taken in the meantime
            error = std::string("could not move it aside: ") + std::strerror(errno);
            return {};
        }
        for (const char* suffix : kCompanions) {
            if (!exists(path + suffix)) continue;
            if (renameNoReplace(path + suffix, target + suffix) != 0) {
                error = "moved it to " + target + " but could not move its " + suffix + " file (" +
                        std::strerror(errno) + ")";
                return {};
            }
        }
        return target;
    }
    error = "could not move it aside: no free name";
    return {};
}

}  // namespace pounce::prefs_detail
