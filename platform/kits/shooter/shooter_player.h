#pragma once
// The shooter kit's player, on the hero: hit points, the aim that the hero's weapons shoot
// along, and the use-ray that tells whether the hero looks at something it can pick up.
//
// What the game keeps of it beside the hit points: the health bar image `Health_bar`, filled
// to hit points / 100 every frame while the player lives; the process-wide `isHostage_picking`
// (the use-ray is on an object tagged "Usable"); and the process-wide `curr_health`, 100 when
// the player starts and, from 5 seconds of game time after that, the hit points of the frame.
// A frame in which the hit points are 0 or less leaves the bar alone and runs the `down` hook.
#include <deque>
#include <functional>

#include "engine/component.h"
#include "engine/describe.h"
#include "kits/shooter/damage.h"
#include "kits/shooter/shot_ray.h"
#include "physics/physics.h"

namespace pounce {

class Image;
class Transform;

class ShooterPlayer : public Component, public DamageReceiver {
  public:
    float hitPoints = 100.0f;
    float maximumHitPoints = 100.0f;  // healing stops here
    Ref<Image> Health_bar;
    float aimHeight = 0.9f;  // the aim starts this far above the player's position
    float useRange = 2.5f;
    // Layers the use-ray sees (bit n for layer n). A scene leaves out whatever can never be
    // picked up, such as the hero's own layer and the enemies': a ray past them costs less.
    int useMask = DefaultRaycastLayers;

    static inline bool isHostage_picking = false;
    static inline float curr_health = 0.0f;
    static constexpr float kHealthCopyDelay = 5.0f;  // seconds of game time

    // A hit of `damage` points, from `attacker` when known; a blade's when `melee`.
    void ApplyDamage(float damage, Transform* attacker = nullptr, bool melee = false);
    void HealPlayer(float amount);
    bool isDead() const { return hitPoints <= 0.0f; }

    // Where the hero's weapons shoot: from chest height along the player's facing.
    ShotRay aim() const;

    // Copies of the hit points asked for and not yet taken.
    std::size_t healthCopiesPending() const { return copiesDue_.size(); }

    void TakeDamage(const DamageHit& hit) override;
    bool takesDamage() const override { return !isDead(); }

    // Set once by the game at start-up; `down` runs in every frame the player is down.
    struct Hooks {
        std::function<void(ShooterPlayer&)> down;
    };
    static Hooks& hooks();

    void awake() override;
    void start() override;
    void update() override;

    static void describe(TypeBuilder<ShooterPlayer>& t);

  private:
    void copyHealth();
    void useRay();
    void applyDamageHandler(float damage) { ApplyDamage(damage); }

    std::deque<double> copiesDue_;  // game times at which a health copy is taken
};

}  // namespace pounce
