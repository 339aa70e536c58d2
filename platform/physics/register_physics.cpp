/*
 * Adds the physics component types to the shared Registry, pairing each class with a text name
 * equal to its class name; a new component needs its own line here to be registered with them.
 */
#include "physics/register_physics.h"

#include "engine/registry.h"
#include "physics/box_collider.h"
#include "physics/capsule_collider.h"
#include "physics/character_controller.h"
#include "physics/ground_collider.h"
#include "physics/rigidbody.h"
#include "physics/sphere_collider.h"

namespace pounce {

void registerPhysicsTypes() {
    Registry& r = Registry::instance();
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<GroundCollider>("GroundCollider");
    r.add<Rigidbody>("Rigidbody");
    r.add<CharacterController>("CharacterController");
}

}  // namespace pounce
