/*
 * Spends the static amountThings at one per frame, placing a Bone at a randomly picked point, and
 * idles once the amount or the point list is empty.
 */
#include "game/level/spawner_list.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/registry.h"

namespace pounce::game {

void SpawnerList::update() {
    if (amountThings <= 0 || spawns.empty()) return;
    const int pick = Random::Range(0, static_cast<int>(spawns.size()));
    if (GameObject* point = spawns[static_cast<std::size_t>(pick)]) {
        const Transform& at = point->transform();
        Object::Instantiate(Bone, at.position(), at.rotation());
    }
    // Counted down even when the picked point is unset, so that frame places nothing.
    amountThings -= 1;
}

void SpawnerList::describe(TypeBuilder<SpawnerList>& t) {
    t.field("spawns", &SpawnerList::spawns)
        .field("Bone", &SpawnerList::Bone)
        .staticField("amountThings", &SpawnerList::amountThings);
}

}  // namespace pounce::game
