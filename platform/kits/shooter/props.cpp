/*
 * Gives props their reactions to damage: one is swapped for a broken version, one drops, and two
 * explode after a delay. The exploding ones set a flag, then start a routine that waits, calls
 * propBlast() and removes the object. propBlast() finds colliders within the radius and hands each
 * damage receiver a share that shrinks with distance.
 */
#include "kits/shooter/props.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "kits/shooter/weapon_effects.h"
#include "physics/collider.h"
#include "physics/physics.h"
#include "physics/rigidbody.h"

namespace pounce {

void BreakableObject::ApplyDamage(float damage) {
    // Later hits must not spawn a second broken version.
    if (broken_) return;
    hitPoints -= damage;
    if (hitPoints > 0.0f) return;
    broken_ = true;
    const Transform& t = transform();
    if (brokenObject) Object::Instantiate(brokenObject, t.position(), t.rotation());
    Object::Destroy(&gameObject());
}

void BreakableObject::describe(TypeBuilder<BreakableObject>& t) {
    t.field("hitPoints", &BreakableObject::hitPoints)
        .field("brokenObject", &BreakableObject::brokenObject)
        .property("broken", &BreakableObject::isBroken);
}

void FallingFruit::ApplyDamage(float damage) {
    // Damage is summed even after the fall; only the fall itself happens once.
    damageTaken += damage;
    if (fallen_) return;
    fallen_ = true;
    if (auto* body = getComponent<Rigidbody>()) {
        body->setIsKinematic(false);
        body->setUseGravity(true);
        // A sleeping body is not simulated, so without this the fruit could stay hanging.
        body->WakeUp();
    }
}

void FallingFruit::describe(TypeBuilder<FallingFruit>& t) {
    t.field("damageTaken", &FallingFruit::damageTaken).property("fallen", &FallingFruit::hasFallen);
}

void propBlast(GameObject& source, glm::vec3 centre, float radius, float damage) {
    if (WeaponEffects* fx = WeaponEffects::fromMainCamera()) fx->ExplosionEffects(centre);
    // The effects above play even without a radius. The negated test also stops NaN, and it keeps
    // zero out of the division below.
    if (!(radius > 0.0f)) return;
    const GameObject* own = source.root();
    std::vector<DamageReceiver*> done;
    for (Collider* c : Physics::OverlapSphere(centre, radius)) {
        GameObject& o = c->gameObject();
        // Comparing roots spares the source's whole hierarchy, parents and siblings included.
        if (o.root() == own || o.pendingRemoval()) continue;
        DamageReceiver* r = damageReceiverOf(o);
        // Several colliders can lead to one receiver, such as the limbs of a character; the list
        // lets the blast hurt it once, with the first collider met setting the distance.
        if (!r || !r->takesDamage() || std::find(done.begin(), done.end(), r) != done.end())
            continue;
        done.push_back(r);
        const glm::vec3 to = o.transform().position() - centre;
        // With radius 5 and damage 100, an object 2 away gets a share of 0.6, so 60. A large
        // collider can overlap while its origin lies outside the radius; the clamp then gives 0
        // rather than a negative amount.
        const float share = std::clamp(1.0f - glm::length(to) / radius, 0.0f, 1.0f);
        DamageHit hit;
        hit.amount = damage * share;
        // Keeps its full length, so a receiver that needs a unit vector must normalise it, as
        // CharacterDamage does.
        hit.direction = to;
        hit.attackerPosition = centre;
        hit.attacker = &source;
        hit.explosion = true;
        r->TakeDamage(hit);
    }
}

void ExplosiveObject::ApplyDamage(float damage) {
    hitPoints -= damage;
    if (hitPoints > 0.0f || detonated_) return;
    // Set before the delay starts, so hits during the wait do not start a second blast.
    detonated_ = true;
    startRoutine(blowUp());
}

Routine ExplosiveObject::blowUp() {
    co_await WaitSeconds{detonationDelay};
    // The position is read after the wait, so a prop that was moved explodes where it is now.
    propBlast(gameObject(), transform().position(), radius, explosionDamage);
    Object::Destroy(&gameObject());
}

void ExplosiveObject::describe(TypeBuilder<ExplosiveObject>& t) {
    t.field("hitPoints", &ExplosiveObject::hitPoints)
        .field("explosionDamage", &ExplosiveObject::explosionDamage)
        .field("radius", &ExplosiveObject::radius)
        .field("detonationDelay", &ExplosiveObject::detonationDelay)
        .property("detonated", &ExplosiveObject::hasDetonated);
}

// The amount is ignored: any first hit sets the mine off, even one of zero damage.
void Mine::ApplyDamage(float) {
    if (detonated_) return;
    detonated_ = true;
    startRoutine(blowUp());
}

Routine Mine::blowUp() {
    co_await WaitSeconds{detonationDelay};
    propBlast(gameObject(), transform().position(), radius, explosionDamage);
    Object::Destroy(&gameObject());
}

void Mine::describe(TypeBuilder<Mine>& t) {
    t.field("explosionDamage", &Mine::explosionDamage)
        .field("radius", &Mine::radius)
        .field("detonationDelay", &Mine::detonationDelay)
        .property("detonated", &Mine::hasDetonated);
}

}  // namespace pounce
