/*
 * Ages decals in game time until they switch their own object off, and turns a stuck arrow into a
 * loose body when Drop() is called. A decal is deactivated, not destroyed, so enabling it again
 * restarts its age at zero.
 */
#include "kits/shooter/attachments.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "physics/box_collider.h"
#include "physics/rigidbody.h"

namespace pounce {

void FadingDecal::onEnable() {
    age_ = 0.0f;
}

void FadingDecal::update() {
    age_ += Time::deltaTime();
    if (age_ >= fadeSeconds) gameObject().SetActive(false);
}

void FadingDecal::describe(TypeBuilder<FadingDecal>& t) {
    t.field("parentObj", &FadingDecal::parentObj)
        .field("fadeSeconds", &FadingDecal::fadeSeconds)
        .property("age", &FadingDecal::age);
}

void StuckArrow::Drop() {
    gameObject().setParent(nullptr, true);
    // A kinematic body ignores gravity and a trigger collider blocks nothing, so both change for
    // the arrow to fall and land.
    if (arrowBody) arrowBody->setIsKinematic(false);
    if (arrowCollider) arrowCollider->setIsTrigger(false);
    gameObject().setTag("Usable");
    falling = true;
}

void StuckArrow::describe(TypeBuilder<StuckArrow>& t) {
    t.field("arrowBody", &StuckArrow::arrowBody)
        .field("arrowCollider", &StuckArrow::arrowCollider)
        .field("falling", &StuckArrow::falling);
}

}  // namespace pounce
