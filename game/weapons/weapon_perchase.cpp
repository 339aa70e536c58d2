/*
 * The slot buttons and the per-frame redraw meet only in the stored slot number. A button passes
 * its fixed index to choose(), which saves it and switches the display objects at once; update()
 * then reads the number back and repaints the colours. The index is a position in kSlots, so the
 * table's order, the numbers in the button handlers and the values already in the store must stay
 * in step.
 */
#include "game/weapons/weapon_perchase.h"

#include <array>

#include "engine/prefs/preference_store.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/scene_helpers.h"
#include "game/state/keys.h"

namespace pounce::game {

namespace {

// The two things a slot controls: the weapon's display object, switched on or off, and the slot's
// image, which is only recoloured.
struct Slot {
    Ref<GameObject> weaponPerchase::*display;
    Ref<Image> weaponPerchase::*image;
};

// By "count": 0 AK, 1 M6, 2 sniper, 3 bow, 4 pistol, 5 katana.
constexpr std::array<Slot, 6> kSlots{{
    {&weaponPerchase::ak, &weaponPerchase::ak47},
    {&weaponPerchase::m6, &weaponPerchase::m66},
    {&weaponPerchase::sniper, &weaponPerchase::sniper5},
    {&weaponPerchase::bow, &weaponPerchase::bow5},
    {&weaponPerchase::pistol, &weaponPerchase::pistaol5},
    {&weaponPerchase::Katana, &weaponPerchase::katana5},
}};

// Signed, so that it compares directly with the stored number, which may be negative.
constexpr int kSlotCount = static_cast<int>(kSlots.size());

void paint(Image* image, const glm::vec4& colour) {
    if (image) image->color = colour;
}

}  // namespace

void weaponPerchase::update() {
    // A stored slot outside the table leaves every slot normal and the display objects alone.
    const int c = PlayerPrefs::GetInt(keys::panels::count);
    // With 3 stored, the bow's object is the only one of the six left active, bow5 gets the
    // highlighted colour and the other five images the normal one. With 7 stored no index matches,
    // so showOnly is not called.
    for (int i = 0; i < kSlotCount; ++i) {
        const Slot& slot = kSlots[static_cast<std::size_t>(i)];
        if (c == i) {
            showOnly(i);
            paint(this->*slot.image, highlighted);
        } else {
            paint(this->*slot.image, normal);
        }
    }
}

// Walks the whole table, so the previous choice is switched off without having to be remembered.
void weaponPerchase::showOnly(int slot) {
    for (int i = 0; i < kSlotCount; ++i)
        setActive(this->*kSlots[static_cast<std::size_t>(i)].display, i == slot);
}

void weaponPerchase::choose(int slot) {
    coun = slot;
    PlayerPrefs::SetInt(keys::panels::count, slot);
    // Saved on each press, so the choice does not wait for a later save.
    PlayerPrefs::Save();
    // Switches the objects right away; the colours follow at the next update().
    showOnly(slot);
}

void weaponPerchase::_ak() {
    choose(0);
}
void weaponPerchase::_m6() {
    choose(1);
}
void weaponPerchase::_sniper() {
    choose(2);
}
void weaponPerchase::_bow() {
    choose(3);
}
void weaponPerchase::_pistol() {
    choose(4);
}
void weaponPerchase::_Katana() {
    choose(5);
}

void weaponPerchase::describe(TypeBuilder<weaponPerchase>& t) {
    t.field("highlighted", &weaponPerchase::highlighted)
        .field("normal", &weaponPerchase::normal)
        .field("ak", &weaponPerchase::ak)
        .field("m6", &weaponPerchase::m6)
        .field("mp5", &weaponPerchase::mp5)
        .field("bow", &weaponPerchase::bow)
        .field("sniper", &weaponPerchase::sniper)
        .field("pistol", &weaponPerchase::pistol)
        .field("Katana", &weaponPerchase::Katana)
        .field("ak47", &weaponPerchase::ak47)
        .field("m66", &weaponPerchase::m66)
        .field("mp55", &weaponPerchase::mp55)
        .field("bow5", &weaponPerchase::bow5)
        .field("sniper5", &weaponPerchase::sniper5)
        .field("pistaol5", &weaponPerchase::pistaol5)
        .field("katana5", &weaponPerchase::katana5)
        .field("coun", &weaponPerchase::coun)
        .handler("_ak", &weaponPerchase::_ak)
        .handler("_m6", &weaponPerchase::_m6)
        .handler("_sniper", &weaponPerchase::_sniper)
        .handler("_bow", &weaponPerchase::_bow)
        .handler("_pistol", &weaponPerchase::_pistol)
        .handler("_Katana", &weaponPerchase::_Katana);
}

}  // namespace pounce::game
