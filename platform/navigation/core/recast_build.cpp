/*
 * Builds the data of one Detour tile from boxes and floors by way of Recast. The input becomes
 * triangles, layOut() fixes the grid, and buildTile() rasterises the triangles into a height
 * field, fills the boxes solid, filters out what an agent cannot stand on, and carries the rest
 * through regions, contours and polygons to the bytes Detour loads. Each stage reads what the one
 * before it wrote, so their order is fixed. checkBuildSize() runs just the first two steps, so it
 * judges the same grid that a build would allocate.
 */
#include "navigation/core/recast_build.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

namespace pounce::nav {

namespace {

// Flat arrays in the form Recast takes: three floats a vertex, three vertex indices a triangle.
struct Triangles {
    std::vector<float> verts;
    std::vector<int> tris;

    int vertex(glm::vec3 v) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
        // The index of the vertex just added: after the first one there are 3 floats, and 3 / 3 -
        // 1 is 0.
        return static_cast<int>(verts.size() / 3 - 1);
    }
    // Splits along the diagonal from a to c; both halves keep the winding of a, b, c, d, and with
    // it the side they face.
    void quad(int a, int b, int c, int d) { tris.insert(tris.end(), {a, b, c, a, c, d}); }
    int count() const { return static_cast<int>(tris.size() / 3); }
};

// Corners wound so that Recast sees outward faces counter-clockwise from above.
void addFloor(Triangles& t, const Floor& f) {
    const glm::vec3 h(f.size.x * 0.5f, 0.0f, f.size.y * 0.5f);
    const int a = t.vertex(f.center + glm::vec3(-h.x, 0, -h.z));
    const int b = t.vertex(f.center + glm::vec3(-h.x, 0, h.z));
    const int c = t.vertex(f.center + glm::vec3(h.x, 0, h.z));
    const int d = t.vertex(f.center + glm::vec3(h.x, 0, -h.z));
    t.quad(a, b, c, d);
}

void addBox(Triangles& t, const SolidBox& box) {
    int v[8];
    // The bits of i choose the side on each axis: 1 for +x, 2 for +y, 4 for +z. Corner 6 (binary
    // 110) is at -x, +y, +z. The quads below rely on this numbering.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                               (i & 4) ? 1.0f : -1.0f);
        v[i] = t.vertex(box.center + box.rotation * (corner * box.halfExtents));
    }
    t.quad(v[2], v[6], v[7], v[3]);  // top (+y)
    t.quad(v[0], v[1], v[5], v[4]);  // bottom
    t.quad(v[0], v[2], v[3], v[1]);  // -z
    t.quad(v[4], v[5], v[7], v[6]);  // +z
    t.quad(v[0], v[4], v[6], v[2]);  // -x
    t.quad(v[1], v[3], v[7], v[5]);  // +x
}

// Where a vertical line at (x, z) is inside the box; false when it misses.
bool columnThrough(const SolidBox& box, float x, float z, float& lo, float& hi) {
    const glm::quat inv = glm::inverse(box.rotation);
    // In the box's own frame the line is a + b * y, with y still the world height, since the line
    // starts at world height 0. Each axis then limits y to the stretch where the line is between
    // -h and h. For an upright box centred at height 1 with half height 1, a.y is -1 and b.y is 1,
    // which gives 0 to 2.
    const glm::vec3 a = inv * (glm::vec3(x, 0.0f, z) - box.center);
    const glm::vec3 b = inv * glm::vec3(0.0f, 1.0f, 0.0f);
    lo = -1e30f;
    hi = 1e30f;
    for (int i = 0; i < 3; ++i) {
        const float h = box.halfExtents[i];
        // The line runs along this pair of faces: it is either outside them at every height or not
        // limited by them, and dividing by b would blow up.
        if (std::abs(b[i]) < 1e-6f) {
            if (std::abs(a[i]) > h) return false;
            continue;
        }
        float y0 = (-h - a[i]) / b[i];
        float y1 = (h - a[i]) / b[i];
        // A negative b meets the upper face first, so the two heights change places.
        if (y0 > y1) std::swap(y0, y1);
        lo = std::max(lo, y0);
        hi = std::min(hi, y1);
    }
    return lo < hi;
}

// Rasterised faces leave a box hollow, with room to stand inside a tall one; filling each
// column makes it solid. The fill merges with the top face and keeps its walkable flag.
bool fillBox(rcContext& ctx, rcHeightfield& hf, const SolidBox& box, int mergeThreshold) {
    // The world-aligned bounds of the turned box pick the columns to try; columnThrough() then
    // drops those whose centre misses the box.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                               (i & 4) ? 1.0f : -1.0f);
        const glm::vec3 p = box.center + box.rotation * (corner * box.halfExtents);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Clamped to the grid because the build's bounds may cut through a box. A box wholly outside
    // leaves an empty range, and the loops do nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - hf.bmin[0]) / hf.cs)));
    const int x1 =
        std::min(hf.width - 1, static_cast<int>(std::floor((hi.x - hf.bmin[0]) / hf.cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - hf.bmin[2]) / hf.cs)));
    const int z1 =
        std::min(hf.height - 1, static_cast<int>(std::floor((hi.z - hf.bmin[2]) / hf.cs)));
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const float px = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * hf.cs;
            const float pz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * hf.cs;
            float ylo, yhi;
            if (!columnThrough(box, px, pz, ylo, yhi)) continue;
            const float s0 = std::floor((ylo - hf.bmin[1]) / hf.ch);
            const float s1 = std::ceil((yhi - hf.bmin[1]) / hf.ch);
            // Recast stores span heights in 13 bits, so 8191 is the highest. The clamp comes
            // before the cast, as a float out of range has no defined value as an unsigned short.
            const auto smin = static_cast<unsigned short>(std::clamp(s0, 0.0f, 8190.0f));
            const auto smax = static_cast<unsigned short>(std::clamp(s1, 1.0f, 8191.0f));
            if (smin >= smax) continue;
            // Where the fill's top is within `mergeThreshold` cells of the top face's, Recast
            // keeps the higher area of the two, so the null area here does not wipe out the
            // walkable one.
            if (!rcAddSpan(&ctx, hf, x, z, smin, smax, RC_NULL_AREA, mergeThreshold)) return false;
        }
    }
    return true;
}

// Recast says why a step failed only in its log: an allocation that failed is a fault of the
// input's size, unlike a level with nothing to walk on.
class BuildContext : public rcContext {
  public:
    // Logging has to be on, or Recast would not call doLog() and `outOfMemory` would stay false.
    BuildContext() : rcContext(true) {}
    bool outOfMemory = false;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        if (category == RC_LOG_ERROR && std::strstr(msg, "Out of memory")) outOfMemory = true;
    }
};

// One overload for each Recast type, so that a single deleter serves every Owned pointer and calls
// the matching free function.
struct Freer {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Freer>;

}  // namespace

namespace {

Triangles trianglesOf(const BuildInput& input) {
    Triangles tris;
    for (const Floor& f : input.floors)
        addFloor(tris, f);
    for (const SolidBox& b : input.boxes)
        addBox(tris, b);
    return tris;
}

// Empty and TooLarge are kept apart for checkBuildSize(), which refuses an input only for its
// size; buildTile() stops at both.
enum class Layout { Ok, Empty, TooLarge };

// The cells of the grid and its bounds, as the build will lay them out; the reason in `error`
// when there is nothing to build from or the grid is too large to allocate.
Layout layOut(const BuildInput& input, const BuildSettings& s, const Triangles& tris, rcConfig& cfg,
              std::string& error) {
    if (tris.count() == 0) {
        error = "no geometry to build a navigation mesh from";
        return Layout::Empty;
    }
    // Written as !(x > 0) so that a NaN is refused along with zero and negative sizes.
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !std::isfinite(s.cellSize) ||
        !std::isfinite(s.cellHeight)) {
        error = fmt::format("cells of {} × {} m cannot hold a navigation mesh", s.cellSize,
                            s.cellHeight);
        return Layout::TooLarge;
    }
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    const int nv = static_cast<int>(tris.verts.size() / 3);
    rcCalcBounds(tris.verts.data(), nv, cfg.bmin, cfg.bmax);
    // The default bounds run from 1 to -1 and so skip this. Given bounds only ever shrink the
    // extent of the geometry.
    if (input.boundsMin.x <= input.boundsMax.x) {
        for (int i = 0; i < 3; ++i) {
            cfg.bmin[i] = std::max(cfg.bmin[i], input.boundsMin[i]);
            cfg.bmax[i] = std::min(cfg.bmax[i], input.boundsMax[i]);
        }
    }
    // Counted in doubles first: Recast's own count is an int, and a wide enough area overflows it.
    const double spanX = static_cast<double>(cfg.bmax[0]) - cfg.bmin[0];
    const double spanZ = static_cast<double>(cfg.bmax[2]) - cfg.bmin[2];
    // Rounds to the nearest cell as rcCalcGridSize does. A square of 512 m at 0.25 m gives 2048 ×
    // 2048 cells, exactly the limit; one of 513 m gives 2052 × 2052 and is refused.
    const double width = std::floor(spanX / cfg.cs + 0.5);
    const double depth = std::floor(spanZ / cfg.cs + 0.5);
    // Negated so that a NaN product counts as too large instead of slipping through.
    if (!(width * depth <= static_cast<double>(kMaxGridCells))) {
        error = fmt::format(
            "{:.0f} × {:.0f} m is {:.0f} × {:.0f} cells of {} m, more than the {} cells a "
            "navigation mesh may have",
            spanX, spanZ, width, depth, cfg.cs, kMaxGridCells);
        return Layout::TooLarge;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Reached when the given bounds miss the geometry, or leave less than half a cell on an axis:
    // 0.1 m at 0.25 m cells rounds to 0.
    if (cfg.width <= 0 || cfg.height <= 0) {
        error = "navigation bounds are empty";
        return Layout::Empty;
    }
    return Layout::Ok;
}

}  // namespace

bool checkBuildSize(const BuildInput& input, const BuildSettings& settings, std::string& error) {
    rcConfig cfg{};
    std::string why;
    // An empty input passes, and its reason stays in `why`, so `error` changes only when the size
    // is refused.
    if (layOut(input, settings, trianglesOf(input), cfg, why) != Layout::TooLarge) return true;
    error = why;
    return false;
}

bool buildTile(const BuildInput& input, const BuildSettings& s, TileData& out, std::string& error) {
    const Triangles tris = trianglesOf(input);
    rcConfig cfg{};
    if (layOut(input, s, tris, cfg, error) != Layout::Ok) return false;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Metres become cells, rounded to the strict side: height and radius up, climb down. The
    // defaults give 20 cells of headroom, a climb of 4 and a radius of 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxEdgeError;
    // Areas divide by the area of a cell: 4 m² at 0.25 m cells is 64 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (cfg.cs * cfg.cs));
    // Detour refuses polygons of more than DT_VERTS_PER_POLYGON vertices, and fewer than 3 make no
    // polygon.
    cfg.maxVertsPerPoly = std::clamp(s.vertsPerPoly, 3, DT_VERTS_PER_POLYGON);
    cfg.detailSampleDist = s.detailSampleDistance * cfg.cs;
    cfg.detailSampleMaxError = s.detailSampleMaxError * cfg.ch;

    const int nv = static_cast<int>(tris.verts.size() / 3);
    // Recast puts a surface at the top of its cell, up to a cell height above where it is.
    // Lining the cells up just under the (first) floor keeps agents on it, not above it.
    const float floorY = input.floors.empty() ? 0.0f : input.floors.front().center.y;
    // Counts the cells from the bottom up to the floor; the 1e-4 keeps rounding noise from adding
    // one. With the floor at 0, the bottom at -0.25 and cells of 0.1, `below` is 3 and the new
    // bottom -0.399. The floor then falls in the fourth cell, whose top is at 0.001, a millimetre
    // above it.
    const float below = std::ceil((floorY - cfg.bmin[1]) / cfg.ch - 1e-4f);
    cfg.bmin[1] = floorY - cfg.ch * (below + 1.0f) + 1e-3f;
    cfg.bmax[1] += s.agentHeight;  // headroom above the highest top

    BuildContext ctx;
    Owned<rcHeightfield> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                    cfg.ch)) {
        error = std::string(kOutOfMemory) + " for the height field";
        return false;
    }
    // Recast marks the triangles that are flat enough and leaves the others as they were, so they
    // have to start out unwalkable.
    std::vector<unsigned char> areas(static_cast<std::size_t>(tris.count()), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, tris.verts.data(), nv, tris.tris.data(),
                            tris.count(), areas.data());
    bool spans = rcRasterizeTriangles(&ctx, tris.verts.data(), nv, tris.tris.data(), areas.data(),
                                      tris.count(), *hf, cfg.walkableClimb);
    for (const SolidBox& b : input.boxes)
        spans = spans && fillBox(ctx, *hf, b, cfg.walkableClimb);
    if (!spans) {
        error = std::string(kOutOfMemory) + " for the height field's spans";
        return false;
    }
    // This filter can make a low obstacle walkable, while the next two only take walkability away.
    // It runs first so that it cannot bring back what they rejected.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    Owned<rcContourSet> cset(rcAllocContourSet());
    Owned<rcPolyMesh> pmesh(rcAllocPolyMesh());
    Owned<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!chf || !cset || !pmesh || !dmesh) {
        error = std::string(kOutOfMemory) + " for the navigation mesh build";
        return false;
    }
    // Eroding by the agent's radius comes before the regions, so the mesh shows where an agent's
    // centre may go and paths need no further margin from walls. The regions are grown from the
    // distance field, which must exist by then. The border is 0 because a lone tile has no
    // neighbours to meet.
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = ctx.outOfMemory ? std::string(kOutOfMemory) + " partitioning the walkable area"
                                : "could not partition the walkable area";
        return false;
    }
    // The compact field has taken over its contents, so its memory is released before the polygon
    // steps ask for more.
    hf.reset();

    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) ||
        !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *dmesh)) {
        error = ctx.outOfMemory ? std::string(kOutOfMemory) + " building polygons"
                                : "could not build polygons for the walkable area";
        return false;
    }
    if (pmesh->npolys == 0) {
        error = "nothing is walkable";
        return false;
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Read before the area is overwritten. Detour's default filter passes polygons with at
        // least one flag set, so a walkable one left at 0 would be invisible to queries.
        const bool walkable = pmesh->areas[i] == RC_WALKABLE_AREA;
        pmesh->areas[i] = 0;
        pmesh->flags[i] = walkable ? 1 : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in metres, unlike the cell counts given to Recast above.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // Detour allocates the bytes and the caller takes them over through `out`; NavMesh::adopt()
    // passes them on to the mesh.
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
        error = std::string(kOutOfMemory) + " for the navigation mesh data";
        return false;
    }
    return true;
}

}  // namespace pounce::nav
