#include "game/level/explosive_rocket.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "kits/enemy_ai/enemy_ai.h"
#include "kits/shooter/attachments.h"
#include "kits/shooter/body_part_damage.h"
#include "kits/shooter/character_damage.h"
#include "kits/shooter/object_pool.h"
#include "kits/shooter/props.h"
#include "kits/shooter/shooter_player.h"
#include "kits/shooter/weapon_effects.h"
#include "physics/collider.h"
#include "physics/physics.h"
#include "physics/rigidbody.h"

namespace pounce::game {

namespace {
// Nearer than this a target counts as sitting at the centre: there is no direction to cast in.
constexpr float kAtCentre = 1e-5f;
}  // namespace

// initialHitPoints is overwritten with the hitPoints in force at start, so a later reset returns
// to that value and not to the one the field was given.
void Explosiverocket::start() {
    effectsComponent = WeaponEffects::fromMainCamera();
    myTransform = &transform();
    aSource = getComponent<AudioSource>();
    initialHitPoints = hitPoints;
}

void Explosiverocket::onDisable() {
    // A rocket put away (back in its pool) stops its countdowns with it.
    stopAllRoutines();
}

// The flag is set before the routine starts, so more damage during the delay cannot begin a second
// blast. Exactly zero counts as gone: from 100 points, hits of 60 and 40 detonate.
void Explosiverocket::ApplyDamage(float damage) {
    hitPoints -= damage;
    if (hitPoints > 0.0f || detonated) return;
    detonated = true;
    startRoutine(Detonate());
}

Routine Explosiverocket::Detonate() {
    co_await WaitSeconds{damageDelay};
    const glm::vec3 centre = transform().position();
    GameObject* explosion = effectsComponent ? effectsComponent->ExplosionEffects(centre) : nullptr;
    setRendererEnabled(false);
    // The blast is heard from the explosion where it carries a sound: a rocket that strikes a
    // target is removed at the end of this frame, and a sound of its own would go with it.
    AudioSource* sound = explosion ? explosion->getComponent<AudioSource>() : nullptr;
    if (!sound || !sound->clip) sound = aSource.get();
    // A rocket with a sound of its own stays until its blast has been heard out, wherever it
    // plays; one without goes right after its blast.
    blastSound_ = aSource ? sound : nullptr;
    if (sound) {
        const float scale = Time::timeScale();
        sound->pitch = Random::Range(0.75f * scale, scale);
        sound->Play();
    }
    // Without an audio source there is no sound to wait for: it counts as played and over.
    audioPlayed = true;
    blast();
    startRoutine(DetectDestroyed());
}

void Explosiverocket::blast() {
    const glm::vec3 centre = transform().position();
    const Transform* own = myTransform ? myTransform.get() : &transform();
    // One moment of the world for the overlap and every ray of this blast.
    const Physics::QueryBatch batch;
    for (Collider* found : Physics::OverlapSphere(centre, radius, blastMask)) {
        GameObject& target = found->gameObject();
        if (&target.transform() == own || target.pendingRemoval()) continue;
        const glm::vec3 to = target.transform().position() - centre;
        const float d = glm::length(to);
        // A target at the very centre has no direction for the ray: it is in plain sight.
        RaycastHit hit;
        const bool atCentre = d <= kAtCentre;
        if (!atCentre && !Physics::Raycast(centre, to / d, hit, 2.0f * radius)) continue;
        hitCollider = target.getComponent<Collider>();
        explosionDamageAmt = explosionDamage * std::clamp(1.0f - d / radius, 0.0f, 1.0f);
        if (explosionDamageAmt < 1.0f) continue;
        if (!atCentre && hit.collider != hitCollider.get()) continue;  // something in the way
        hurt(target);
        if (auto* body = target.getComponent<Rigidbody>()) {
            hitRigidbody = body;
            body->AddExplosionForce(blastForce * body->mass(), centre, radius, kUpwardsModifier,
                                    ForceMode::Impulse);
        }
    }
}

// The layer picks which components are looked for, and explosionDamageAmt is what they receive. On
// the prop, hero and enemy layers the rocket is then marked for removal, even if the target had
// none of those components.
void Explosiverocket::hurt(GameObject& target) {
    const glm::vec3 centre = transform().position();
    Transform* own = myTransform.get();
    switch (target.layer()) {
        case kPropLayer:
            // The first component found takes the damage, so an object carrying two of these kinds
            // is hurt once.
            if (auto* b = target.getComponent<BreakableObject>())
                b->ApplyDamage(explosionDamageAmt);
            else if (auto* f = target.getComponent<FallingFruit>())
                f->ApplyDamage(explosionDamageAmt);
            else if (auto* e = target.getComponent<ExplosiveObject>())
                e->ApplyDamage(explosionDamageAmt);
            else if (auto* m = target.getComponent<Mine>())
                m->ApplyDamage(explosionDamageAmt);
            break;
        case kHeroLayer:
            if (auto* player = target.getComponent<ShooterPlayer>())
                player->ApplyDamage(explosionDamageAmt, nullptr, false);
            break;
        case kEnemyLayer: {
            // A target with both CharacterDamage and BodyPartDamage gets a call on each; either
            // one keeps the EnemyAI below from being charged for the same blast.
            bool reached = false;
            if (auto* c = target.getComponent<CharacterDamage>()) {
                c->ApplyDamage(explosionDamageAmt, glm::vec3(0.0f), centre, own, false, true,
                               nullptr, 0.0f);
                reached = true;
            }
            if (auto* part = target.getComponent<BodyPartDamage>()) {
                part->ApplyDamage(explosionDamageAmt, glm::vec3(0.0f), centre, own, false, true);
                reached = true;
            }
            // The level's enemies come from the enemy AI package; their deaths count and pay
            // through its death handling like any other kill.
            if (auto* enemy = target.getComponent<EnemyAI>(); enemy && !reached)
                enemy->Damage(static_cast<int>(std::lround(explosionDamageAmt)),
                              AttackerType::Other, &gameObject(), 0);
            break;
        }
        default:
            return;  // other layers are only pushed
    }
    Object::Destroy(&gameObject());
}

Routine Explosiverocket::DetectDestroyed() {
    while (!audioPlayed || (blastSound_ && blastSound_->isPlaying()))
        co_await WaitSeconds{kSoundPoll};
    // A rocket on its way out (it struck a target) is gone for good: never back in a pool.
    if (gameObject().pendingRemoval()) co_return;
    if (objectPoolIndex != 0) {
        ObjectPool* pool = ObjectPool::main();
        if (pool && pool->Return(&gameObject(), objectPoolIndex)) co_return;
        Debug::LogWarning("Explosiverocket: no object pool " + std::to_string(objectPoolIndex) +
                          " to go back to; the rocket is removed");
    }
    leaveBehind();
    Object::Destroy(&gameObject());
}

void Explosiverocket::leaveBehind() {
    ObjectPool* pool = ObjectPool::main();
    for (FadingDecal* decal : gameObject().getComponentsInChildren<FadingDecal>(true)) {
        // The rocket can itself be a decal's holder; without the second test it would be moved
        // under the pool and switched off here.
        if (GameObject* holder = decal->parentObj; holder && holder != &gameObject()) {
            if (pool) holder->setParent(&pool->gameObject(), true);
            holder->SetActive(false);
        }
        decal->gameObject().SetActive(false);
    }
    for (StuckArrow* arrow : gameObject().getComponentsInChildren<StuckArrow>(true))
        if (&arrow->gameObject() != &gameObject()) arrow->Drop();
}

// Makes a used rocket ready again. If detonated stayed true, ApplyDamage would still lower the hit
// points but never start another blast.
void Explosiverocket::ResetExplosiveObject() {
    detonated = false;
    audioPlayed = false;
    hitPoints = initialHitPoints;
    setRendererEnabled(true);
}

void Explosiverocket::setRendererEnabled(bool on) {
    GameObject& o = myTransform ? myTransform->gameObject() : gameObject();
    if (auto* mesh = o.getComponent<Renderer>()) mesh->setEnabled(on);
}

void Explosiverocket::describe(TypeBuilder<Explosiverocket>& t) {
    t.field("effectsComponent", &Explosiverocket::effectsComponent)
        .field("hitPoints", &Explosiverocket::hitPoints)
        .field("initialHitPoints", &Explosiverocket::initialHitPoints)
        .field("explosionDamage", &Explosiverocket::explosionDamage)
        .field("damageDelay", &Explosiverocket::damageDelay)
        .field("explosionDamageAmt", &Explosiverocket::explosionDamageAmt)
        .field("blastForce", &Explosiverocket::blastForce)
        .field("radius", &Explosiverocket::radius)
        .field("blastMask", &Explosiverocket::blastMask)
        .field("myTransform", &Explosiverocket::myTransform)
        .field("detonated", &Explosiverocket::detonated)
        .field("audioPlayed", &Explosiverocket::audioPlayed)
        .field("objectPoolIndex", &Explosiverocket::objectPoolIndex)
        .field("aSource", &Explosiverocket::aSource)
        .field("hitCollider", &Explosiverocket::hitCollider)
        .field("hitRigidbody", &Explosiverocket::hitRigidbody)
        .handler("ApplyDamage", &Explosiverocket::ApplyDamage)
        .handler("ResetExplosiveObject", &Explosiverocket::ResetExplosiveObject);
}

}  // namespace pounce::game
