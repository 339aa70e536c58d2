#pragma once
// What the hero's shots and blasts leave behind: an impact mark where a shot landed and an
// explosion where something blew up, each a copy from the scene's object pool (or, for an
// explosion without a pool, a copy of its template) that goes away again after a while.
// Rockets and explosives reach it from the main camera (see fromMainCamera).
#include <glm/vec3.hpp>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {

class WeaponEffects : public Component {
  public:
    int impactPool = -1;  // index in the scene's object pool; below 0: no marks
    float impactSeconds = 2.0f;
    int explosionPool = -1;
    const Template* explosion = nullptr;  // used when explosionPool names no pool
    float explosionSeconds = 3.0f;

    void ImpactEffects(glm::vec3 point, glm::vec3 normal);
    // The explosion object placed, or null when there is none to place.
    GameObject* ExplosionEffects(glm::vec3 position);

    int impacts() const { return impacts_; }
    int explosions() const { return explosions_; }
    glm::vec3 lastExplosion() const { return lastExplosion_; }

    // The hero's effects: the main camera's camera control names the player object, whose
    // hierarchy holds them (inactive objects included). Null when any link is missing.
    static WeaponEffects* fromMainCamera();

    static void describe(TypeBuilder<WeaponEffects>& t);

  private:
    int impacts_ = 0;
    int explosions_ = 0;
    glm::vec3 lastExplosion_{0.0f};
};

// The kit's part of the main camera: which object is the player.
class CameraControl : public Component {
  public:
    Ref<GameObject> playerObj;

    static void describe(TypeBuilder<CameraControl>& t);
};

}  // namespace pounce
