#include "navigation/core/crowd.h"

#include <algorithm>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <fmt/format.h>

namespace pounce::nav {

namespace {

constexpr int kMaxCorners = 256;

constexpr unsigned char kWalkingFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                                        DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS |
                                        DT_CROWD_OPTIMIZE_TOPO;
// An agent that stands wants no velocity: sampling velocities around others to find none costs
// as much as walking does. It still takes its place in the neighbour grid, so the others steer
// round it, and is still pushed out of their way when they close in.
constexpr unsigned char kStandingFlags = DT_CROWD_SEPARATION;

dtCrowdAgentParams toDetour(const AgentParams& p) {
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = p.acceleration;
    d.maxSpeed = p.speed;
    d.collisionQueryRange = p.radius * 12.0f;
    d.pathOptimizationRange = p.radius * 30.0f;
    d.separationWeight = 2.0f;
    d.updateFlags = kWalkingFlags;
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
}

}  // namespace

Crowd::Crowd(const NavMesh& mesh, int maxAgents) : mesh_(mesh), still_(maxAgents) {}

std::unique_ptr<Crowd> Crowd::create(const NavMesh& mesh, int maxAgents, std::string& error) {
    if (maxAgents < 1 || maxAgents > kMaxCrowdAgents) {
        error =
            fmt::format("a crowd of {} agents: it may hold 1 to {}", maxAgents, kMaxCrowdAgents);
        return nullptr;
    }
    std::unique_ptr<Crowd> crowd(new Crowd(mesh, maxAgents));
    crowd->crowd_ = dtAllocCrowd();
    const float maxRadius = std::max(mesh.settings().agentRadius * 2.0f, 2.0f);
    if (!crowd->crowd_ || !crowd->crowd_->init(maxAgents, maxRadius, &mesh.detour())) {
        error = fmt::format("out of memory for a crowd of {} agents", maxAgents);
        return nullptr;
    }
    // Adaptive sampling of a middling quality: enough to pass each other in corridors.
    dtObstacleAvoidanceParams avoid = *crowd->crowd_->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd->crowd_->setObstacleAvoidanceParams(0, &avoid);
    return crowd;
}

Crowd::~Crowd() {
    if (crowd_) dtFreeCrowd(crowd_);
}

int Crowd::add(glm::vec3 position, const AgentParams& params) {
    glm::vec3 on;
    if (!mesh_.nearest(position, mesh_.searchExtents(), on)) return -1;
    dtCrowdAgentParams p = toDetour(params);
    p.updateFlags = kStandingFlags;  // nowhere to go yet
    const int slot = crowd_->addAgent(&on.x, &p);
    if (slot >= 0) slots_.insert(std::lower_bound(slots_.begin(), slots_.end(), slot), slot);
    still_.forget(slot);
    still_.moved();
    return slot;
}

void Crowd::remove(int slot) {
    if (slot < 0) return;
    crowd_->removeAgent(slot);
    if (const auto at = std::lower_bound(slots_.begin(), slots_.end(), slot);
        at != slots_.end() && *at == slot)
        slots_.erase(at);
    still_.forget(slot);
}

void Crowd::setParams(int slot, const AgentParams& params) {
    still_.forget(slot);
    still_.moved();
    dtCrowdAgentParams p = toDetour(params);
    p.updateFlags = crowd_->getAgent(slot)->params.updateFlags;  // standing or walking, as it was
    crowd_->updateAgentParameters(slot, &p);
}

void Crowd::setStanding(int slot, bool standing) {
    const dtCrowdAgent* ag = crowd_->getAgent(slot);
    const unsigned char flags = standing ? kStandingFlags : kWalkingFlags;
    if (ag->params.updateFlags == flags) return;
    dtCrowdAgentParams p = ag->params;
    p.updateFlags = flags;
    crowd_->updateAgentParameters(slot, &p);
}

bool Crowd::setTarget(int slot, glm::vec3 target) {
    glm::vec3 on;
    unsigned ref = 0;
    if (!mesh_.nearest(target, mesh_.searchExtents() * 2.0f, on, &ref)) return false;
    still_.forget(slot);
    setStanding(slot, false);
    return crowd_->requestMoveTarget(slot, ref, &on.x);
}

void Crowd::setVelocity(int slot, glm::vec3 velocity) {
    still_.forget(slot);
    setStanding(slot, velocity == glm::vec3(0.0f));
    crowd_->requestMoveVelocity(slot, &velocity.x);
}

bool Crowd::standing(int slot) const {
    return crowd_->getAgent(slot)->params.updateFlags == kStandingFlags;
}

void Crowd::update(float dt) {
    still_.setAside(*crowd_, slots_, dt);
    spareShortcuts();
    crowd_->update(dt, nullptr);
    restoreShortcuts();
    still_.putBack(*crowd_, dt);
}

// The search casts a ray from the agent toward its next corner and splices the polygons it
// crossed in front of the rest of the corridor, from the last one they have in common. A
// corridor of one polygon has only that one, where the ray starts: the splice keeps it as it
// is. Nothing before the search in the update changes such a corridor: the target's polygon
// is the corridor's, so no new path is asked for, and a corridor of under three polygons has
// no topology to improve.
void Crowd::spareShortcuts() {
    spared_.clear();
    if (!sparing_) return;
    for (const int slot : slots_) {
        dtCrowdAgent& ag = *crowd_->getEditableAgent(slot);
        if (ag.state != DT_CROWDAGENT_STATE_WALKING ||
            ag.targetState != DT_CROWDAGENT_TARGET_VALID ||
            !(ag.params.updateFlags & DT_CROWD_OPTIMIZE_VIS))
            continue;
        const dtPathCorridor& c = ag.corridor;
        if (c.getPathCount() != 1 || c.getFirstPoly() != ag.targetRef) continue;
        ag.params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OPTIMIZE_VIS);
        spared_.push_back(slot);
    }
}

void Crowd::restoreShortcuts() {
    for (const int slot : spared_)
        crowd_->getEditableAgent(slot)->params.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
}

glm::vec3 Crowd::position(int slot) const {
    const float* p = crowd_->getAgent(slot)->npos;
    return glm::vec3(p[0], p[1], p[2]);
}

glm::vec3 Crowd::velocity(int slot) const {
    const float* v = crowd_->getAgent(slot)->vel;
    return glm::vec3(v[0], v[1], v[2]);
}

bool Crowd::pending(int slot) const {
    const unsigned char s = crowd_->getAgent(slot)->targetState;
    // A failed request counts as not pending, so false does not mean that a path exists.
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float Crowd::leastRemainingDistance(int slot) const {
    const dtCrowdAgent* ag = crowd_->getAgent(slot);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return -1.0f;
    const dtPathCorridor& c = ag->corridor;
    // A path of n polygons turns at most n - 1 times: within kMaxCorners, the way is followed
    // to the target and is no shorter than the straight line there.
    if (c.getPathCount() == 0 || c.getPathCount() + 1 > kMaxCorners) return -1.0f;
    const float* a = c.getPos();
    const float* b = c.getTarget();
    return glm::length(glm::vec3(b[0] - a[0], b[1] - a[1], b[2] - a[2]));
}

float Crowd::remainingDistance(int slot) const {
    const dtCrowdAgent* ag = crowd_->getAgent(slot);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return -1.0f;
    const dtPathCorridor& c = ag->corridor;
    if (c.getPathCount() == 0) return -1.0f;
    float pts[kMaxCorners * 3];
    int n = 0;
    if (dtStatusFailed(mesh_.query().findStraightPath(c.getPos(), c.getTarget(), c.getPath(),
                                                      c.getPathCount(), pts, nullptr, nullptr, &n,
                                                      kMaxCorners)))
        return -1.0f;
    // Corners (0,0,0), (3,0,0), (3,0,4) add up to 7, where leastRemainingDistance gives 5.
    float d = 0.0f;
    for (int i = 1; i < n; ++i) {
        const glm::vec3 a(pts[3 * i - 3], pts[3 * i - 2], pts[3 * i - 1]);
        const glm::vec3 b(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]);
        d += glm::length(b - a);
    }
    return d;
}

}  // namespace pounce::nav
