/*
 * Passes hits on one body part on to its character's damage component, scaled by the part's
 * multiplier: 20 damage on a part with 2.5 costs the character 50. A hit is dropped when no
 * character is found.
 */
#include "kits/shooter/body_part_damage.h"

#include "engine/game_object.h"
#include "engine/registry.h"
#include "kits/shooter/character_damage.h"
#include "kits/shooter/self_or_parents.h"
#include "physics/rigidbody.h"

namespace pounce {

void BodyPartDamage::start() {
    owner();
}

// A successful search is stored in `character`, so later hits skip it; a failed one is repeated on
// the next call.
CharacterDamage* BodyPartDamage::owner() {
    if (!character) character = inSelfOrParents<CharacterDamage>(gameObject());
    return character;
}

void BodyPartDamage::ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos,
                                 Transform* attacker, bool isPlayer, bool isExplosion) {
    if (CharacterDamage* c = owner())
        c->ApplyDamage(damage * damageMultiplier, attackDir, attackerPos, attacker, isPlayer,
                       isExplosion, getComponent<Rigidbody>());
}

void BodyPartDamage::TakeDamage(const DamageHit& hit) {
    ApplyDamage(hit.amount, hit.direction, hit.attackerPosition,
                hit.attacker ? &hit.attacker->transform() : nullptr, hit.byPlayer, hit.explosion);
}

// Reads the stored reference without searching, which is why start() looks the owner up early.
bool BodyPartDamage::takesDamage() const {
    return character && character->takesDamage();
}

void BodyPartDamage::describe(TypeBuilder<BodyPartDamage>& t) {
    t.field("character", &BodyPartDamage::character)
        .field("damageMultiplier", &BodyPartDamage::damageMultiplier);
}

}  // namespace pounce
