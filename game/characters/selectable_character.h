#pragma once
// A character picture in the 2D strip: its unlock state lives under the key made of its name
// and "_unlock", and tints its image with the locked or the unlocked colour.
#include <string>

#include <glm/vec4.hpp>

#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class Image;
}

namespace pounce::game {

class SelectableCharacter : public Component {
  public:
    std::string m_CharacterName;
    glm::vec4 unlockedColor{1.0f};
    glm::vec4 lockedColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::string unlockSaveState;  // m_CharacterName + "_unlock"
    int isUnlocked = 0;
    Ref<Image> characterImage;

    void LoadCharacter();
    void LoadLockState();
    void CheckLockedState();
    void SaveLockState();
    void BuyCharacter();  // no price: unlocks for good

    static void describe(TypeBuilder<SelectableCharacter>& t);
};

}  // namespace pounce::game
