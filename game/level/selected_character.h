#pragma once
// The selected character index that dresses the hero when a level starts. The character shop
// sets it; until that shop exists, this small component is where the index lives, so scripts
// can set it with "set static currentSelectedCharacterIndex N".
#include "engine/component.h"
#include "engine/registry.h"

namespace pounce::game {

class SelectedCharacter : public Component {
  public:
    static inline int currentSelectedCharacterIndex = 0;

    static void describe(TypeBuilder<SelectedCharacter>& t) {
        t.staticField("currentSelectedCharacterIndex",
                      &SelectedCharacter::currentSelectedCharacterIndex);
    }
};

}  // namespace pounce::game
