#pragma once
// The level's spawner: sets the kill target when the level scene starts, and spawns waves of
// at most four enemies from one template at a time at the spawn points of the scene. It owns
// the process-wide kill counter, template counter and spawn budget.
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce::game {

class Level1 : public Component {
  public:
    bool isGreeterValue =
        false;  // wave latch: set once a kill moves the counter off a multiple of 4
    std::vector<const Template*> enemies;
    std::vector<Ref<GameObject>> points;
    float runTime = 2.0f;  // seconds of game time between starts of spawn routines
    float currentRunTime = 0.0f;

    // Enemy deaths since the level controller last reset it.
    static inline int death_counter = 0;
    // The template in use is enemies[totalEnimiesLenght - 1].
    static inline int totalEnimiesLenght = 0;
    // The budget of the current wave, and the index of the point the next spawn uses.
    static inline int SpawnCount = 0;

    static constexpr float kSpawnDelay = 3.0f;

    void awake() override;
    void start() override;
    void update() override;
    Routine SpawnEnemies(float seconds);

    // The template and point a spawn uses now, brought into range (logged when they were not).
    const Template* spawnTemplate() const;
    GameObject* spawnPoint() const;

    static void describe(TypeBuilder<Level1>& t);

  private:
    void waveRule();
    void spawnTimer();
    void spawnOne();

    int lastCounter_ = 0;  // the kill counter the wave rule saw last frame
};

}  // namespace pounce::game
