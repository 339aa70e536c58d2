#pragma once
// The hero's rocket launcher: on a weapon of the shooter kit, each shot takes a rocket from the
// scene's object pool (or makes one from the template without a pool), re-arms it and sends it
// off along the aim, its fuse cut to reach what the aim is on (or the weapon's range).
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"
#include "kits/shooter/weapon.h"

namespace pounce::game {

class RocketLauncher : public Component, public ShotLauncher {
  public:
    int rocketPool = 1;  // the pool the rockets come from; 0 or below: none
    const Template* rocket = nullptr;
    float speed = 20.0f;
    float muzzleDistance = 1.2f;  // ahead of the aim's start, clear of the hero
    bool fuseToAim = true;        // false: the rocket keeps the fuse of its template

    static constexpr float kShortestFuse = 0.05f;

    void Launch(Weapon& weapon, const ShotRay& aim) override;
    int launched() const { return launched_; }

    static void describe(TypeBuilder<RocketLauncher>& t);

  private:
    int launched_ = 0;
};

}  // namespace pounce::game
