/*
 * Hands the two axes to the Animator that start finds on the same object. The axes are read before
 * the Animator is checked, so the fields stay current even without one.
 */
#include "game/hero/kitten_movement.h"

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/registry.h"

namespace pounce::game {

void kittenMovement::start() {
    animator = getComponent<Animator>();
}

void kittenMovement::update() {
    vertical = EngineInput::GetAxis("Vertical");
    horizontal = EngineInput::GetAxis("Horizontal");
    if (!missing_.check(animator, *this, "Animator")) return;
    animator->SetFloat("Speed", vertical);
    animator->SetFloat("Direction", horizontal);
    // Fires only on the frame of the press; holding Space does not repeat it.
    if (EngineInput::GetKeyDown(KeyCode::Space)) animator->SetTrigger(jumpHash);
}

void kittenMovement::describe(TypeBuilder<kittenMovement>& t) {
    t.field("animator", &kittenMovement::animator)
        .field("vertical", &kittenMovement::vertical)
        .field("horizontal", &kittenMovement::horizontal)
        .field("jumpHash", &kittenMovement::jumpHash);
}

}  // namespace pounce::game
