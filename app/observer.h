#pragma once
// Watches the running level for what the trace should carry beyond the game's own events: the
// hero's health as it changes (with the damage taken), the moment the hero goes down, and, at a
// chosen rate, where the hero and the enemies are.
#include "engine/lifetime.h"
#include "engine/system.h"

namespace pounce {
class Engine;
class GameObject;
}  // namespace pounce

namespace pounce::app {

class RunObserver : public System {
  public:
    // `positionsHz` 0: no position records.
    RunObserver(Engine& engine, double positionsHz);

    void frameUpdate(double dt) override;
    void sceneActivated(Scene& scene) override;

  private:
    void watchHealth(GameObject& hero);
    void recordPositions(GameObject* hero);

    Engine& engine_;
    double positionsEvery_ = 0.0;  // seconds of the run's clock
    double nextPositions_ = 0.0;
    Handle<GameObject> hero_;
    int health_ = 0;
    bool watching_ = false;
};

}  // namespace pounce::app
