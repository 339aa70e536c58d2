#pragma once
// The package's shared bookkeeping: the roster of enemies that are enabled in the running
// scene, and the player they hunt, looked up once per frame for all of them.
#include <vector>

#include "engine/lifetime.h"
#include "engine/system.h"

namespace pounce {

class EnemyAI;
class GameObject;

class EnemyAiSystem : public System {
  public:
    // The active object tagged "Player", or null.
    GameObject* player();
    const std::vector<EnemyAI*>& enemies() const { return roster_; }
    std::size_t liveCount() const;

    void add(EnemyAI* enemy);
    void remove(EnemyAI* enemy);

    void frameStart(double unscaledDt) override;
    void sceneUnloading(Scene& scene) override;

  private:
    std::vector<EnemyAI*> roster_;
    Handle<GameObject> player_;
    bool searched_ = false;  // a missing player is looked for once per frame
};

}  // namespace pounce
