/*
 * Turns solid geometry or the bytes of a saved tile into a one-tile Detour mesh, then answers
 * nearest-point and path questions on it. build() and fromTile() both end in adopt(), which sets
 * up the mesh, its query and a default filter, or gives back null. The public questions look among
 * the kept answers first and go to searchNearest() or searchPath() when the inputs are new.
 * searchPath() puts both its ends through nearest(), so one path search can replace up to two of
 * the four kept points.
 */
#include "navigation/core/nav_mesh.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "navigation/core/recast_build.h"

namespace pounce::nav {

namespace {
// When a search runs out of nodes, Detour answers with the path to the best polygon reached so
// far, which searchPath() then reports as incomplete.
constexpr int kMaxSearchNodes = 2048;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;

// The same bits: -0 and 0 (which the search may carry into its answer) are told apart.
bool same(glm::vec3 a, glm::vec3 b) {
    using Bits = std::array<std::uint32_t, 3>;
    // Comparing bits also lets a NaN match itself, which == on floats would not, so such a point
    // finds its kept answer too.
    return std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b);
}
}  // namespace

std::unique_ptr<NavMesh> NavMesh::build(const BuildInput& input, const BuildSettings& settings,
                                        std::string* error) {
    std::string why;
    TileData tile;
    if (!buildTile(input, settings, tile, why)) {
        if (error) *error = why;
        return nullptr;
    }
    return adopt(tile, settings, error);
}

std::unique_ptr<NavMesh> NavMesh::fromTile(const std::vector<unsigned char>& bytes,
                                           const BuildSettings& settings, std::string* error) {
    TileData tile;
    tile.size = static_cast<int>(bytes.size());
    // Detour writes its links into the tile's bytes and later releases them with dtFree, so it
    // needs a dtAlloc copy of its own rather than the caller's vector.
    tile.data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
    if (!tile.data) {
        if (error) *error = std::string(kOutOfMemory) + " for the navigation mesh";
        return nullptr;
    }
    std::memcpy(tile.data, bytes.data(), bytes.size());
    return adopt(tile, settings, error);
}

std::unique_ptr<NavMesh> NavMesh::adopt(TileData tile, const BuildSettings& settings,
                                        std::string* error) {
    std::unique_ptr<NavMesh> nav(new NavMesh());
    nav->settings_ = settings;
    nav->mesh_ = dtAllocNavMesh();
    nav->query_ = dtAllocNavMeshQuery();
    nav->filter_ = std::make_unique<dtQueryFilter>();
    // The tile's bytes belong to this function until init succeeds, so a failure here has to free
    // them by hand. After that the mesh owns them through DT_TILE_FREE_DATA, and the failure below
    // leaves them to the destructor of `nav`.
    if (!nav->mesh_ || !nav->query_ ||
        dtStatusFailed(nav->mesh_->init(tile.data, tile.size, DT_TILE_FREE_DATA))) {
        dtFree(tile.data);
        if (error) *error = std::string(kOutOfMemory) + " setting up the navigation mesh";
        return nullptr;
    }
    if (dtStatusFailed(nav->query_->init(nav->mesh_, kMaxSearchNodes))) {
        if (error) *error = std::string(kOutOfMemory) + " setting up navigation queries";
        return nullptr;
    }
    return nav;
}

NavMesh::~NavMesh() {
    // The query holds a pointer to the mesh, so it goes first.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

int NavMesh::polygonCount() const {
    int n = 0;
    // The const reference picks the public getTile(): the overload for a non-const mesh is private
    // in Detour.
    const dtNavMesh& m = *mesh_;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

glm::vec3 NavMesh::searchExtents() const {
    // With the default agent (radius 0.5, height 2) this is 1.5 m to each side and 3.5 m up and
    // down.
    return glm::vec3(settings_.agentRadius * 2.0f + 0.5f, settings_.agentHeight + 1.5f,
                     settings_.agentRadius * 2.0f + 0.5f);
}

bool NavMesh::nearest(glm::vec3 p, glm::vec3 halfExtents, glm::vec3& out, unsigned* poly) const {
    const NearestAnswer* answer = nullptr;
    for (const NearestAnswer& a : nearestKept_)
        if (a.asked && same(a.p, p) && same(a.halfExtents, halfExtents)) {
            answer = &a;
            break;
        }
    if (!answer) {
        NearestAnswer& a = nearestKept_[nearestNext_];
        nearestNext_ = (nearestNext_ + 1) % nearestKept_.size();
        // A miss is kept as well, so asking again for a point off the mesh costs no search. The
        // four entries are replaced in turn: a fifth new question overwrites the first.
        a = NearestAnswer{true, p, halfExtents, glm::vec3(0.0f), 0, false};
        a.found = searchNearest(p, halfExtents, a.out, a.poly);
        answer = &a;
    }
    if (!answer->found) return false;
    out = answer->out;
    if (poly) *poly = answer->poly;
    return true;
}

bool NavMesh::searchNearest(glm::vec3 p, glm::vec3 halfExtents, glm::vec3& out,
                            unsigned& poly) const {
    dtPolyRef ref = 0;
    float at[3];
    // Detour reports success with a zero reference when the box holds no polygon, so the status
    // alone does not say that a point was found.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, filter_.get(), &ref, at)) ||
        !ref)
        return false;
    out = glm::vec3(at[0], at[1], at[2]);
    poly = ref;
    return true;
}

bool NavMesh::findPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners,
                       bool* complete) const {
    PathAnswer& kept = pathKept_;
    // One answer is kept, failures included; a failed search leaves `corners` empty and the
    // caller's `complete` untouched.
    if (!kept.asked || !same(kept.from, from) || !same(kept.to, to)) {
        kept.asked = true;
        kept.from = from;
        kept.to = to;
        kept.complete = false;
        kept.found = searchPath(from, to, kept.corners, kept.complete);
    }
    corners = kept.corners;
    if (kept.found && complete) *complete = kept.complete;
    return kept.found;
}

bool NavMesh::searchPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners,
                         bool& complete) const {
    corners.clear();
    const glm::vec3 ext = searchExtents();
    unsigned startRef = 0, endRef = 0;
    glm::vec3 start, end;
    if (!nearest(from, ext, start, &startRef) || !nearest(to, ext, end, &endRef)) return false;
    dtPolyRef path[kMaxPathPolys];
    int npath = 0;
    const dtStatus status = query_->findPath(startRef, endRef, &start.x, &end.x, filter_.get(),
                                             path, &npath, kMaxPathPolys);
    if (dtStatusFailed(status) || npath == 0) return false;
    glm::vec3 goal = end;
    // A partial path stops at the polygon nearest the goal: aim at the closest point in it.
    if (path[npath - 1] != endRef)
        query_->closestPointOnPoly(path[npath - 1], &end.x, &goal.x, nullptr);
    float pts[kMaxCorners * 3];
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(&start.x, &goal.x, path, npath, pts, nullptr,
                                                nullptr, &n, kMaxCorners)))
        return false;
    corners.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        corners.emplace_back(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]);
    // Both signs are needed: the corridor ends in the goal's polygon, and Detour did not mark the
    // result as partial.
    complete = path[npath - 1] == endRef && !dtStatusDetail(status, DT_PARTIAL_RESULT);
    return !corners.empty();
}

float NavMesh::length(const std::vector<glm::vec3>& corners) {
    // Fewer than two corners have no segment between them and give 0.
    float d = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i)
        d += glm::length(corners[i] - corners[i - 1]);
    return d;
}

}  // namespace pounce::nav
