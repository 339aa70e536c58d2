#include "kits/shooter/shot_ray.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/game_object.h"
#include "kits/shooter/damage.h"
#include "kits/shooter/self_or_parents.h"
#include "physics/collider.h"
#include "physics/physics.h"

namespace pounce {

namespace {
constexpr float kStepPast = 0.02f;  // how far beyond a skipped surface the ray goes on
constexpr int kMaxSkips = 8;        // a ray through a crowd of corpses gives up here
// The world's ray test looks at everything along the whole ray, however near the first hit.
// Most shots land close by, so a long ray first looks this far; only when that meets nothing
// does it look along its whole length.
constexpr float kFirstReach = 8.0f;

bool raycast(glm::vec3 from, glm::vec3 dir, float length, int mask, RaycastHit& hit) {
    if (length > 2.0f * kFirstReach && Physics::Raycast(from, dir, hit, kFirstReach, mask))
        return true;
    return Physics::Raycast(from, dir, hit, length, mask);
}
}  // namespace

DamageReceiver* damageReceiverOf(GameObject& object) {
    return inSelfOrParents<DamageReceiver>(object);
}

namespace {

// Past the step beyond a surface looked past, what the spans' margins may hide.
constexpr float kZoneSlack = 0.1f;
// castShot looks past at most this many shapes here: a corpse's capsule and its hit box.
constexpr int kMostLookedPast = 2;

bool looksPast(const GameObject* ownRoot, GameObject& object, DamageReceiver*& receiver) {
    receiver = nullptr;
    if (ownRoot && object.root() == ownRoot) return true;
    receiver = damageReceiverOf(object);
    return receiver && !receiver->takesDamage();
}

// castShot's answer told from the spans of everything along the ray, past the shapes it looks
// past: it casts again from just beyond where it met one, so what lies close behind such a
// shape is left to it (false), and what lies well beyond is seen as from the ray's own origin.
bool candidatesPastSkips(const ShotRay& ray, glm::vec3 dir, std::vector<ShotTarget>& mayBeFirst,
                         bool& maybeNothing) {
    thread_local std::vector<Physics::Meeting> spans;
    thread_local std::vector<char> past;
    if (!Physics::Meetings(ray.origin, dir, spans, ray.range, ray.layerMask)) return false;
    const GameObject* ownRoot = ray.shooter ? ray.shooter->root() : nullptr;
    past.assign(spans.size(), 0);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        DamageReceiver* receiver = nullptr;
        past[i] = looksPast(ownRoot, spans[i].collider->gameObject(), receiver) ? 1 : 0;
    }
    constexpr float kNone = std::numeric_limits<float>::infinity();
    float from = -1.0f;  // where the cast starts, at the latest (at first the ray's own origin)
    int lookedPast = 0;
    for (;;) {
        float nearestSure = kNone;
        for (const Physics::Meeting& m : spans)
            if (!m.at.encloses && m.at.near > from && m.at.sure)
                nearestSure = std::min(nearestSure, m.at.far);
        bool anyPast = false, anyStop = false;
        float zoneStart = kNone;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const phys::RayMeeting& at = spans[i].at;
            if (at.encloses || at.near <= from || at.near > nearestSure) continue;
            if (!at.placed) return false;
            (past[i] ? anyPast : anyStop) = true;
            zoneStart = std::min(zoneStart, at.near);
        }
        if (!anyPast) break;
        if (anyStop || nearestSure == kNone) return false;
        // The cast goes on from somewhere in the zone of the shapes it looks past.
        float zoneEnd = nearestSure + kZoneSlack;
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t i = 0; i < spans.size(); ++i) {
                const phys::RayMeeting& at = spans[i].at;
                if (!past[i] || at.encloses || at.near <= from || at.near > zoneEnd) continue;
                if (!at.sure) return false;
                if (at.far + kZoneSlack > zoneEnd) {
                    zoneEnd = at.far + kZoneSlack;
                    grew = true;
                }
            }
        }
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const phys::RayMeeting& at = spans[i].at;
            // Something it would stop at close behind, or a shape the ray started inside of and
            // may leave about there: only castShot can tell.
            if (at.encloses ? at.far + kZoneSlack >= zoneStart
                            : !past[i] && at.near > from && at.near <= zoneEnd)
                return false;
            if (past[i] && !at.encloses && at.near > from && at.near <= zoneEnd) ++lookedPast;
        }
        if (lookedPast > kMostLookedPast) return false;
        from = zoneEnd;
    }
    float nearestSure = kNone;
    for (const Physics::Meeting& m : spans)
        if (!m.at.encloses && m.at.near > from && m.at.sure)
            nearestSure = std::min(nearestSure, m.at.far);
    mayBeFirst.clear();
    for (const Physics::Meeting& m : spans) {
        if (m.at.encloses || m.at.near <= from || m.at.near > nearestSure) continue;
        DamageReceiver* receiver = nullptr;
        looksPast(ownRoot, m.collider->gameObject(), receiver);
        mayBeFirst.push_back({m.collider, receiver});
    }
    maybeNothing = nearestSure == kNone;
    return true;
}

}  // namespace

bool shotLooks(const ShotRay& ray) {
    return !(glm::length(ray.direction) <= 1e-6f) && ray.range > 0.0f;
}

bool shotCandidates(const ShotRay& ray, std::vector<ShotTarget>& mayBeFirst, bool& maybeNothing) {
    mayBeFirst.clear();
    maybeNothing = true;
    if (!shotLooks(ray)) return true;
    const float len = glm::length(ray.direction);
    thread_local std::vector<Collider*> colliders;
    bool surelyMeets = false;
    if (!Physics::MayMeetFirst(ray.origin, ray.direction / len, colliders, surelyMeets, ray.range,
                               ray.layerMask))
        return false;
    const GameObject* ownRoot = ray.shooter ? ray.shooter->root() : nullptr;
    for (Collider* c : colliders) {
        DamageReceiver* receiver = nullptr;
        if (looksPast(ownRoot, c->gameObject(), receiver))
            return candidatesPastSkips(ray, ray.direction / len, mayBeFirst, maybeNothing);
        mayBeFirst.push_back({c, receiver});
    }
    maybeNothing = !surelyMeets;
    return true;
}

bool castShot(const ShotRay& ray, ShotHit& out) {
    if (!shotLooks(ray)) return false;
    const float len = glm::length(ray.direction);
    const glm::vec3 dir = ray.direction / len;
    const GameObject* ownRoot = ray.shooter ? ray.shooter->root() : nullptr;
    glm::vec3 from = ray.origin;
    float left = ray.range;
    float travelled = 0.0f;
    for (int i = 0; i <= kMaxSkips && left > 0.0f; ++i) {
        RaycastHit hit;
        if (!raycast(from, dir, left, ray.layerMask, hit)) return false;
        GameObject* object = hit.gameObject();
        bool skip = !object || (ownRoot && object->root() == ownRoot);
        DamageReceiver* receiver = skip ? nullptr : damageReceiverOf(*object);
        if (receiver && !receiver->takesDamage()) skip = true;
        if (!skip) {
            hit.distance += travelled;
            out.hit = hit;
            out.receiver = receiver;
            return true;
        }
        const float step = hit.distance + kStepPast;
        from += dir * step;
        left -= step;
        travelled += step;
    }
    return false;
}

}  // namespace pounce
