#pragma once
// On each weapon object of the hero: while its object is active (the weapon in hand), the
// process-wide `Weapon_Name` is that object's name. It starts unset and keeps the last name
// when no weapon object is active.
#include <optional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/describe.h"

namespace pounce::game {

class activatorGunner : public Component {
  public:
    static inline std::optional<std::string> Weapon_Name;

    void update() override;

    // Whether the current weapon bears `name`; an unset name bears none.
    static bool holding(std::string_view name) { return Weapon_Name && *Weapon_Name == name; }

    static void describe(TypeBuilder<activatorGunner>& t);
};

}  // namespace pounce::game
