// The navigation core's tests' level: a 30 x 30 floor with a wall across the middle that
// leaves a gap at +x.
#pragma once

#include "navigation/core/nav_types.h"

namespace pounce::nav {

inline BuildInput walledFloor() {
    BuildInput in;
    in.floors.push_back({glm::vec3(0.0f), glm::vec2(30.0f)});
    in.boxes.push_back({{-3, 1.5f, 0}, {12, 1.5f, 0.5f}});
    return in;
}

}  // namespace pounce::nav
