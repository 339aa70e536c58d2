#pragma once
// The flat row of character pictures: the carousel's row, placement, scroll flags, arrow keys
// and slides, without the spin, the click or any change on a refused scroll; its position is
// saved under "SelectedIndex2D".
#include "game/characters/character_row.h"

namespace pounce::game {

class CharacterSelectionController2D : public CharacterRow {
  public:
    CharacterSelectionController2D();
    static void describe(TypeBuilder<CharacterSelectionController2D>& t);
};

}  // namespace pounce::game
