/*
 * Turns one shot into a flying rocket: it works out direction and start point, obtains a rocket
 * from the pool or the template, readies its charge and fuse, and then gives it velocity. Charge,
 * fuse and body are each optional on the rocket.
 */
#include "game/level/rocket_launcher.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "game/level/explosive_rocket.h"
#include "game/level/rocket_object.h"
#include "kits/shooter/object_pool.h"
#include "physics/rigidbody.h"

namespace pounce::game {

void RocketLauncher::Launch(Weapon& weapon, const ShotRay& aim) {
    const float len = glm::length(aim.direction);
    // A direction of almost no length cannot be normalised, so the rocket then goes along +Z.
    const glm::vec3 dir = len > 1e-6f ? aim.direction / len : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 at = aim.origin + dir * muzzleDistance;
    const glm::quat facing = glm::quatLookAtLH(dir, glm::vec3(0.0f, 1.0f, 0.0f));
    ObjectPool* pool = rocketPool > 0 ? ObjectPool::main() : nullptr;
    GameObject* made = pool ? pool->Take(rocketPool, at, facing) : nullptr;
    const bool pooled = made != nullptr;
    // Also the fallback when a pool exists but Take returned nothing.
    if (!made && rocket) made = Object::Instantiate(rocket, at, facing);
    if (!made) {
        Debug::LogWarning("RocketLauncher: no rocket to launch");
        return;
    }
    ++launched_;
    if (auto* charge = made->getComponent<Explosiverocket>()) {
        charge->ResetExplosiveObject();
        // 0 marks a rocket made from the template, so it is not taken for one of the pool's.
        charge->objectPoolIndex = pooled ? rocketPool : 0;
    }
    if (auto* fuse = made->getComponent<RocketObject>(); fuse && fuseToAim && speed > 0.0f) {
        ShotRay ray = aim;
        ray.range = weapon.range;
        ray.layerMask = weapon.hitMask;
        ShotHit hit;
        const float reach = castShot(ray, hit) ? hit.hit.distance : weapon.range;
        // The rocket starts muzzleDistance ahead, so that stretch is not flown: a hit at 21.2 with
        // speed 20 gives (21.2 - 1.2) / 20 = 1 second. A target nearer than the muzzle would give
        // a negative time, hence the lower limit.
        fuse->fuseTimeAmt = std::max(kShortestFuse, (reach - muzzleDistance) / speed);
    }
    // A rocket waits kinematic where it lies; sent off, it flies free.
    if (auto* body = made->getComponent<Rigidbody>()) {
        body->setIsKinematic(false);
        body->setVelocity(dir * speed);
    }
}

void RocketLauncher::describe(TypeBuilder<RocketLauncher>& t) {
    t.field("rocketPool", &RocketLauncher::rocketPool)
        .field("rocket", &RocketLauncher::rocket)
        .field("speed", &RocketLauncher::speed)
        .field("muzzleDistance", &RocketLauncher::muzzleDistance)
        .field("fuseToAim", &RocketLauncher::fuseToAim)
        .property("launched", &RocketLauncher::launched);
}

}  // namespace pounce::game
