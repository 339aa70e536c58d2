/*
 * Runs a weapon against game time. Fire spends a round, sets the moment of the next shot, then
 * hands the aim to a launcher or sends one ray per pellet, each turned into damage or a push.
 * Reload only marks the reload as under way; update moves the rounds once its moment has come.
 * Sounds and the launcher are looked up in awake, so that has to run before the first shot.
 */
#include "kits/shooter/weapon.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "kits/shooter/damage.h"
#include "kits/shooter/weapon_effects.h"
#include "physics/rigidbody.h"

namespace pounce {

namespace {
double now() {
    return Engine::current().time().time;
}
}  // namespace

void Weapon::awake() {
    audio_ = getComponent<AudioSource>();
    launcher_ = getComponent<ShotLauncher>();
}

void Weapon::onDisable() {
    // Putting a weapon away drops a reload that was under way.
    reloading_ = false;
}

void Weapon::update() {
    if (!reloading_ || now() < reloadDoneAt_) return;
    reloading_ = false;
    // Takes what the magazine lacks or what the reserve still holds, whichever is less: with 5 of
    // 12 loaded and 4 in reserve, min(7, 4) moves 4, leaving 9 and 0. The inner max calls keep a
    // negative count from moving rounds backwards.
    const int take = std::min(std::max(0, magazineSize - magazine), std::max(0, reserve));
    magazine += take;
    reserve -= take;
}

bool Weapon::readyToFire() const {
    return isActiveAndEnabled() && !reloading_ && now() >= nextShotAt_ && (melee || magazine > 0);
}

bool Weapon::Fire(const ShotRay& aim) {
    if (!isActiveAndEnabled() || reloading_ || now() < nextShotAt_) return false;
    if (!melee && magazine <= 0) {
        sound(emptySound);
        // An empty trigger pull uses up the interval too, so calling Fire every frame repeats the
        // sound at the firing rate.
        nextShotAt_ = now() + fireInterval;
        return false;
    }
    if (!melee) magazine -= 1;
    nextShotAt_ = now() + fireInterval;
    ++shots_;
    sound(fireSound);
    if (launcher_) {
        launcher_->Launch(*this, aim);
        return true;
    }
    // One round covers all the pellets, and a count of 0 or less still shoots one ray.
    for (int i = 0; i < std::max(1, pellets); ++i)
        shootPellet(aim, spreadOf(aim.direction));
    return true;
}

glm::vec3 Weapon::spreadOf(glm::vec3 direction) const {
    const float len = glm::length(direction);
    // Too short to normalize; castShot then meets nothing with it.
    if (len <= 1e-6f) return direction;
    const glm::vec3 dir = direction / len;
    if (spread <= 0.0f) return dir;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    glm::vec3 side = glm::cross(up, dir);
    // Aiming straight up or down makes the cross product vanish, and normalizing it would divide
    // by zero, so the x axis stands in.
    if (glm::dot(side, side) < 1e-8f) side = glm::vec3(1.0f, 0.0f, 0.0f);
    side = glm::normalize(side);
    const float yaw = glm::radians(Random::Range(-spread, spread));
    const float pitch = glm::radians(Random::Range(-spread, spread));
    return glm::angleAxis(yaw, up) * (glm::angleAxis(pitch, side) * dir);
}

void Weapon::shootPellet(const ShotRay& aim, glm::vec3 direction) {
    ShotRay ray = aim;
    ray.direction = direction;
    ray.range = range;
    ray.layerMask = hitMask;
    ShotHit shot;
    if (!castShot(ray, shot)) return;
    // Counted per pellet and for walls as well, so hits_ can outgrow shots_: one shot of 8 pellets
    // may add 8.
    ++hits_;
    if (shot.receiver) {
        DamageHit hit;
        hit.amount = damage;
        hit.direction = direction;
        hit.attackerPosition = aim.origin;
        hit.attacker = &gameObject();
        hit.byPlayer = true;
        hit.melee = melee;
        hit.body = shot.hit.rigidbody;
        hit.force = force;
        shot.receiver->TakeDamage(hit);
    } else if (Rigidbody* body = shot.hit.rigidbody; body && !body->isKinematic()) {
        // Reached only without a receiver; otherwise the body and force travel in the hit.
        body->AddForce(direction * force, ForceMode::Impulse);
    }
    if (WeaponEffects* fx = effects()) fx->ImpactEffects(shot.hit.point, shot.hit.normal);
}

bool Weapon::Reload() {
    if (melee || reloading_ || magazine >= magazineSize || reserve <= 0) return false;
    if (!isActiveAndEnabled()) return false;
    reloading_ = true;
    reloadDoneAt_ = now() + reloadSeconds;
    sound(reloadSound);
    return true;
}

int Weapon::AddAmmo(int rounds) {
    // With 230 of 240 held, an offer of 30 takes 10; a negative offer takes none.
    const int take = std::clamp(maxReserve - reserve, 0, std::max(0, rounds));
    reserve += take;
    return take;
}

void Weapon::sound(const AudioClip* clip) {
    if (audio_ && clip) audio_->PlayOneShot(clip);
}

WeaponEffects* Weapon::effects() {
    if (WeaponEffects* fx = effects_.get()) return fx;
    // A search that found nothing is not repeated for each later impact.
    if (effectsSearched_) return nullptr;
    effectsSearched_ = true;
    WeaponEffects* fx = gameObject().root()->getComponentInChildren<WeaponEffects>(true);
    if (!fx) fx = WeaponEffects::fromMainCamera();
    effects_ = Handle<WeaponEffects>(fx);
    return fx;
}

void Weapon::describe(TypeBuilder<Weapon>& t) {
    t.field("carried", &Weapon::carried)
        .field("melee", &Weapon::melee)
        .field("magazineSize", &Weapon::magazineSize)
        .field("magazine", &Weapon::magazine)
        .field("reserve", &Weapon::reserve)
        .field("maxReserve", &Weapon::maxReserve)
        .field("damage", &Weapon::damage)
        .field("fireInterval", &Weapon::fireInterval)
        .field("range", &Weapon::range)
        .field("force", &Weapon::force)
        .field("pellets", &Weapon::pellets)
        .field("spread", &Weapon::spread)
        .field("reloadSeconds", &Weapon::reloadSeconds)
        .field("hitMask", &Weapon::hitMask)
        .field("fireSound", &Weapon::fireSound)
        .field("reloadSound", &Weapon::reloadSound)
        .field("emptySound", &Weapon::emptySound)
        .property("reloading", &Weapon::isReloading)
        .property("hasAmmo", &Weapon::hasAmmo)
        .property("shotsFired", &Weapon::shotsFired)
        .property("hits", &Weapon::hits);
}

}  // namespace pounce
