/*
 * Keeps the roster that enemies join and leave as they are enabled and disabled, and caches the
 * player for them. frameStart() reopens the tag search, so a missing player costs one search a
 * frame however many enemies ask.
 */
#include "kits/enemy_ai/enemy_ai_system.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "kits/enemy_ai/enemy_ai.h"

namespace pounce {

GameObject* EnemyAiSystem::player() {
    GameObject* p = player_.get();
    // Checked on every call, since the cached object may have been disabled, retagged or marked
    // for removal since.
    if (p && p->activeInHierarchy() && !p->pendingRemoval() && p->compareTag("Player")) return p;
    if (searched_) return nullptr;
    searched_ = true;
    player_ = Handle<GameObject>(Object::FindWithTag("Player"));
    return player_.get();
}

// Dead enemies stay on the roster while enabled, so they are filtered out here.
std::size_t EnemyAiSystem::liveCount() const {
    return static_cast<std::size_t>(
        std::count_if(roster_.begin(), roster_.end(), [](EnemyAI* e) { return !e->isDead(); }));
}

void EnemyAiSystem::add(EnemyAI* enemy) {
    roster_.push_back(enemy);
}

void EnemyAiSystem::remove(EnemyAI* enemy) {
    auto it = std::find(roster_.begin(), roster_.end(), enemy);
    if (it != roster_.end()) roster_.erase(it);
}

void EnemyAiSystem::frameStart(double) {
    searched_ = false;
}

void EnemyAiSystem::sceneUnloading(Scene&) {
    player_.reset();
}

}  // namespace pounce
