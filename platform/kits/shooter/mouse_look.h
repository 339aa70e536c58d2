#pragma once
// The shooter kit's mouse look: how fast the view turns with the pointer and how much the turn
// is smoothed. The values are process-wide, as the settings screen sets them for every level.
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {

class MouseLook : public Component {
  public:
    static inline float sensitivity = 4.0f;
    static inline float smoothSpeed = 0.35f;

    static void describe(TypeBuilder<MouseLook>& t) {
        t.staticField("sensitivity", &MouseLook::sensitivity)
            .staticField("smoothSpeed", &MouseLook::smoothSpeed);
    }
};

}  // namespace pounce
