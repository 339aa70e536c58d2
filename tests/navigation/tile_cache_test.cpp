// Kept navigation tiles: served only for the geometry they were built from, from memory, from a
// build started ahead of time or from disk, and rebuilt when a kept file does not check out.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "navigation/core/nav_mesh.h"
#include "navigation/core/tile_cache.h"

namespace pounce::nav {
namespace {

namespace fs = std::filesystem;

// The floor is 24 by 24 around the origin, and the box sizes are half extents: yard(3.0f) puts a
// wall at x 2 to 4, z -6 to 6, standing on the floor and 2 high. Two calls with the same wallX
// give equal but separate inputs, so a match in the cache rests on content.
BuildInput yard(float wallX) {
    BuildInput in;
    in.floors.push_back({glm::vec3(0.0f), glm::vec2(24.0f)});
    in.boxes.push_back({{wallX, 1.0f, 0}, {1, 1, 6}});
    return in;
}

struct TempFolder {
    // The process id keeps test runs going on side by side out of each other's folder. Within one
    // process the path is the same each time, so two TempFolders must not be alive together: the
    // second would empty the first.
    fs::path path = fs::temp_directory_path() / ("tile_cache_test_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same id may have left. The folder is not made here; the
    // cache has to do that before it writes.
    TempFolder() { fs::remove_all(path); }
    ~TempFolder() { fs::remove_all(path); }
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        // A folder that does not exist counts as empty, since directory_iterator would throw on
        // it.
        if (fs::exists(path))
            for (const auto& e : fs::directory_iterator(path))
                out.push_back(e.path());
        return out;
    }
};

TEST(TileCache, TheKeyTellsEveryBitOfInputAndSettingsApart) {
    const BuildSettings s;
    BuildSettings wider = s;
    // nextafter gives the neighbouring float, the smallest change the field can hold, so a key
    // that rounded or printed its values would miss it.
    wider.agentRadius = std::nextafter(s.agentRadius, 1.0f);
    BuildInput moved = yard(3.0f);
    moved.boxes[0].center.y = std::nextafter(1.0f, 2.0f);
    EXPECT_EQ(tileKey(yard(3.0f), s), tileKey(yard(3.0f), s));
    EXPECT_NE(tileKey(yard(3.0f), s), tileKey(yard(3.0f), wider));
    EXPECT_NE(tileKey(yard(3.0f), s), tileKey(moved, s));
    // The second box covers the same space as the first and would change nothing in the mesh, yet
    // the key must still differ: it follows the input as given, not the shape it adds up to.
    BuildInput twice = yard(3.0f);
    twice.boxes.push_back(twice.boxes.back());
    EXPECT_NE(tileKey(yard(3.0f), s), tileKey(twice, s));
}

TEST(TileCache, ServesTheTileABuildWouldMakeAndSaysFromWhere) {
    TempFolder folder;
    const BuildSettings s;
    std::string error;
    // Built without any cache, as the reference that each answer served below for this wall is
    // compared with, byte for byte.
    const auto fresh = buildTileBytes(yard(3.0f), s, error);
    ASSERT_NE(fresh, nullptr) << error;
    {
        TileCache cache(folder.path);
        cache.prepare(yard(3.0f), s);
        auto tile = cache.take(yard(3.0f), s, error);
        ASSERT_NE(tile, nullptr);
        // From the worker, or from the file it wrote if it is not done yet.
        EXPECT_NE(cache.lastSource(), TileCache::Source::Built);
        EXPECT_EQ(*tile, *fresh);
        EXPECT_EQ(*cache.take(yard(3.0f), s, error), *fresh);
        EXPECT_EQ(cache.lastSource(), TileCache::Source::Memory);
        // Other geometry is not served the kept tile.
        auto other = cache.take(yard(-3.0f), s, error);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(cache.lastSource(), TileCache::Source::Built);
        EXPECT_NE(*other, *fresh);
    }
    // One file for each of the two walls: keeping the second tile did not overwrite the first.
    ASSERT_EQ(folder.files().size(), 2u);
    // A new cache on the same folder starts with nothing in memory, so the first take has to go to
    // the file.
    TileCache next(folder.path);
    EXPECT_EQ(*next.take(yard(3.0f), s, error), *fresh);
    EXPECT_EQ(next.lastSource(), TileCache::Source::Disk);
    // A kept tile is read when it is asked for ahead, with no worker to wait for.
    TileCache ahead(folder.path);
    ahead.prepare(yard(3.0f), s);
    EXPECT_EQ(*ahead.take(yard(3.0f), s, error), *fresh);
    EXPECT_EQ(ahead.lastSource(), TileCache::Source::Memory);
    // A mesh made from a kept tile finds the same way round the wall.
    auto mesh = NavMesh::fromTile(*next.take(yard(3.0f), s, error), s);
    ASSERT_NE(mesh, nullptr);
    std::vector<glm::vec3> corners;
    // The straight line from (0, -8) to (8, 0) in x and z enters the wall at its corner (2, -6)
    // and would leave it at (4, -4), so the path needs at least one bend between its two ends.
    ASSERT_TRUE(mesh->findPath({0, 0, -8}, {8, 0, 0}, corners));
    EXPECT_GT(corners.size(), 2u);
}

TEST(TileCache, AKeptFileThatDoesNotCheckOutIsRebuiltAndReplaced) {
    const BuildSettings s;
    std::string error;
    const auto fresh = buildTileBytes(yard(3.0f), s, error);
    ASSERT_NE(fresh, nullptr);
    struct Damage {
        const char* what;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*apply)(const fs::path&);
    };
    const Damage damages[] = {
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"a byte flipped",
         [](const fs::path& f) {
             // Opened for reading as well as writing, because out alone would cut the file to
             // nothing before the byte is put.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // Writes over the twentieth byte from the end, so the file must hold at least 20. Its
             // length stays the same, which leaves the contents as the only sign of damage.
             io.seekp(static_cast<std::streamoff>(fs::file_size(f) - 20));
             io.put('\x5a');
         }},
        {"emptied", [](const fs::path& f) { fs::resize_file(f, 0); }},
        {"grown", [](const fs::path& f) { std::ofstream(f, std::ios::app) << "more"; }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        TempFolder folder;
        // The temporary cache is gone at the end of this statement; what stays behind is the file
        // it wrote.
        TileCache(folder.path).take(yard(3.0f), s, error);
        ASSERT_EQ(folder.files().size(), 1u);
        d.apply(folder.files().front());
        // It must be a new cache: the one that built the tile could answer from memory and not
        // look at the damaged file.
        TileCache cache(folder.path);
        auto tile = cache.take(yard(3.0f), s, error);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(cache.lastSource(), TileCache::Source::Built);
        EXPECT_EQ(*tile, *fresh);
        EXPECT_EQ(*TileCache(folder.path).take(yard(3.0f), s, error), *fresh);
    }
}

TEST(TileCache, NothingToWalkOnIsReportedWhetherPreparedOrNot) {
    BuildInput none;
    none.boxes.push_back({{0, 1, 0}, {1, 1, 1}});
    // The bounds run from 10 to 11 on each axis while the box ends at 1 in x and z and at 2 in y,
    // so no geometry lies inside them.
    none.boundsMin = glm::vec3(10.0f);
    none.boundsMax = glm::vec3(11.0f);
    for (bool prepared : {false, true}) {
        // Each pass gets its own cache, without a folder, so the prepared pass cannot lean on what
        // the first one found. There the build may fail ahead of time, and take must still hand
        // the reason to its caller.
        TileCache cache;
        if (prepared) cache.prepare(none, BuildSettings{});
        std::string error;
        EXPECT_EQ(cache.take(none, BuildSettings{}, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace pounce::nav
