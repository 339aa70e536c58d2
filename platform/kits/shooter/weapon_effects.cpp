/*
 * Counts each impact and explosion asked for and places a short-lived object for it. Both effects
 * take their object from the shared pool by index, and an explosion falls back to its template
 * when the pool cannot serve it. Counters and the last blast position are set before the early
 * returns, so they record requests rather than objects placed.
 */
#include "kits/shooter/weapon_effects.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "kits/shooter/object_pool.h"

namespace pounce {

namespace {
// A mark faces out of the surface it sits on.
glm::quat facing(glm::vec3 normal) {
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    const float len = glm::length(normal);
    // A normal with almost no length has no direction to divide out, so the mark stays unturned.
    if (len <= 1e-6f) return none;
    const glm::vec3 out = normal / len;
    const glm::vec3 ahead(0.0f, 0.0f, 1.0f);
    const float d = glm::dot(ahead, out);
    // Near parallel or opposite, the cross product below shrinks toward zero and gives no usable
    // axis. A normal of (0, 0, -1) has d = -1 and takes a half turn about Y instead.
    if (d > 0.9999f) return none;
    if (d < -0.9999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
    // A normal of (1, 0, 0) has d = 0 and axis (0, 1, 0): a quarter turn that carries +Z onto +X.
    return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(ahead, out)));
}
}  // namespace

void WeaponEffects::ImpactEffects(glm::vec3 point, glm::vec3 normal) {
    ++impacts_;
    if (impactPool < 0) return;
    if (ObjectPool* pool = ObjectPool::main())
        pool->Take(impactPool, point, facing(normal), impactSeconds);
}

GameObject* WeaponEffects::ExplosionEffects(glm::vec3 position) {
    ++explosions_;
    lastExplosion_ = position;
    const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
    ObjectPool* pool = ObjectPool::main();
    // An index outside the pool falls through to the template, but a null from Take is returned as
    // it is.
    if (pool && explosionPool >= 0 && explosionPool < pool->poolCount())
        return pool->Take(explosionPool, position, upright, explosionSeconds);
    if (!explosion) return nullptr;
    GameObject* made = Object::Instantiate(explosion, position, upright);
    if (made) Object::Destroy(made, explosionSeconds);
    return made;
}

WeaponEffects* WeaponEffects::fromMainCamera() {
    Camera* camera = Camera::main();
    if (!camera) return nullptr;
    auto* control = camera->getComponent<CameraControl>();
    if (!control || !control->playerObj) return nullptr;
    return control->playerObj->getComponentInChildren<WeaponEffects>(true);
}

void WeaponEffects::describe(TypeBuilder<WeaponEffects>& t) {
    t.field("impactPool", &WeaponEffects::impactPool)
        .field("impactSeconds", &WeaponEffects::impactSeconds)
        .field("explosionPool", &WeaponEffects::explosionPool)
        .field("explosion", &WeaponEffects::explosion)
        .field("explosionSeconds", &WeaponEffects::explosionSeconds)
        .property("impacts", &WeaponEffects::impacts)
        .property("explosions", &WeaponEffects::explosions)
        .property("lastExplosion", &WeaponEffects::lastExplosion);
}

void CameraControl::describe(TypeBuilder<CameraControl>& t) {
    t.field("playerObj", &CameraControl::playerObj);
}

}  // namespace pounce
