#pragma once
// A horizontal strip of character pictures: the picture nearest the centre marker is the
// selected one; while the strip is not dragged it glides to put that picture on the centre,
// draws it at twice the size and shows its name. Select unlocks the centred character.
#include <vector>

#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class RectTransform;
class Text;
}  // namespace pounce

namespace pounce::game {

class SelectableCharacter;

class CharacterSelector_2D_Crossy : public Component {
  public:
    Ref<RectTransform> m_ScrollPanel;           // the strip; its anchored x is what scrolls
    std::vector<Ref<GameObject>> m_Characters;  // the pictures, each with a SelectableCharacter
    Ref<RectTransform> m_Center;
    Ref<Text> m_CharacterNameText;
    std::vector<float> distances;       // per picture: distance along x to the centre
    std::vector<float> distReposition;  // per picture: centre x - picture x
    bool isDragging = false;
    int selectedCharacter = 0;
    int imageLength = 0;
    std::vector<Ref<SelectableCharacter>> characters;  // filled on the first frame, in order

    static constexpr float kGlideRate = 5.0f;  // fraction of the way per second, as a factor

    void start() override;
    void update() override;

    void StartDrag() { isDragging = true; }
    void EndDrag() { isDragging = false; }
    void SelectCurrentCharacter();
    int GetCurrentCharacter() const { return selectedCharacter; }

    static void describe(TypeBuilder<CharacterSelector_2D_Crossy>& t);

  private:
    void PopulateCharacters();
    void Reposition();
    void RepositionToCharacter(float position);
    void AdjustSelectedImageSize();
    GameObject* selectedImage() const;
    SelectableCharacter* selectedSelectable() const;
};

}  // namespace pounce::game
