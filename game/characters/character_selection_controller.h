#pragma once
// The 3D carousel of the character screen: the row of kitten skins, the selected one spinning
// at the centre, left and right buttons (and arrow keys) that slide the row with a click, and
// the carousel position saved under "SelectedIndex". Its order of characters is the
// character index of the whole game.
#include "engine/assets.h"
#include "game/characters/character_row.h"

namespace pounce {
class AudioSource;
}

namespace pounce::game {

class CharacterSelectionController : public CharacterRow {
  public:
    Ref<GameObject> LeftBtn;   // hidden when a scroll to the left is refused
    Ref<GameObject> RightBtn;  // hidden when a scroll to the right is refused
    Ref<AudioSource> audio_source;
    const AudioClip* audioclip = nullptr;
    float m_CameraYPosition = 0.0f;
    float m_RotateSpeed = 50.0f;  // degrees per second

    CharacterSelectionController();
    void Play_clip();

    static void describe(TypeBuilder<CharacterSelectionController>& t);

  protected:
    float cameraHeight() const override { return m_CameraYPosition; }
    void scrollRefused(bool towardLower) override;
    void scrollAccepted() override;
    void turnSelected() override;
};

}  // namespace pounce::game
