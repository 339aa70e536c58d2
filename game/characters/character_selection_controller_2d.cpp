/*
 * Gives the flat row its own preference key, set before start() reads it.
 */
#include "game/characters/character_selection_controller_2d.h"

#include "game/state/keys.h"

namespace pounce::game {

CharacterSelectionController2D::CharacterSelectionController2D() {
    savedIndexPrefKey = std::string(keys::SelectedIndex2D);
}

}  // namespace pounce::game
