#pragma once
// Hides a canvas once a watched animation player is switched off, and removes its own object
// 7 seconds later.
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class Animation;
}

namespace pounce::game {

class DestroyConvas : public Component {
  public:
    Ref<GameObject> convas;
    Ref<Animation> anim;

    void update() override;

    static void describe(TypeBuilder<DestroyConvas>& t);

  private:
    bool removalScheduled_ = false;
};

// Components without fields or behaviour that scenes carry.
class menuButton : public Component {
  public:
    static void describe(TypeBuilder<menuButton>&) {}
};

class scoring : public Component {
  public:
    static void describe(TypeBuilder<scoring>&) {}
};

}  // namespace pounce::game
