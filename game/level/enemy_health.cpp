/*
 * Looks the camera up once at the start and then measures its distance every frame; without a
 * camera or a bar, nothing is changed.
 */
#include "game/level/enemy_health.h"

#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"

namespace pounce::game {

void EnemyHealth::start() {
    Player = Object::FindWithTag("MainCamera");
    camera_ = Handle<GameObject>(Player);
}

void EnemyHealth::update() {
    GameObject* camera = camera_.get();
    if (!camera || !Healthbar) return;
    const glm::vec3 eye = camera->transform().position();
    if (glm::distance(eye, transform().position()) <= kShowDistance) {
        // Turned before it is switched on, so the bar does not appear facing an old direction.
        Healthbar->transform().lookAt(eye);
        Healthbar->SetActive(true);
    } else {
        Healthbar->SetActive(false);
    }
}

void EnemyHealth::describe(TypeBuilder<EnemyHealth>& t) {
    t.field("Healthbar", &EnemyHealth::Healthbar).field("Player", &EnemyHealth::Player);
}

}  // namespace pounce::game
