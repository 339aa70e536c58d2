// Getting back what a damaged store still holds: its rows read past the pages that fail, and
// stores whose own file SQLite will not read as it is (an empty file beside a WAL of saves, a
// header naming a schema format SQLite does not know) read from a repaired copy in a private
// temporary folder. The damaged files themselves are never changed.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/prefs_internal.h"

namespace pounce::prefs_detail {
namespace {

namespace fs = std::filesystem;

std::uint32_t bigEndian32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// Reads rows in key order from `from` on (all rows for ""), until the end (true) or the first
// error (false); `last` is the last key read.
bool scanForward(sqlite3* db, const std::string& from, Table& table, std::string& last,
                 bool& readAny) {
    sqlite3_stmt* q = nullptr;
    readAny = false;
    int rc = sqlite3_prepare_v2(
        db, "SELECT key, kind, value FROM prefs WHERE key >= ?1 ORDER BY key", -1, &q, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(q, 1, from.data(), static_cast<int>(from.size()), SQLITE_TRANSIENT);
        while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
            readAny = true;
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
            if (k) last.assign(k, static_cast<std::size_t>(sqlite3_column_bytes(q, 0)));
            readRow(q, table, nullptr);
        }
    }
    sqlite3_finalize(q);
    return rc == SQLITE_DONE;
}

// The keys after `key` to start again from once a page fails: `key` with its last byte one
// higher, then each shorter prefix so (key1005 -> key1006, key101, key11, key2, kez, l), which
// steps over a damaged page in as few tries as the keys' length.
std::vector<std::string> keysPast(const std::string& key) {
    std::vector<std::string> out;
    for (std::size_t n = key.size(); n > 0; --n) {
        auto last = static_cast<unsigned char>(key[n - 1]);
        if (last == 0xff) continue;
        std::string next = key.substr(0, n - 1);
        next += static_cast<char>(last + 1);
        out.push_back(std::move(next));
    }
    return out;
}

// A private folder under the system's temporary folder, removed with everything in it.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "pounce-prefs-XXXXXX").string();
        if (!ec && ::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

bool writeWhole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    return out.good();
}

}  // namespace

std::size_t salvageRows(sqlite3* db, Table& table) {
    // In key order, stepping over every page that fails; a bounded number of tries, so that a
    // file damaged everywhere costs little.
    constexpr int kTries = 2000;
    std::string from;                  // where the current scan starts ("": the first key)
    std::vector<std::string> pending;  // jumps still to try, nearest first
    for (int tries = 0; tries < kTries; ++tries) {
        std::string last;
        bool readAny = false;
        if (scanForward(db, from, table, last, readAny)) break;  // the end: read past every error
        // Read rows, then failed: jump past the last of them. Failed at once: the jump landed on
        // the damaged page again, so the next, longer one.
        if (readAny) pending = keysPast(last);
        if (pending.empty()) break;
        from = pending.front();
        pending.erase(pending.begin());
    }
    // From the other end too, for a first page that fails.
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs ORDER BY key DESC", -1, &q,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(q) == SQLITE_ROW)
            readRow(q, table, nullptr);
    }
    sqlite3_finalize(q);
    return table.size();
}

std::string firstPageFromWal(const std::string& walPath) {
    int fd = ::open(walPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string page;
    unsigned char header[32];
    if (::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header)) {
        const std::uint32_t magic = bigEndian32(header);
        const std::uint32_t pageSize = bigEndian32(header + 8);
        const bool valid = (magic == 0x377f0682 || magic == 0x377f0683) && pageSize >= 512 &&
                           pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
        // Frames of this generation of the WAL carry its salts; older frames past a restart
        // do not, and SQLite ignores them.
        for (off_t at = sizeof header; valid;) {
            unsigned char frame[24];
            if (::pread(fd, frame, sizeof frame, at) != static_cast<ssize_t>(sizeof frame)) break;
            if (std::memcmp(frame + 8, header + 16, 8) != 0) break;
            if (bigEndian32(frame) == 1) {
                std::string bytes(pageSize, '\0');
                if (::pread(fd, bytes.data(), pageSize, at + 24) != static_cast<ssize_t>(pageSize))
                    break;
                page = std::move(bytes);
            }
            at += 24 + static_cast<off_t>(pageSize);
        }
    }
    ::close(fd);
    return page;
}

Probe probeRepairedCopy(const std::string& mainBytes, const std::string& walPath) {
    Probe probe;
    probe.status = Probe::Status::Unreadable;
    probe.reason = "no temporary folder to read a repaired copy in";
    ScratchFolder scratch;
    if (scratch.path.empty()) return probe;
    const std::string copy = scratch.path + "/copy.db";
    std::error_code ec;
    if (!writeWhole(copy, mainBytes) ||
        (!walPath.empty() && !fs::copy_file(walPath, copy + "-wal", ec))) {
        probe.reason = "could not write a repaired copy";
        return probe;
    }
    return probeDatabase(copy, false);
}

}  // namespace pounce::prefs_detail
