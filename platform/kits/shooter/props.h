#pragma once
// Props of the shooter kit that take damage: a breakable object that goes to pieces, a fruit
// that falls from its branch when struck, an explosive object (a barrel) that blows up once its
// hit points are gone, and a mine that any hit sets off. Shots and blasts reach each of them
// through its damage call.
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"
#include "kits/shooter/damage.h"

namespace pounce {

class BreakableObject : public Component, public DamageReceiver {
  public:
    float hitPoints = 40.0f;
    const Template* brokenObject = nullptr;  // put in its place when it breaks; may be unset

    void ApplyDamage(float damage);
    bool isBroken() const { return broken_; }

    void TakeDamage(const DamageHit& hit) override { ApplyDamage(hit.amount); }
    bool takesDamage() const override { return !broken_; }

    static void describe(TypeBuilder<BreakableObject>& t);

  private:
    bool broken_ = false;
};

// Hangs where the scene put it (its rigid body kinematic) until struck, then drops.
class FallingFruit : public Component, public DamageReceiver {
  public:
    float damageTaken = 0.0f;

    void ApplyDamage(float damage);
    bool hasFallen() const { return fallen_; }

    void TakeDamage(const DamageHit& hit) override { ApplyDamage(hit.amount); }

    static void describe(TypeBuilder<FallingFruit>& t);

  private:
    bool fallen_ = false;
};

// Blows up `detonationDelay` seconds of game time after its hit points are gone: the explosion
// effect of the hero's weapon effects where it stood, damage falling off linearly to nothing at
// `radius` to whatever takes damage around it, and the object goes away.
class ExplosiveObject : public Component, public DamageReceiver {
  public:
    float hitPoints = 60.0f;
    float explosionDamage = 150.0f;
    float radius = 5.0f;
    float detonationDelay = 0.25f;

    void ApplyDamage(float damage);
    bool hasDetonated() const { return detonated_; }

    void TakeDamage(const DamageHit& hit) override { ApplyDamage(hit.amount); }
    bool takesDamage() const override { return !detonated_; }

    static void describe(TypeBuilder<ExplosiveObject>& t);

  private:
    Routine blowUp();
    bool detonated_ = false;
};

// Any hit sets it off, a moment later.
class Mine : public Component, public DamageReceiver {
  public:
    float explosionDamage = 120.0f;
    float radius = 4.0f;
    float detonationDelay = 0.1f;

    void ApplyDamage(float damage);
    bool hasDetonated() const { return detonated_; }

    void TakeDamage(const DamageHit& hit) override { ApplyDamage(hit.amount); }
    bool takesDamage() const override { return !detonated_; }

    static void describe(TypeBuilder<Mine>& t);

  private:
    Routine blowUp();
    bool detonated_ = false;
};

// The blast of a prop: every receiver with a collider within `radius` of `centre` (the
// `source` object's own hierarchy left out) takes `damage` x (1 - distance / radius), once.
void propBlast(GameObject& source, glm::vec3 centre, float radius, float damage);

}  // namespace pounce
