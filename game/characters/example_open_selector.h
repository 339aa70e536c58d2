#pragma once
// The Open/Close toggle of the character screen: open, it shows the carousel and the select
// button; closed, it hides them and spins a preview model dressed as the chosen character.
#include <string>

#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class Text;
}

namespace pounce::game {

class CharacterSelectionController;

class ExampleOpenSelector : public Component {
  public:
    Ref<GameObject> m_CharacterSelector;  // the carousel's object
    Ref<GameObject> m_SelectedCharacter;  // the preview model
    Ref<CharacterSelectionController> m_SelectionController;
    Ref<Text> m_ToggleText;
    Ref<GameObject> m_SelectButton;
    bool showSelector = true;  // open
    int savedIndex = 0;
    std::string savedIndexPrefKey;

    static constexpr float kPreviewSpin = 50.0f;  // degrees per second while closed

    ExampleOpenSelector();

    void start() override;
    void update() override;

    void ToggleView();
    void GetSelectedCharacter();

    static void describe(TypeBuilder<ExampleOpenSelector>& t);

  private:
    // The preview takes the mesh and the material of `character`; a missing one leaves it.
    void dressPreview(GameObject* character, const std::string& which);
};

}  // namespace pounce::game
