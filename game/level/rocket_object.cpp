#include "game/level/rocket_object.h"

#include "engine/registry.h"
#include "engine/time.h"
#include "game/level/explosive_rocket.h"

namespace pounce::game {

void RocketObject::start() {
    explosiveComponent = getComponent<Explosiverocket>();
}

void RocketObject::onEnable() {
    startTime = Time::time();
}

void RocketObject::update() {
    if (!explosiveComponent || Time::time() <= startTime + fuseTimeAmt) return;
    // Every frame after the fuse has run out; only the first of these calls sets it off.
    explosiveComponent->ApplyDamage(explosiveComponent->hitPoints + 1.0f);
}

void RocketObject::describe(TypeBuilder<RocketObject>& t) {
    t.field("fuseTimeAmt", &RocketObject::fuseTimeAmt)
        .field("startTime", &RocketObject::startTime)
        .field("explosiveComponent", &RocketObject::explosiveComponent);
}

}  // namespace pounce::game
