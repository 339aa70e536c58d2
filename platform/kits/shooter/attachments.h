#pragma once
// What sticks to objects after a fight: fading decals (a mark under an object of its own, the
// parent object, that holds it where it landed) and arrows stuck in something, which drop
// once what held them goes.
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {

class BoxCollider;
class Rigidbody;

class FadingDecal : public Component {
  public:
    Ref<GameObject> parentObj;  // the object that holds the mark
    float fadeSeconds = 8.0f;   // game time until the mark is gone

    void onEnable() override;
    void update() override;
    float age() const { return age_; }

    static void describe(TypeBuilder<FadingDecal>& t);

  private:
    float age_ = 0.0f;
};

class StuckArrow : public Component {
  public:
    Ref<Rigidbody> arrowBody;
    Ref<BoxCollider> arrowCollider;
    bool falling = false;

    // Lets go of what it was stuck in: it falls as a loose body that the player can pick up.
    void Drop();

    static void describe(TypeBuilder<StuckArrow>& t);
};

}  // namespace pounce
