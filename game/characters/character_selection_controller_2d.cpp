/*
 * Gives the flat row its own preference key, so its saved position stays apart from that of the 3D
 * carousel.
 */
#include "game/characters/character_selection_controller_2d.h"

#include "engine/registry.h"
#include "game/state/keys.h"

namespace pounce::game {

CharacterSelectionController2D::CharacterSelectionController2D() {
    savedIndexPrefKey = std::string(keys::SelectedIndex2D);
}

void CharacterSelectionController2D::describe(TypeBuilder<CharacterSelectionController2D>& t) {
    describeRow(t);
}

}  // namespace pounce::game
