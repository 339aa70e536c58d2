/*
 * Subtracts hits from the hit points and carries out the death when they run out. TakeDamage()
 * unpacks its hit into ApplyDamage(), which marks the character dead and picks the death: the
 * ragdoll one frees the limb bodies and removes the object after a delay, the plain one asks for
 * removal without a delay.
 */
#include "kits/shooter/character_damage.h"

#include <glm/geometric.hpp>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "physics/collider.h"
#include "physics/rigidbody.h"

namespace pounce {

// A function-local static is built on first use, so hooks can be set whatever the order of static
// initialisation.
CharacterDamage::DeathHooks& CharacterDamage::deathHooks() {
    static DeathHooks hooks;
    return hooks;
}

void CharacterDamage::ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3, Transform*, bool,
                                  bool, Rigidbody* hitBody, float bodyForce) {
    if (hitPoints <= 0.0f) return;
    hitPoints -= damage;
    if (hitPoints > 0.0f) return;
    dead_ = true;
    const float len = glm::length(attackDir);
    // Only the heading of the direction counts, not its length: (0, 0, 4) with force 10 gives (0,
    // 0, 10). A near-zero direction gives no push instead of a division by zero.
    const glm::vec3 push = len > 1e-6f ? attackDir / len * bodyForce : glm::vec3(0.0f);
    if (ragdollDeath)
        RagDollDie(push, hitBody);
    else
        Die();
}

void CharacterDamage::TakeDamage(const DamageHit& hit) {
    ApplyDamage(hit.amount, hit.direction, hit.attackerPosition,
                hit.attacker ? &hit.attacker->transform() : nullptr, hit.byPlayer, hit.explosion,
                hit.body, hit.force);
}

void CharacterDamage::RagDollDie(glm::vec3 push, Rigidbody* hitBody) {
    // A running animation would compete with physics for the poses of the limbs.
    if (auto* anim = gameObject().getComponentInChildren<Animation>(true)) anim->setEnabled(false);
    for (Collider* c : gameObject().getComponents<Collider>())
        c->setEnabled(false);
    // Starting from the children leaves the character's own rigid body as it is.
    for (auto& child : gameObject().children())
        for (Rigidbody* limb : child->getComponentsInChildren<Rigidbody>(true))
            limb->setIsKinematic(false);
    // Comes after the limbs are freed, since a kinematic body does not respond to forces.
    if (hitBody) hitBody->AddForce(push, ForceMode::Impulse);
    if (dieSound) {
        if (auto& hook = deathHooks().beforeRagdollDeathSound) hook(*this);
        playDieSound();
    }
    Object::Destroy(&gameObject(), removeBodyDelay);
}

void CharacterDamage::Die() {
    playDieSound();
    Object::Destroy(&gameObject());
}

void CharacterDamage::playDieSound() {
    if (!dieSound) return;
    // The character may be gone before the sound ends, so the sound gets a source of its own.
    GameObject& speaker = Engine::current().createObject("DieSound");
    speaker.transform().setPosition(transform().position());
    auto& source = speaker.addComponent<AudioSource>();
    source.spatialBlend = 1.0f;  // heard from there, not as a sound of the screen
    source.PlayOneShot(dieSound);
    Object::Destroy(&speaker, dieSound->length);
}

void CharacterDamage::describe(TypeBuilder<CharacterDamage>& t) {
    t.field("hitPoints", &CharacterDamage::hitPoints)
        .field("ragdollDeath", &CharacterDamage::ragdollDeath)
        .field("dieSound", &CharacterDamage::dieSound)
        .field("removeBodyDelay", &CharacterDamage::removeBodyDelay)
        .property("dead", &CharacterDamage::isDead);
}

}  // namespace pounce
