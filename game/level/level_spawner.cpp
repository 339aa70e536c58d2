/*
 * Turns kills into new enemies: each frame the wave rule checks the kill counter against multiples
 * of 4 and refills SpawnCount, then a timer starts routines that each take one unit and place one
 * enemy after a delay. The rule runs before the timer, so a refill counts in the same frame. The
 * level controller resets the counter and tests it against the target loaded here.
 */
#include "game/level/level_spawner.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "game/level/level_controller.h"
#include "game/state/keys.h"

namespace pounce::game {

// The scene opens with a budget of 6, while refills are capped at 4. Copying the counter keeps
// kills already on it from looking like a fresh step over a multiple.
void Level1::awake() {
    SpawnCount = 6;
    lastCounter_ = death_counter;
}

void Level1::start() {
    // A number of 2 or more left by an earlier scene is kept, so a reload goes on with the same
    // template. Otherwise the list length is taken: 5 templates give 5, and spawning begins with
    // enemies[4].
    if (totalEnimiesLenght <= 1) {
        totalEnimiesLenght = static_cast<int>(enemies.size());
        if (totalEnimiesLenght < 1) {
            totalEnimiesLenght = PlayerPrefs::GetInt(keys::LenghtEnimes);
            Debug::Log("lenth of enemies: " + std::to_string(totalEnimiesLenght));
        }
    }
    const int stored = PlayerPrefs::GetInt(keys::totalenemies);
    InGamelevleGreen::totalEnemies = stored >= 1 ? stored : 6;
}

void Level1::update() {
    waveRule();
    spawnTimer();
}

// The latch makes a multiple of 4 count once. With a target of 6, kill 1 sets it, kill 4 refills
// min(4, 6 - 4) = 2 and clears it, and later frames still at 4 do nothing. A jump from 3 to 5
// passes because 5 / 4 exceeds 3 / 4, and refills min(4, 1) = 1.
void Level1::waveRule() {
    const bool onMultiple = death_counter % 4 == 0;
    // Two kills in one step can step over a multiple of 4; that kill opens its wave all the
    // same, or the level could run out of enemies before its target.
    const bool steppedOver =
        !onMultiple && death_counter > lastCounter_ && death_counter / 4 > lastCounter_ / 4;
    lastCounter_ = death_counter;
    if (!onMultiple && !isGreeterValue && !steppedOver) isGreeterValue = true;
    if ((isGreeterValue && onMultiple) || steppedOver) {
        SpawnCount = std::min(4, InGamelevleGreen::totalEnemies - death_counter);
        isGreeterValue = false;
    }
}

void Level1::spawnTimer() {
    if (SpawnCount < 1) return;
    currentRunTime += Time::deltaTime();
    if (currentRunTime >= runTime) {
        currentRunTime = 0.0f;
        startRoutine(SpawnEnemies(kSpawnDelay));
    }
}

Routine Level1::SpawnEnemies(float seconds) {
    if (SpawnCount <= 0) co_return;
    // Taken before the wait, so the timer sees the unit as spent and does not start more routines
    // than the budget allows. With the default 2 seconds between starts and a 3 second delay,
    // routines overlap.
    SpawnCount -= 1;
    co_await WaitSeconds{seconds};
    spawnOne();
    co_await WaitSeconds{seconds};
}

const Template* Level1::spawnTemplate() const {
    if (enemies.empty()) {
        Debug::LogWarning("Level1: no enemy templates, nothing spawns");
        return nullptr;
    }
    const int count = static_cast<int>(enemies.size());
    const int wanted = totalEnimiesLenght - 1;
    // The empty list was ruled out above, so the upper bound is at least 0, as clamp requires.
    // With 3 templates, a number of 5 wants index 4 and gets 2; a number of 0 wants -1 and gets 0.
    const int used = std::clamp(wanted, 0, count - 1);
    if (used != wanted)
        Debug::LogWarning("Level1: enemy template " + std::to_string(wanted) +
                          " out of range, using " + std::to_string(used));
    return enemies[static_cast<std::size_t>(used)];
}

GameObject* Level1::spawnPoint() const {
    if (points.empty()) {
        Debug::LogWarning("Level1: no spawn points, spawning at the spawner");
        return &gameObject();
    }
    // Read when the enemy is placed, not when its routine began, so routines started in between
    // have already lowered the index.
    const int wanted = SpawnCount;
    if (wanted >= 0 && wanted < static_cast<int>(points.size()) && points[wanted])
        return points[static_cast<std::size_t>(wanted)];
    Debug::LogWarning("Level1: spawn point " + std::to_string(wanted) + " missing, using point 0");
    return points.front() ? points.front().get() : &gameObject();
}

void Level1::spawnOne() {
    const Template* templ = spawnTemplate();
    // The budget was lowered before the wait, so a spawn dropped here is not tried again.
    if (!templ) return;
    const Transform& at = spawnPoint()->transform();
    Object::Instantiate(templ, at.position(), at.rotation());
}

void Level1::describe(TypeBuilder<Level1>& t) {
    t.field("isGreeterValue", &Level1::isGreeterValue)
        .field("enemies", &Level1::enemies)
        .field("points", &Level1::points)
        .field("runTime", &Level1::runTime)
        .field("currentRunTime", &Level1::currentRunTime)
        .staticField("death_counter", &Level1::death_counter)
        .staticField("totalEnimiesLenght", &Level1::totalEnimiesLenght)
        .staticField("SpawnCount", &Level1::SpawnCount);
}

}  // namespace pounce::game
