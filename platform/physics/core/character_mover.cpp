#include "physics/core/character_mover.h"

#include <algorithm>
#include <cmath>

namespace pounce::phys {

namespace {

constexpr float kEps = 1e-5f;
constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

struct Advance {
    bool hit = false;
    SweepHit surface;
    float moved = 0.0f;
    glm::vec3 dir{0.0f};
};

struct Attempt {
    glm::vec3 position{0.0f};
    unsigned flags = 0;
    std::vector<MoverHit> hits;
    bool landedSteep = false;
};

class Mover {
  public:
    Mover(const PhysicsWorld& world, BodyId self, const MoverShape& s) : world_(world), s_(s) {
        capsule_.kind = ShapeKind::Capsule;
        capsule_.radius = s.radius;
        capsule_.height = s.height;
        capsule_.offset = s.center;
        filter_.layerMask = s.layerMask;
        filter_.includeTriggers = false;
        filter_.ignore = self;
        filter_.ignoreAlso = &s.ignore;
        cosLimit_ = std::cos(glm::radians(std::clamp(s.slopeLimit, 0.0f, 90.0f)));
    }

    glm::vec3 depenetrate(glm::vec3 pos) const {
        for (int i = 0; i < kDepenetrationIterations; ++i) {
            const auto found = world_.penetrations(capsule_, Pose{pos}, filter_);
            const Penetration* deepest = nullptr;
            for (const auto& p : found)
                if (!deepest || p.depth > deepest->depth) deepest = &p;
            if (!deepest || deepest->depth < 1e-4f) break;
            pos += deepest->normal * (deepest->depth + s_.skinWidth * 0.5f);
        }
        return pos;
    }

    Attempt attempt(glm::vec3 start, glm::vec3 displacement, float stepUp) const {
        Attempt out;
        glm::vec3 pos = start;
        const glm::vec3 horizontal(displacement.x, 0.0f, displacement.z);
        const float rise = std::max(displacement.y, 0.0f);
        const float fall = std::max(-displacement.y, 0.0f);

        // Up: the jump, plus the step height that lets the slide pass over small ledges.
        float risen = 0.0f;
        if (stepUp + rise > kEps) {
            const Advance a = advance(pos, kUp * (stepUp + rise), 0.0f);
            risen = a.moved;
            if (a.hit && rise > 0.0f && risen < rise) {
                out.flags |= moverflag::Above;
                record(out, a);
            }
        }

        // Across: slide along what is in the way; walls turn the move, never lift it.
        glm::vec3 remaining = horizontal;
        for (int i = 0; i < kSlideIterations && glm::length(remaining) > kEps; ++i) {
            const Advance a = advance(pos, remaining, 0.0f);
            if (!a.hit) break;
            record(out, a);
            glm::vec3 n = a.surface.normal;
            if (!walkable(n)) {
                n.y = 0.0f;
                if (glm::length(n) < kEps) break;
                n = glm::normalize(n);
                out.flags |= moverflag::Sides;
            }
            glm::vec3 left = remaining - a.dir * a.moved;
            left -= n * glm::dot(left, n);
            if (glm::dot(left, horizontal) <= 0.0f) break;
            remaining = left;
        }

        // Down: undo the step, fall, and find out what the capsule stands on.
        const float probe = displacement.y <= 0.0f ? 2.0f * s_.skinWidth : 0.0f;
        glm::vec3 down = -kUp * (std::max(risen - rise, 0.0f) + fall);
        for (int i = 0; i < kSlideIterations; ++i) {
            const float len = glm::length(down);
            if (len <= kEps && probe <= 0.0f) break;
            const glm::vec3 dir = len > kEps ? down / len : -kUp;
            const Advance a = advance(pos, len > kEps ? down : glm::vec3(0.0f), probe, dir);
            if (!a.hit) break;
            const bool withinMove = a.surface.distance - s_.skinWidth <= len + kEps;
            if (walkable(a.surface.normal) || isStepEdge(a.surface, pos, start)) {
                out.flags |= moverflag::Below;
                record(out, a);
                break;
            }
            // Too steep to stand on, yet touched from above all the same: the character is
            // on the ground there, and what is left of the move slides it down the face. The
            // slope limit only keeps it from climbing.
            if (a.surface.normal.y > kEps) out.flags |= moverflag::Below;
            record(out, a);
            if (!withinMove) break;  // the face is just under the capsule: nothing left to slide
            out.landedSteep = true;
            const glm::vec3 n = a.surface.normal;
            glm::vec3 left = down - dir * a.moved;
            left -= n * glm::dot(left, n);
            down = left;
            if (glm::length(down) <= kEps) break;
        }
        out.position = pos;
        return out;
    }

  private:
    bool walkable(glm::vec3 n) const { return n.y > 0.0f && n.y >= cosLimit_ - 1e-4f; }

    // The rounded bottom meets the edge of a step at a steep angle; what counts is the face
    // beyond the edge, and that the edge is no higher than a step.
    bool isStepEdge(const SweepHit& hit, glm::vec3 pos, glm::vec3 start) const {
        const float foot = start.y + s_.center.y - 0.5f * std::max(s_.height, 2.0f * s_.radius);
        if (hit.point.y > foot + s_.stepOffset + kEps) return false;
        glm::vec3 away = hit.point - (pos + s_.center);
        away.y = 0.0f;
        if (glm::length(away) < kEps) return false;
        const glm::vec3 origin = hit.point + glm::normalize(away) * 0.02f + kUp * 0.05f;
        RayHit below;
        return world_.raycast(origin, -kUp, 0.1f, filter_, below) && walkable(below.normal);
    }

    // Moves along delta, stopping a skin's width short of the first surface in the way; the
    // sweep looks `extra` further to notice surfaces just beyond the move.
    Advance advance(glm::vec3& pos, glm::vec3 delta, float extra,
                    glm::vec3 dirIfZero = glm::vec3(0.0f)) const {
        Advance a;
        const float len = glm::length(delta);
        a.dir = len > kEps ? delta / len : dirIfZero;
        if (glm::length(a.dir) < 0.5f) return a;
        SweepHit hit;
        if (!world_.sweep(capsule_, Pose{pos}, a.dir, len + s_.skinWidth + extra, filter_, hit)) {
            pos += a.dir * len;
            a.moved = len;
            return a;
        }
        a.hit = true;
        a.surface = hit;
        a.moved = std::clamp(hit.distance - s_.skinWidth, 0.0f, len);
        pos += a.dir * a.moved;
        return a;
    }

    static void record(Attempt& out, const Advance& a) {
        out.hits.push_back({a.surface.ref, a.surface.point, a.surface.normal, a.dir, a.moved});
    }

    const PhysicsWorld& world_;
    const MoverShape& s_;
    Shape capsule_;
    QueryFilter filter_;
    float cosLimit_ = 0.7f;
};

}  // namespace

MoveResult moveCharacter(const PhysicsWorld& world, BodyId self, const MoverShape& shape,
                         glm::vec3 position, glm::vec3 displacement) {
    const Mover mover(world, self, shape);
    const glm::vec3 start = mover.depenetrate(position);
    const bool across = glm::length(glm::vec2(displacement.x, displacement.z)) > kEps;
    const float stepUp = across && displacement.y <= kEps ? std::max(shape.stepOffset, 0.0f) : 0.0f;
    Attempt a = mover.attempt(start, displacement, stepUp);
    // Stepping up onto a face too steep to stand on would let the capsule creep up it.
    if (stepUp > 0.0f && a.landedSteep) a = mover.attempt(start, displacement, 0.0f);
    return {a.position, a.flags, std::move(a.hits)};
}

}  // namespace pounce::phys
