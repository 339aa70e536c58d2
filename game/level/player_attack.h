#pragma once
// The hero's attack trigger, on each of its attack objects: an enemy of the chosen behaviour
// kind that enters the trigger takes one hit.
#include "engine/component.h"
#include "engine/describe.h"
#include "kits/enemy_ai/enemy_types.h"
#include "physics/collision_listener.h"

namespace pounce::game {

class PlayerAttack : public Component, public CollisionListener {
  public:
    AIBehavior TargetBehavior = AIBehavior::Passive;
    int damage = 5;  // drawn at the first frame
    int MinDamage = 5;
    int MaxDamage = 10;

    static constexpr int kRagdollForce = 200;

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<PlayerAttack>& t);
};

}  // namespace pounce::game
