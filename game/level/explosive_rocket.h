#pragma once
// The charge of a rocket: hit points, a blast a moment after they are gone, damage falling off
// with the distance to what the blast finds in its radius and can see, a push on loose bodies,
// and afterwards the rocket goes back to its pool or away.
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class AudioSource;
class Collider;
class Rigidbody;
class WeaponEffects;
}  // namespace pounce

namespace pounce::game {

class Explosiverocket : public Component {
  public:
    Ref<WeaponEffects> effectsComponent;
    float hitPoints = 100.0f;
    float initialHitPoints = 100.0f;
    float explosionDamage = 200.0f;
    float damageDelay = 0.2f;
    float explosionDamageAmt = 0.0f;
    float blastForce = 15.0f;
    float radius = 7.0f;
    int blastMask = 0;
    Ref<Transform> myTransform;
    bool detonated = false;
    bool audioPlayed = false;
    int objectPoolIndex = 0;  // 0: not pooled
    Ref<AudioSource> aSource;
    Ref<Collider> hitCollider;
    Ref<Rigidbody> hitRigidbody;

    // The layers the blast treats by kind.
    static constexpr int kPropLayer = 0;
    static constexpr int kHeroLayer = 11;
    static constexpr int kEnemyLayer = 13;
    static constexpr float kUpwardsModifier = 3.0f;
    static constexpr float kSoundPoll = 0.2f;  // seconds of game time between looks at the sound

    void ApplyDamage(float damage);
    void ResetExplosiveObject();
    // The blast itself, which the detonation runs once its delay is over: damage, removal
    // after a hit and pushes for what lies within the radius.
    void blast();

    void start() override;
    void onDisable() override;

    static void describe(TypeBuilder<Explosiverocket>& t);

  private:
    // The blast's sound the rocket waits for: the explosion's when it has one, else its own.
    Ref<AudioSource> blastSound_;
    Routine Detonate();
    Routine DetectDestroyed();
    void hurt(GameObject& target);
    void leaveBehind();
    void setRendererEnabled(bool on);
};

}  // namespace pounce::game
