#pragma once
// Automatic fire: while this component's object is active, the holder's weapon shoots by
// itself whenever its aim rests on something that takes damage within the weapon's range.
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {

class WeaponHolder;

class AutoFire : public Component {
  public:
    Ref<WeaponHolder> holder;

    void update() override;
    int pulls() const { return pulls_; }

    static void describe(TypeBuilder<AutoFire>& t);

  private:
    int pulls_ = 0;
};

}  // namespace pounce
