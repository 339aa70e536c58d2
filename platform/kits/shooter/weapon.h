#pragma once
// One weapon of the shooter kit, on its own object under the hero's weapon holder: whether the
// hero carries it, its magazine and reserve, and how it shoots (a ray per pellet, damage, a
// push, an interval between shots, a reload from the reserve). Blades are weapons too: they
// need no ammunition and reach only a little way.
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"
#include "engine/lifetime.h"
#include "kits/shooter/shot_ray.h"
#include "physics/physics.h"

namespace pounce {

class AudioSource;
class Weapon;
class WeaponEffects;

// A weapon that sends something off instead of shooting rays (a rocket launcher): a component
// on the weapon's object that implements this takes over each shot the weapon fires.
class ShotLauncher {
  public:
    virtual ~ShotLauncher() = default;
    virtual void Launch(Weapon& weapon, const ShotRay& aim) = 0;
};

class Weapon : public Component {
  public:
    bool carried = false;  // offered in the holder's weapon switching
    bool melee = false;    // a blade: no ammunition
    int magazineSize = 12;
    int magazine = 12;  // rounds left in the magazine
    int reserve = 36;   // rounds carried besides the magazine
    int maxReserve = 240;
    float damage = 10.0f;
    float fireInterval = 0.2f;  // seconds of game time between two shots
    float range = 100.0f;
    float force = 200.0f;  // push given to a struck body
    int pellets = 1;       // rays per shot
    float spread = 0.0f;   // degrees off the aim, drawn for each pellet
    float reloadSeconds = 1.5f;
    int hitMask = DefaultRaycastLayers;  // bit n for layer n; the hero's own layer may go

    const AudioClip* fireSound = nullptr;
    const AudioClip* reloadSound = nullptr;
    const AudioClip* emptySound = nullptr;  // the trigger pulled on an empty magazine

    // One shot along the aim (its range and mask are the weapon's own), when the weapon is
    // held, not reloading, its interval has run and it has a round (blades need none). True
    // when it fired.
    bool Fire(const ShotRay& aim);
    // Starts a reload from the reserve; false when the magazine is full, the reserve empty,
    // the weapon a blade or a reload already running.
    bool Reload();
    // Rounds into the reserve, up to maxReserve; returns how many it took.
    int AddAmmo(int rounds);

    bool isReloading() const { return reloading_; }
    // Something left to shoot with: a round in the magazine or the reserve, or a blade.
    bool hasAmmo() const { return melee || magazine > 0 || reserve > 0; }
    bool readyToFire() const;
    int shotsFired() const { return shots_; }
    int hits() const { return hits_; }

    void awake() override;
    void onDisable() override;
    void update() override;

    static void describe(TypeBuilder<Weapon>& t);

  private:
    void shootPellet(const ShotRay& aim, glm::vec3 direction);
    glm::vec3 spreadOf(glm::vec3 direction) const;
    void sound(const AudioClip* clip);
    WeaponEffects* effects();

    AudioSource* audio_ = nullptr;
    ShotLauncher* launcher_ = nullptr;  // a component of this object, found when it wakes
    Handle<WeaponEffects> effects_;
    bool effectsSearched_ = false;
    bool reloading_ = false;
    double reloadDoneAt_ = 0.0;
    double nextShotAt_ = 0.0;
    int shots_ = 0;
    int hits_ = 0;
};

}  // namespace pounce
