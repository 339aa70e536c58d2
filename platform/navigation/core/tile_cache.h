#pragma once
// Built navigation tiles kept by what they were built from. The key is the build input and
// settings to the bit, so a tile found under it is the tile a build would make now: the cache
// changes how long a level takes to come up, never what its agents do.
//
// Tiles live in memory for the run, and optionally in a folder on disk across runs (one file a
// key, written to a temporary name and renamed, checked by length and checksum when read; a
// file that does not check out is rebuilt and replaced). Building can be started on a worker
// thread ahead of the moment the tile is needed; taking it then waits for that build.
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "navigation/core/nav_types.h"

namespace pounce::nav {

using TileBytes = std::vector<unsigned char>;

// The bytes a tile is kept under.
std::string tileKey(const BuildInput& input, const BuildSettings& settings);

// Builds a tile now; null with the reason in `error` when there is nothing to walk on.
std::shared_ptr<const TileBytes> buildTileBytes(const BuildInput& input,
                                                const BuildSettings& settings, std::string& error);

class TileCache {
  public:
    // No folder: memory only.
    explicit TileCache(std::filesystem::path folder = {});
    ~TileCache();
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    // Reads the tile for this input from disk, or starts building it on a worker thread, unless
    // it is already at hand or under way.
    void prepare(const BuildInput& input, const BuildSettings& settings);
    // The tile for this input: from memory, from a build under way, from disk, or built now.
    std::shared_ptr<const TileBytes> take(const BuildInput& input, const BuildSettings& settings,
                                          std::string& error);

    // How the last take was served (for tests and benchmarks).
    enum class Source { None, Memory, Prepared, Disk, Built };
    Source lastSource() const { return lastSource_; }

  private:
    struct Entry {
        std::string key;
        std::shared_ptr<const TileBytes> tile;
    };
    struct Built {
        std::shared_ptr<const TileBytes> tile;
        std::string error;
    };
    struct Job {
        std::string key;
        std::future<Built> result;
    };
    // Keeps what finished workers built.
    void harvest();
    void remember(std::string key, std::shared_ptr<const TileBytes> tile);
    std::shared_ptr<const TileBytes> fromMemory(const std::string& key) const;
    std::filesystem::path fileFor(const std::string& key) const;

    std::filesystem::path folder_;
    std::vector<Entry> entries_;  // most recent last
    std::vector<Job> jobs_;
    Source lastSource_ = Source::None;
};

// Reads and writes a tile file; false when it is missing, damaged or for another key.
bool readTileFile(const std::filesystem::path& file, const std::string& key, TileBytes& out);
void writeTileFile(const std::filesystem::path& file, const std::string& key,
                   const TileBytes& tile);

}  // namespace pounce::nav
