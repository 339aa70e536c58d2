/*
 * Adds the hero's controllers, motor and cameras to the shared registry, each under a text name
 * that matches its class.
 */
#include "engine/registry.h"
#include "game/game_setup.h"
#include "game/hero/constant_distance.h"
#include "game/hero/follow_cameras.h"
#include "game/hero/kitten_controller.h"
#include "game/hero/kitten_movement.h"
#include "game/hero/new_controller.h"
#include "game/hero/orbit_cameras.h"
#include "game/hero/third_person_camera.h"
#include "game/hero/tp_controller.h"
#include "game/hero/tp_motor.h"

namespace pounce::game {

void registerHeroTypes() {
    Registry& r = Registry::instance();
    // The string is independent of the C++ identifier: renaming a class alone leaves its
    // registered name as it was, and whatever looks the type up by text must use this exact
    // spelling.
    r.add<KittenController>("KittenController");
    r.add<MyCamera>("MyCamera");
    r.add<MouseAimCamera>("MouseAimCamera");
    r.add<FollowCamera>("FollowCamera");
    r.add<LookAtCamera>("LookAtCamera");
    r.add<ThirdPersonCamera>("ThirdPersonCamera");
    r.add<ConstantDistance>("ConstantDistance");
    r.add<NewController>("NewController");
    r.add<kittenMovement>("kittenMovement");
    r.add<TP_Controller>("TP_Controller");
    r.add<TP_Motor>("TP_Motor");
}

}  // namespace pounce::game
