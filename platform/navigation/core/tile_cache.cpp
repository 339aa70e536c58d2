/*
 * Keeps navigation tiles so that the same input is not built twice. A lookup goes by tileKey, the
 * bytes of the settings and geometry, and tries the tiles in memory, then a job under way for that
 * key, then a file on disk, and builds on the spot last. prepare starts a build ahead of time on a
 * worker thread and take fetches the result, waiting if it must. Workers touch only their own
 * copies and the tile file; entries_ and jobs_ are used here without a lock, so prepare and take
 * must not run at the same time on one cache.
 */
#include "navigation/core/tile_cache.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>
#include <system_error>

#include <DetourNavMesh.h>
#include <fmt/format.h>

#include "navigation/core/recast_build.h"

namespace pounce::nav {

namespace {

// A fifth tile pushes out the one remembered longest ago.
constexpr std::size_t kMemoryEntries = 4;
// Eight characters with no terminating zero, so sizeof is exactly the number of bytes written and
// compared.
constexpr char kFileMagic[8] = {'P', 'N', 'A', 'V', 'T', 'I', 'L', '1'};

// Appends the value's bytes as they lie in memory, so T must hold no pointers and no padding:
// either could make equal inputs give different keys.
template <class T>
void put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void putVec(std::string& out, glm::vec3 v) {
    put(out, v.x);
    put(out, v.y);
    put(out, v.z);
}

// 64-bit FNV-1a. Two inputs can share a hash, so it only names files and detects damage; whether a
// tile fits is decided by comparing whole keys.
std::uint64_t fnv1a(const void* data, std::size_t n) {
    std::uint64_t h = 14695981039346656037ull;
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

// Whatever buildTile reads from its input must go in here, or a changed level would get an old
// tile. Values are compared by their bits and lists in their order: the same boxes in another
// order are another key. Each count precedes its list, so floors cannot pass for boxes.
std::string tileKey(const BuildInput& in, const BuildSettings& s) {
    std::string k;
    // A box takes ten floats, 40 bytes, and a floor five, 20 bytes; the string still grows if this
    // falls short.
    k.reserve(64 + in.boxes.size() * 40 + in.floors.size() * 20);
    // The tile format and the builder's own version: a tile of another build is another key.
    put(k, static_cast<int>(DT_NAVMESH_VERSION));
    // Raise this when the builder makes a different tile of the same input: files stored under the
    // old number then no longer match.
    put(k, 1);
    for (float f : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize,
                    s.cellHeight, s.minRegionArea, s.mergeRegionArea, s.maxEdgeLength,
                    s.maxEdgeError, s.detailSampleDistance, s.detailSampleMaxError})
        put(k, f);
    put(k, s.vertsPerPoly);
    putVec(k, in.boundsMin);
    putVec(k, in.boundsMax);
    put(k, in.floors.size());
    for (const Floor& f : in.floors) {
        putVec(k, f.center);
        put(k, f.size.x);
        put(k, f.size.y);
    }
    put(k, in.boxes.size());
    for (const SolidBox& b : in.boxes) {
        putVec(k, b.center);
        putVec(k, b.halfExtents);
        for (int i = 0; i < 4; ++i)
            put(k, b.rotation[i]);
    }
    return k;
}

std::shared_ptr<const TileBytes> buildTileBytes(const BuildInput& input,
                                                const BuildSettings& settings, std::string& error) {
    // Declared outside the try so that the handler can still free Detour's memory when copying it
    // into the vector throws.
    TileData tile;
    try {
        if (!buildTile(input, settings, tile, error)) return nullptr;
        auto bytes = std::make_shared<TileBytes>(tile.data, tile.data + tile.size);
        dtFree(tile.data);
        return bytes;
    } catch (const std::bad_alloc&) {
        dtFree(tile.data);
        // The text must begin with kOutOfMemory, by which a caller can tell this failure from a
        // level with nothing to walk on.
        error = std::string(kOutOfMemory) + " for the navigation mesh";
        return nullptr;
    }
}

// Expects magic, key size, key, tile size, tile and checksum, and nothing after them. Any mismatch
// counts as no file, and `out` changes only on success.
bool readTileFile(const std::filesystem::path& file, const std::string& key, TileBytes& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    char magic[sizeof kFileMagic];
    std::uint64_t keySize = 0;
    // The stored key size must equal the wanted one before anything is allocated, so a damaged
    // number cannot ask for a huge string.
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, kFileMagic, sizeof magic) != 0 ||
        !in.read(reinterpret_cast<char*>(&keySize), sizeof keySize) || keySize != key.size())
        return false;
    std::string storedKey(key.size(), '\0');
    if (!in.read(storedKey.data(), static_cast<std::streamsize>(storedKey.size())) ||
        storedKey != key)
        return false;
    std::uint64_t size = 0;
    std::uint64_t sum = 0;
    // 268,435,456 bytes, checked before the vector is allocated.
    constexpr std::uint64_t kMaxTile = 256u << 20;
    if (!in.read(reinterpret_cast<char*>(&size), sizeof size) || size == 0 || size > kMaxTile)
        return false;
    TileBytes data(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size)) ||
        !in.read(reinterpret_cast<char*>(&sum), sizeof sum) ||
        sum != fnv1a(data.data(), data.size()) || in.peek() != std::char_traits<char>::eof())
        return false;
    out = std::move(data);
    return true;
}

// Failures are not reported: without the file, the tile is simply built again another time.
void writeTileFile(const std::filesystem::path& file, const std::string& key,
                   const TileBytes& tile) {
    static std::atomic<unsigned> serial{0};
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Process id and serial keep two processes or two threads that write the same tile out of each
    // other's temporary file. It lies beside the target, so the rename stays within one folder.
    const auto temp = std::filesystem::path(
        fmt::format("{}.{}.{}.tmp", file.string(), ::getpid(), serial.fetch_add(1)));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::uint64_t keySize = key.size();
        const std::uint64_t size = tile.size();
        const std::uint64_t sum = fnv1a(tile.data(), tile.size());
        out.write(kFileMagic, sizeof kFileMagic);
        out.write(reinterpret_cast<const char*>(&keySize), sizeof keySize);
        out.write(key.data(), static_cast<std::streamsize>(key.size()));
        out.write(reinterpret_cast<const char*>(&size), sizeof size);
        out.write(reinterpret_cast<const char*>(tile.data()), static_cast<std::streamsize>(size));
        out.write(reinterpret_cast<const char*>(&sum), sizeof sum);
        // A failed open or write leaves the stream in a failed state, so this one test covers all
        // the writes above.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    // Readers see the old file or the new one, never half of one.
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

TileCache::TileCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

TileCache::~TileCache() {
    // A future without a result may not be waited on, hence the valid() test.
    for (Job& j : jobs_)
        if (j.result.valid()) j.result.wait();
}

// An empty path means nothing is kept on disk. Keys with the same hash share a file and overwrite
// each other; readTileFile then refuses the one that does not match.
std::filesystem::path TileCache::fileFor(const std::string& key) const {
    if (folder_.empty()) return {};
    return folder_ / fmt::format("{:016x}.navtile", fnv1a(key.data(), key.size()));
}

std::shared_ptr<const TileBytes> TileCache::fromMemory(const std::string& key) const {
    for (const Entry& e : entries_)
        if (e.key == key) return e.tile;
    return nullptr;
}

// Dropping the same key first means that storing it again with four tiles held pushes out no other
// tile.
void TileCache::remember(std::string key, std::shared_ptr<const TileBytes> tile) {
    std::erase_if(entries_, [&](const Entry& e) { return e.key == key; });
    if (entries_.size() >= kMemoryEntries) entries_.erase(entries_.begin());
    entries_.push_back({std::move(key), std::move(tile)});
}

// Collects finished jobs without waiting. A failed build is dropped along with its error, so the
// next request for that key starts afresh.
void TileCache::harvest() {
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        Built b = it->result.get();
        if (b.tile) remember(it->key, std::move(b.tile));
        it = jobs_.erase(it);
    }
}

void TileCache::prepare(const BuildInput& input, const BuildSettings& settings) {
    // Comes first, so that a job just finished is found in memory below.
    harvest();
    std::string key = tileKey(input, settings);
    if (fromMemory(key)) return;
    for (const Job& j : jobs_)
        if (j.key == key) return;
    const std::filesystem::path file = fileFor(key);
    // A tile kept on disk is read at once: a worker thread would only read the same file.
    if (!file.empty()) {
        auto read = std::make_shared<TileBytes>();
        if (readTileFile(file, key, *read)) {
            remember(std::move(key), std::move(read));
            return;
        }
    }
    Job job;
    job.key = key;
    // Everything is captured by value: the worker may outlive the caller's input and this call.
    auto work = [input, settings, key, file]() -> Built {
        Built b;
        try {
            b.tile = buildTileBytes(input, settings, b.error);
            if (b.tile && !file.empty()) writeTileFile(file, key, *b.tile);
        } catch (const std::exception& e) {
            b.tile = nullptr;
            b.error = std::string("the navigation mesh could not be built: ") + e.what();
        }
        return b;
    };
    try {
        job.result = std::async(std::launch::async, std::move(work));
    } catch (const std::exception&) {
        return;  // no thread to spare: the mesh is built when it is needed
    }
    jobs_.push_back(std::move(job));
}

// Sets `error` only when it returns null. lastSource_ tells which of the four ways was taken, even
// if the build failed.
std::shared_ptr<const TileBytes> TileCache::take(const BuildInput& input,
                                                 const BuildSettings& settings,
                                                 std::string& error) {
    std::string key = tileKey(input, settings);
    if (auto tile = fromMemory(key)) {
        lastSource_ = Source::Memory;
        return tile;
    }
    const std::filesystem::path file = fileFor(key);
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
        if (it->key != key) continue;
        // A worker that has not come round to it yet (a busy machine) is not waited for when the
        // tile is on disk; it finishes on its own and is forgotten.
        if (it->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
            !file.empty()) {
            auto read = std::make_shared<TileBytes>();
            if (readTileFile(file, key, *read)) {
                lastSource_ = Source::Disk;
                remember(key, read);
                return read;
            }
        }
        // Blocks until the worker is done. A future gives its result once, so the job is erased
        // whether or not the build succeeded.
        Built b = it->result.get();
        jobs_.erase(it);
        lastSource_ = Source::Prepared;
        if (!b.tile) {
            error = b.error;
            return nullptr;
        }
        remember(key, b.tile);
        return b.tile;
    }
    if (!file.empty()) {
        auto read = std::make_shared<TileBytes>();
        if (readTileFile(file, key, *read)) {
            lastSource_ = Source::Disk;
            remember(std::move(key), read);
            return read;
        }
    }
    lastSource_ = Source::Built;
    auto tile = buildTileBytes(input, settings, error);
    if (!tile) return nullptr;
    // Must precede the next line, which moves the key away.
    if (!file.empty()) writeTileFile(file, key, *tile);
    remember(std::move(key), tile);
    return tile;
}

}  // namespace pounce::nav
