/*
 * Collects the weapons below this object, keeps one in hand and turns input into switching, firing
 * and reloading. The list is filled in awake before start picks from it, and each update first
 * repairs the hand and then reads input. Every change of weapon goes through hold, which keeps the
 * active object and the current handle in step. Keys and outside handlers share the same methods
 * and so meet the same checks.
 */
#include "kits/shooter/weapon_holder.h"

#include <algorithm>
#include <array>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "kits/shooter/self_or_parents.h"
#include "kits/shooter/shooter_player.h"
#include "kits/shooter/weapon.h"
#include "kits/virtual_input/virtual_input.h"

namespace pounce {

namespace {
// The position in this array is the weapon's index: Alpha1 selects place 0 and Alpha9 place 8.
constexpr std::array<KeyCode, 9> kPlaceKeys{KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3,
                                            KeyCode::Alpha4, KeyCode::Alpha5, KeyCode::Alpha6,
                                            KeyCode::Alpha7, KeyCode::Alpha8, KeyCode::Alpha9};
}  // namespace

void WeaponHolder::awake() {
    input_ = Engine::current().system<VirtualInputSystem>();
    keys_ = &Engine::current().input();
    // Inactive objects are searched too, so a weapon that starts switched off still gets its
    // place.
    const auto found = gameObject().getComponentsInChildren<Weapon>(true);
    weapons_.assign(found.begin(), found.end());
    player_ =
        Handle<ShooterPlayer>(player ? player.get() : inSelfOrParents<ShooterPlayer>(gameObject()));
    // Nothing is in hand until start picks the first weapon.
    for (Weapon* w : weapons_)
        if (w && &w->gameObject() != &gameObject()) w->gameObject().SetActive(false);
}

void WeaponHolder::start() {
    Weapon* first = startingWeapon;
    // A starting weapon from outside this hierarchy is passed over: hold could activate it, but
    // its loop over the list would never switch it off again.
    if (first && first->carried &&
        std::find(weapons_.begin(), weapons_.end(), first) != weapons_.end())
        hold(first);
    else
        hold(firstCarried());
}

Weapon* WeaponHolder::firstCarried() const {
    for (Weapon* w : weapons_)
        if (w && w->carried) return w;
    return nullptr;
}

int WeaponHolder::currentIndex() const {
    Weapon* held = current();
    // With nothing held the loop ends at once, so a removed weapon's unset entry is not mistaken
    // for the held one.
    for (std::size_t i = 0; held && i < weapons_.size(); ++i)
        if (weapons_[i].get() == held) return static_cast<int>(i);
    return -1;
}

void WeaponHolder::hold(Weapon* weapon) {
    // Null goes past this check on purpose: it switches the listed weapons off and empties the
    // hand.
    if (weapon && weapon == current()) return;
    // A weapon sitting on the holder's own object is left active, since switching that object off
    // would take the holder with it.
    for (Weapon* w : weapons_)
        if (w && w != weapon && &w->gameObject() != &gameObject()) w->gameObject().SetActive(false);
    current_ = Handle<Weapon>(weapon);
    if (weapon) weapon->gameObject().SetActive(true);
}

void WeaponHolder::NextWeapon() {
    if (weapons_.empty()) return;
    const int from = currentIndex();
    const int n = static_cast<int>(weapons_.size());
    for (int step = 1; step <= n; ++step) {
        // With three weapons and place 2 held, step 1 gives (2 + 1 + 3) % 3 = 0, wrapping to the
        // first. With none held, from is -1 and the search also begins at place 0. The last step
        // comes back to the held weapon, which hold leaves alone.
        Weapon* w = weapons_[static_cast<std::size_t>(((from < 0 ? -1 : from) + step + n) % n)];
        if (w && w->carried) {
            hold(w);
            return;
        }
    }
}

void WeaponHolder::SelectWeapon(int index) {
    if (index < 0 || index >= static_cast<int>(weapons_.size())) return;
    Weapon* w = weapons_[static_cast<std::size_t>(index)];
    if (w && w->carried) hold(w);
}

bool WeaponHolder::canAct() const {
    // Handlers can be called from outside update, so the pause check sits here rather than in
    // readInput.
    if (Time::deltaTime() <= 0.0f) return false;
    ShooterPlayer* p = player_.get();
    // Without a player there is nobody to be down, and the weapon may act.
    return !p || !p->isDead();
}

ShotRay WeaponHolder::aim() const {
    if (ShooterPlayer* p = player_.get()) return p->aim();
    ShotRay ray;
    ray.origin = transform().position();
    ray.direction = transform().forward();
    ray.shooter = &gameObject();
    return ray;
}

void WeaponHolder::Shoot() {
    Weapon* w = current();
    if (w && canAct()) w->Fire(aim());
}

void WeaponHolder::Reload() {
    if (Weapon* w = current(); w && canAct()) w->Reload();
}

void WeaponHolder::update() {
    // A weapon taken away (or removed) leaves the hand; a first carried one fills it.
    if (Weapon* held = current(); !held || !held->carried) hold(firstCarried());
    // Comes after the hand is repaired, so input does not act on a weapon that was just taken
    // away.
    readInput();
}

// Read every frame, so the layers are asked directly rather than looked up call by call.
void WeaponHolder::readInput() {
    const VirtualInputSystem* pad = input_;
    const Input* keys = keys_;
    // Switching is handled before reload and trigger, so a shot in the same frame comes from the
    // newly chosen weapon.
    if (pad && !switchButton.empty() && pad->buttonDown(switchButton)) NextWeapon();
    if (keys)
        for (std::size_t i = 0; i < kPlaceKeys.size(); ++i)
            if (keys->keyDown(kPlaceKeys[i])) SelectWeapon(static_cast<int>(i));
    if ((pad && !reloadButton.empty() && pad->buttonDown(reloadButton)) ||
        (keys && keys->keyDown(KeyCode::R)))
        Reload();
    // This reads the held state, not the press, so Shoot runs on every frame the trigger is down;
    // the holder does no pacing of its own.
    const bool trigger = (pad && !fireButton.empty() && pad->button(fireButton)) ||
                         (keys && fireMouseButton >= 0 && keys->mouseButton(fireMouseButton));
    if (trigger) Shoot();
}

std::string WeaponHolder::currentName() const {
    Weapon* w = current();
    return w ? w->gameObject().name() : std::string();
}

void WeaponHolder::describe(TypeBuilder<WeaponHolder>& t) {
    t.field("startingWeapon", &WeaponHolder::startingWeapon)
        .field("player", &WeaponHolder::player)
        .field("fireButton", &WeaponHolder::fireButton)
        .field("fireMouseButton", &WeaponHolder::fireMouseButton)
        .field("reloadButton", &WeaponHolder::reloadButton)
        .field("switchButton", &WeaponHolder::switchButton)
        .property("currentName", &WeaponHolder::currentName)
        .property("currentIndex", &WeaponHolder::currentIndex)
        .handler("NextWeapon", &WeaponHolder::NextWeapon)
        .handler("SelectWeapon", &WeaponHolder::SelectWeapon)
        .handler("Shoot", &WeaponHolder::Shoot)
        .handler("Reload", &WeaponHolder::Reload);
}

}  // namespace pounce
