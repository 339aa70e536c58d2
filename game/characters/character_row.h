#pragma once
// The sliding row of characters that both carousels share: the characters stand `m_Spacing`
// apart along the world x axis, the one at x = 0 is the selected one and stands pulled to
// z = `m_ZoomZ`, and a scroll slides the whole row by one place over `m_MovementSpeed`
// seconds. The 3D carousel adds the spin, the click and the button swap on a refused scroll.
#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/describe.h"

namespace pounce::game {

class CharacterRow : public Component {
  public:
    Ref<GameObject> m_CharacterViewCamera;
    float m_CameraDistance = 0.0f;
    std::vector<Ref<GameObject>> m_Characters;  // in character index order
    float m_MovementSpeed = 2.0f;               // seconds per slide
    float m_Spacing = 4.0f;
    float m_ZoomZ = -4.0f;
    bool scrollRight = true;  // scrolling toward higher indices allowed
    bool scrollLeft = true;   // scrolling toward lower indices allowed
    glm::vec3 moveLeft{0.0f};
    glm::vec3 moveRight{0.0f};
    glm::vec3 moveForward{0.0f};
    bool lockMovement = false;  // a slide is on
    Ref<GameObject> selectedObject;
    float maxLeft = 0.0f;
    float maxRight = 0.0f;
    int savedIndex = 0;
    std::string savedIndexPrefKey;
    int currentIndex = -1;  // index of selectedObject, -1 when none
    bool useDirectionalKeys = true;

    void start() override;
    void update() override;

    // Toward lower indices: the row moves right. Toward higher ones: the row moves left.
    void ScrollLeft();
    void ScrollRight();
    void PlaceCharacters();
    GameObject* GetObjectAtIndex(int index) const;  // null outside the row
    GameObject* GetSelectedObject() const { return selectedObject; }
    int GetSelectedObjectIndex() const { return currentIndex; }
    void SaveSelection();

    Routine StartMoveRight();
    Routine StartMoveLeft();
    Routine MoveCharacterRight(GameObject* character);
    Routine MoveCharacterLeft(GameObject* character);

  protected:
    // What the two kinds do differently.
    virtual float cameraHeight() const { return 0.0f; }
    virtual void scrollRefused(bool towardLower) { (void)towardLower; }
    virtual void scrollAccepted() {}
    virtual void turnSelected() {}

    // Logs a scene mistake once per component and subject.
    void reportOnce(const std::string& subject, const std::string& line);
    std::string logName() const;

    // The row's fields and handlers, for each kind's describe (made in character_row.cpp for
    // both kinds).
    template <class T>
    static void describeRow(TypeBuilder<T>& t);

  private:
    Routine slide(GameObject* character, glm::vec3 move, float direction);
    void startSlide(bool rowMovesRight);
    int indexOf(const GameObject* o) const;
    GameObject* first() const;
    GameObject* last() const;

    std::set<std::string> reported_;
};

}  // namespace pounce::game
