/*
 * Turns per-frame polling of the running level into trace events. Each frame it looks the hero up
 * again if the held one is gone or inactive, compares the health with the last value seen and, at
 * a rate above zero, records positions on the run's clock. The remembered health counts only while
 * watching_ is true, so a new scene or a new hero clears that flag and the next reading becomes a
 * baseline with change 0.
 */
#include "observer.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "game/level/player_health.h"
#include "kits/enemy_ai/enemy_ai.h"
#include "kits/enemy_ai/enemy_ai_system.h"

namespace pounce::app {

namespace {

nlohmann::json at(glm::vec3 p) {
    auto r = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
    return nlohmann::json::array({r(p.x), r(p.y), r(p.z)});
}

}  // namespace

RunObserver::RunObserver(Engine& engine, double positionsHz)
    : engine_(engine), positionsEvery_(positionsHz > 0 ? 1.0 / positionsHz : 0.0) {}

void RunObserver::sceneActivated(Scene&) {
    hero_.reset();
    watching_ = false;
}

void RunObserver::frameUpdate(double) {
    GameObject* hero = hero_.get();
    if (!hero || !hero->activeInHierarchy()) {
        hero = Object::FindWithTag("Player");
        hero_ = Handle<GameObject>(hero);
        watching_ = false;
    }
    if (hero) watchHealth(*hero);
    if (positionsEvery_ > 0) {
        const double now =
            static_cast<double>(engine_.time().frameCount) * engine_.time().frameTime;
        // The tolerance keeps rounding in frames x frame time from putting a due record off by a
        // whole frame.
        if (now + 1e-9 >= nextPositions_) {
            recordPositions(hero);
            nextPositions_ = now + positionsEvery_;
        }
    }
}

void RunObserver::watchHealth(GameObject& hero) {
    auto* health = hero.getComponent<game::PlayerHealth>();
    if (!health) return;
    const int now = health->CurrentHealth;
    if (!watching_) {
        watching_ = true;
        health_ = now;
        engine_.trace().event("hero", {{"health", now}, {"change", 0}});
        return;
    }
    if (now == health_) return;
    nlohmann::json d{{"health", now}, {"change", now - health_}};
    if (now < health_) d["damage"] = health_ - now;
    engine_.trace().event("hero", std::move(d));
    // Only the crossing below 1 counts: 3 to 0 adds hero.down, a later 0 to -2 does not.
    if (health_ >= 1 && now < 1) engine_.trace().event("hero.down", {{"health", now}});
    health_ = now;
}

void RunObserver::recordPositions(GameObject* hero) {
    nlohmann::json enemies = nlohmann::json::array();
    if (auto* roster = engine_.system<EnemyAiSystem>())
        for (EnemyAI* e : roster->enemies())
            if (!e->isDead())
                enemies.push_back({{"at", at(e->transform().position())}, {"health", e->health}});
    nlohmann::json d{{"enemies", std::move(enemies)}};
    if (hero) d["hero"] = at(hero->transform().position());
    engine_.trace().event("positions", std::move(d));
}

}  // namespace pounce::app
