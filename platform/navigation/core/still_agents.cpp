#include "navigation/core/still_agents.h"

#include <algorithm>
#include <cmath>

#include <DetourCrowd.h>

namespace pounce::nav {

namespace {

// The update's collision passes, each of which moves an overlapping agent by at most half of
// the deepest overlap it has (two radii at most), or by a hundredth of its wanted speed where
// two agents sit on the same point.
constexpr int kCollisionPasses = 4;
// Rounding room on every distance compared.
constexpr float kSlack = 1e-3f;
// A gap not measured yet.
constexpr double kUnknown = -1e30;

bool isZero(const float* v) {
    return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f;
}

float length(const float* v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Wants no velocity, has none, and samples no avoidance (which may choose to move away).
bool wantsToStand(const dtCrowdAgent& ag) {
    if (ag.state != DT_CROWDAGENT_STATE_WALKING) return false;
    if (ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) return false;
    const bool noTarget = ag.targetState == DT_CROWDAGENT_TARGET_NONE;
    const bool noVelocity = ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY && isZero(ag.targetPos);
    return (noTarget || noVelocity) && isZero(ag.vel) && isZero(ag.dvel);
}

// floor(), without the library call. Positions on a mesh are far inside the integer range; one
// that is not (or not a number) goes in cell 0, where it is still compared by distance.
std::int64_t cellOf(float v) {
    if (!(std::abs(v) < 1e15f)) return 0;
    const auto i = static_cast<std::int64_t>(v);
    return static_cast<float>(i) > v ? i - 1 : i;
}

std::uint32_t hashCell(std::int64_t x, std::int64_t z) {
    const auto h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
                   static_cast<std::uint64_t>(z) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::uint32_t>(h >> 32);
}

}  // namespace

StillAgents::StillAgents(int maxAgents)
    : settled_(static_cast<std::size_t>(maxAgents), 0),
      gapAt_(static_cast<std::size_t>(maxAgents), kUnknown) {}

void StillAgents::forget(int slot) {
    if (slot >= 0 && slot < static_cast<int>(settled_.size()))
        settled_[static_cast<std::size_t>(slot)] = 0;
}

void StillAgents::moved() {
    std::fill(gapAt_.begin(), gapAt_.end(), kUnknown);
}

void StillAgents::setAside(dtCrowd& crowd, const std::vector<int>& slots, float dt) {
    aside_.clear();
    watched_.clear();
    active_.clear();
    if (!enabled_ || dt <= 0.0f) {
        std::fill(settled_.begin(), settled_.end(), 0);
        return;
    }
    // How far anyone may go within the update: its speed over the frame, then the pushes.
    float radius = 0.0f;
    float speed = 0.0f;
    const int size = static_cast<int>(settled_.size());
    for (const int i : slots) {
        if (i < 0 || i >= size) continue;
        const dtCrowdAgent& ag = *crowd.getAgent(i);
        unsigned char& settled = settled_[static_cast<std::size_t>(i)];
        if (!ag.active) {
            settled = 0;
            continue;
        }
        radius = std::max(radius, ag.params.radius);
        speed = std::max({speed, ag.params.maxSpeed, length(ag.vel)});
        if (ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY)
            speed = std::max(speed, length(ag.targetPos));
        const bool still = wantsToStand(ag);
        if (!still) settled = 0;
        active_.push_back({ag.npos[0], ag.npos[2], ag.params.radius, i, still});
    }
    // The room an agent needs around it, past the touching distance, to be out of reach.
    const float reach = kCollisionPasses * std::max(radius, 0.01f * speed) + speed * dt + kSlack;
    // Twice the farthest reach and as much again: the cells beside the nearer half of an
    // agent's own cell hold everyone who may reach it within the next few updates.
    const float cell = 2.0f * (2.0f * radius + 2.0f * reach);
    const bool measurable = std::isfinite(cell) && cell > 0.0f;
    bool filled = false;
    for (const Placed& a : active_) {
        if (!a.still) continue;
        const auto at = static_cast<std::size_t>(a.slot);
        dtCrowdAgent& ag = *crowd.getEditableAgent(a.slot);
        if (settled_[at] && measurable) {
            // The gap last measured, less how far anyone has moved since: while that leaves
            // room, nobody needs to be looked for again.
            if (gapAt_[at] - travelled_ <= reach) {
                if (!filled) fillGrid(cell);
                filled = true;
                gapAt_[at] = gapAround(a, cell, radius, reach) + travelled_;
            }
            if (gapAt_[at] - travelled_ > reach) {
                ag.state = DT_CROWDAGENT_STATE_INVALID;
                aside_.push_back(a.slot);
                continue;
            }
        }
        const float* p = ag.npos;
        watched_.push_back({a.slot, glm::vec3(p[0], p[1], p[2]), ag.corridor.getFirstPoly()});
    }
}

void StillAgents::putBack(dtCrowd& crowd, float dt) {
    for (int i : aside_) {
        dtCrowdAgent& ag = *crowd.getEditableAgent(i);
        ag.state = DT_CROWDAGENT_STATE_WALKING;
        // The one thing the update does to every walking agent, kept as it would be.
        ag.targetReplanTime += dt;
    }
    // Unmoved, on the same polygon, still wanting nothing: the next update would do the same.
    for (const Watched& w : watched_) {
        const dtCrowdAgent& ag = *crowd.getAgent(w.slot);
        const float* p = ag.npos;
        const bool same = ag.active && p[0] == w.position.x && p[1] == w.position.y &&
                          p[2] == w.position.z && ag.corridor.getFirstPoly() == w.poly;
        settled_[static_cast<std::size_t>(w.slot)] = same && wantsToStand(ag) ? 1 : 0;
    }
    // Any two agents came at most twice the farthest step closer to each other.
    float farthest = 0.0f;
    for (const Placed& a : active_) {
        const float* p = crowd.getAgent(a.slot)->npos;
        const float dx = p[0] - a.x;
        const float dz = p[2] - a.z;
        farthest = std::max(farthest, dx * dx + dz * dz);
    }
    travelled_ += 2.0 * std::sqrt(static_cast<double>(farthest));
}

void StillAgents::fillGrid(float cell) {
    std::uint32_t buckets = 1;
    while (buckets < 2 * active_.size())
        buckets <<= 1;
    bucketMask_ = buckets - 1;
    bucketStart_.assign(buckets + 1, 0);
    bucketOf_.resize(active_.size());
    bucketed_.resize(active_.size());
    const float inverse = 1.0f / cell;
    for (std::size_t k = 0; k < active_.size(); ++k) {
        const Placed& a = active_[k];
        bucketOf_[k] = hashCell(cellOf(a.x * inverse), cellOf(a.z * inverse)) & bucketMask_;
        ++bucketStart_[bucketOf_[k] + 1];
    }
    for (std::uint32_t b = 0; b < buckets; ++b)
        bucketStart_[b + 1] += bucketStart_[b];
    cursor_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
    for (std::size_t k = 0; k < active_.size(); ++k)
        bucketed_[cursor_[bucketOf_[k]]++] = active_[k];
}

double StillAgents::gapAround(const Placed& a, float cell, float radius, float reach) const {
    // Anyone outside the cells looked in is more than half a cell away.
    float gap = 0.5f * cell - a.radius - radius;
    // Its own cell, and the neighbours on the side of the half of it the agent is in.
    const float inverse = 1.0f / cell;
    const float fx = a.x * inverse;
    const float fz = a.z * inverse;
    const std::int64_t cx = cellOf(fx);
    const std::int64_t cz = cellOf(fz);
    const std::int64_t nx = fx - static_cast<float>(cx) < 0.5f ? cx - 1 : cx + 1;
    const std::int64_t nz = fz - static_cast<float>(cz) < 0.5f ? cz - 1 : cz + 1;
    for (const std::int64_t x : {cx, nx}) {
        for (const std::int64_t z : {cz, nz}) {
            const std::uint32_t b = hashCell(x, z) & bucketMask_;
            for (std::uint32_t k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k) {
                const Placed& o = bucketed_[k];
                if (o.slot == a.slot) continue;
                const float dx = o.x - a.x;
                const float dz = o.z - a.z;
                gap = std::min(gap, std::sqrt(dx * dx + dz * dz) - a.radius - o.radius);
                if (static_cast<double>(gap) - kSlack <= reach) return kUnknown;
            }
        }
    }
    return static_cast<double>(gap) - kSlack;
}

}  // namespace pounce::nav
