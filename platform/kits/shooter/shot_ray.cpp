#include "kits/shooter/shot_ray.h"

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

bool shotCandidates(const ShotRay& ray, std::vector<ShotTarget>& mayBeFirst, bool& maybeNothing) {
    mayBeFirst.clear();
    maybeNothing = true;
    const float len = glm::length(ray.direction);
    if (len <= 1e-6f || !(ray.range > 0.0f)) return true;
    thread_local std::vector<Collider*> colliders;
    bool surelyMeets = false;
    if (!Physics::MayMeetFirst(ray.origin, ray.direction / len, colliders, surelyMeets, ray.range,
                               ray.layerMask))
        return false;
    const GameObject* ownRoot = ray.shooter ? ray.shooter->root() : nullptr;
    for (Collider* c : colliders) {
        // What castShot looks past it casts again beyond, from the far side: that is its to tell.
        GameObject& object = c->gameObject();
        if (ownRoot && object.root() == ownRoot) return false;
        DamageReceiver* receiver = damageReceiverOf(object);
        if (receiver && !receiver->takesDamage()) return false;
        mayBeFirst.push_back({c, receiver});
    }
    maybeNothing = !surelyMeets;
    return true;
}

bool castShot(const ShotRay& ray, ShotHit& out) {
    const float len = glm::length(ray.direction);
    if (len <= 1e-6f || !(ray.range > 0.0f)) return false;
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
