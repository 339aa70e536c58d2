#include "game/level/follow_player.h"

#include <glm/geometric.hpp>

#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "navigation/nav_mesh_agent.h"

namespace pounce::game {

void followPlayer::start() {
    anim_ = getComponent<Animation>();
    animator_ = getComponent<Animator>();
    agent_ = getComponent<NavMeshAgent>();
}

void followPlayer::update() {
    if (!Player) {
        // The first frame only finds the hero: the hostage sets off from the next one.
        Player = Object::FindWithTag("Player");
        return;
    }
    const glm::vec3 hero = Player->transform().position();
    if (nav && nav->enabled()) nav->SetDestination(hero);
    transform().lookAt(hero);
    // The agent is off near the hero, so the destination is refreshed again only once the
    // hostage has fallen behind.
    if (glm::distance(hero, transform().position()) <= kIdleDistance) {
        play(idle, false);
        if (agent_) agent_->setEnabled(false);
    } else {
        if (agent_) agent_->setEnabled(true);
        play(walk, true);
    }
}

void followPlayer::play(const AnimationClip* clip, bool walking) {
    if (anim_ && clip) anim_->Play(clip->name);
    static const int speed = Animator::StringToHash("Speed");
    if (animator_) animator_->SetFloat(speed, walking ? 1.0f : 0.0f);
}

void followPlayer::describe(TypeBuilder<followPlayer>& t) {
    t.field("walk", &followPlayer::walk)
        .field("idle", &followPlayer::idle)
        .field("nav", &followPlayer::nav)
        .field("Player", &followPlayer::Player);
}

}  // namespace pounce::game
