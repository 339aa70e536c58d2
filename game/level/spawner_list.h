#pragma once
// A spare spawner: while its process-wide budget lasts, one copy of its template per frame at a
// randomly chosen spawn point. Nothing sets the budget, so in the shipped scenes it waits.
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce::game {

class SpawnerList : public Component {
  public:
    std::vector<Ref<GameObject>> spawns;
    const Template* Bone = nullptr;
    static inline int amountThings = 0;

    void update() override;

    static void describe(TypeBuilder<SpawnerList>& t);
};

}  // namespace pounce::game
