#pragma once
// The hero's weapons: the Weapon components under this object, in scene order. The holder
// keeps one carried weapon in hand (its object active, the others' inactive), switches on
// the player's input, and pulls the held weapon's trigger and reload.
//
// Input, through the virtual input layer: the fire button (held) or the fire mouse button,
// the reload button or R, the switch button for the next carried weapon, and 1 to 9 for the
// weapon at that place. Nothing fires while game time stands or the player is down.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/describe.h"
#include "engine/lifetime.h"
#include "kits/shooter/shot_ray.h"

namespace pounce {

class Input;
class ShooterPlayer;
class VirtualInputSystem;
class Weapon;

class WeaponHolder : public Component {
  public:
    Ref<Weapon> startingWeapon;  // held first when carried; else the first carried
    Ref<ShooterPlayer> player;   // the aim; found above this object when unset
    std::string fireButton = "Fire1";
    int fireMouseButton = 0;
    std::string reloadButton = "Reload";
    std::string switchButton = "Next Weapon";

    Weapon* current() const { return current_.get(); }
    // Read as unset once removed: a weapon may go away in play.
    const std::vector<Ref<Weapon>>& weapons() const { return weapons_; }
    int currentIndex() const;  // place of the held weapon, -1 for none
    // The aim of the player's weapons: the player's, or this object's facing without one.
    ShotRay aim() const;

    // Handlers: the next carried weapon; the weapon at a place (ignored unless carried); one
    // shot of the held weapon (an on-screen fire button); a reload of the held weapon.
    void NextWeapon();
    void SelectWeapon(int index);
    void Shoot();
    void Reload();

    void awake() override;
    void start() override;
    void update() override;

    static void describe(TypeBuilder<WeaponHolder>& t);

  private:
    void hold(Weapon* weapon);
    Weapon* firstCarried() const;
    bool canAct() const;
    void readInput();
    std::string currentName() const;

    std::vector<Ref<Weapon>> weapons_;
    Handle<Weapon> current_;
    Handle<ShooterPlayer> player_;
    const VirtualInputSystem* input_ = nullptr;  // the engine's, which outlives the scene
    const Input* keys_ = nullptr;
};

}  // namespace pounce
