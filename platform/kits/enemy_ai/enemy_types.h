#pragma once
// The enemy AI package's vocabulary: how an enemy behaves toward the player, who dealt a hit,
// and the interface through which an enemy's attacks reach whatever it attacks.
#include <span>

namespace pounce {

class EnemyAI;

// The declared values are the package's own numbering, which scenes and games compare with.
enum class AIBehavior { Passive = 0, Cautious = 1, Companion = 2, Aggressive = 3, Pet = 4 };
std::span<const char* const> enumNames(AIBehavior);

// Hostile kinds hunt the player; the others never attack it.
constexpr bool isHostile(AIBehavior b) {
    return b == AIBehavior::Aggressive || b == AIBehavior::Cautious;
}

enum class AttackerType { Player = 0, AI = 1, Other = 2 };
std::span<const char* const> enumNames(AttackerType);

// Implemented by a component on an enemy's target (the player): the enemy's hits land here.
class EnemyAttackReceiver {
  public:
    virtual ~EnemyAttackReceiver() = default;
    virtual void onEnemyAttack(int damage, EnemyAI& attacker) = 0;
};

}  // namespace pounce
