#pragma once
// A limb of a shooter-kit character (head, arm...): hits on it reach the character's damage
// component, scaled by how much this part counts.
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/describe.h"
#include "kits/shooter/damage.h"

namespace pounce {

class CharacterDamage;

class BodyPartDamage : public Component, public DamageReceiver {
  public:
    Ref<CharacterDamage> character;  // found on this object or above it when unset
    float damageMultiplier = 1.0f;

    void ApplyDamage(float damage, glm::vec3 attackDir = glm::vec3(0.0f),
                     glm::vec3 attackerPos = glm::vec3(0.0f), Transform* attacker = nullptr,
                     bool isPlayer = false, bool isExplosion = false);

    void TakeDamage(const DamageHit& hit) override;
    bool takesDamage() const override;

    void start() override;
    static void describe(TypeBuilder<BodyPartDamage>& t);

  private:
    CharacterDamage* owner();
};

}  // namespace pounce
