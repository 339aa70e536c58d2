/*
 * Each frame the code asks activatorGunner which weapon is in hand and switches the HUD's objects
 * to match, remembering nothing from the frame before. The icons go first, driven by a table that
 * pairs a weapon name with a member of the component; then one of two labels gets the ammunition,
 * and last the prompt follows ShooterPlayer's flag. The ammunition comes from AmmoCount's static
 * values, whichever label is written.
 */
#include "game/weapons/weapon_icons_manager.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/registry.h"
#include "engine/ui.h"
#include "game/scene_helpers.h"
#include "game/weapons/activator_gunner.h"
#include "game/weapons/ammo_count.h"
#include "kits/shooter/shooter_player.h"

namespace pounce::game {

namespace {
struct Icon {
    std::string_view weapon;
    // A pointer to member, not an object: the table is constexpr and shared, and ChangeIcons
    // applies it to its own instance with this->*.
    Ref<GameObject> WeaponIconsManager::*image;
};
constexpr std::array<Icon, 10> kIcons{{
    {"AK47", &WeaponIconsManager::AK47Image},
    {"M1911", &WeaponIconsManager::m191},
    {"MP5", &WeaponIconsManager::MP5Image},
    {"M4", &WeaponIconsManager::m4},
    {"Sniper", &WeaponIconsManager::SniperImage},
    {"Shotgun", &WeaponIconsManager::ShotgunImage},
    {"Katana", &WeaponIconsManager::KatanaImage},
    {"Knife", &WeaponIconsManager::Knife},
    {"Minigun", &WeaponIconsManager::MinigunImage},
    {"Crossbow", &WeaponIconsManager::CrossbowImage},
}};
// Has no row in kIcons, so holding it lights no icon of its own; it only decides which label
// lateUpdate writes.
constexpr std::string_view kGrenade = "Frag Grenade";

void showCounter(Text* counter) {
    if (counter) showCount(*counter, AmmoCount::amoo_curr, AmmoCount::bull_left);
}
}  // namespace

void WeaponIconsManager::start() {
    setActive(pickUp, false);
}

void WeaponIconsManager::lateUpdate() {
    ChangeIcons();
    // Only the chosen label is written; the other keeps its last text until its turn comes again.
    if (activatorGunner::holding(kGrenade))
        grebulletCounter();
    else
        bulletCounter();
    setActive(pickUp, ShooterPlayer::isHostage_picking);
}

void WeaponIconsManager::ChangeIcons() {
    for (const Icon& icon : kIcons)
        setActive(this->*icon.image, activatorGunner::holding(icon.weapon));
    // Only these two names hide the counter object. With the grenade in hand it stays active, as
    // with the guns.
    const bool blade = activatorGunner::holding("Katana") || activatorGunner::holding("Knife");
    setActive(bullet_counterGame, !blade);
}

void WeaponIconsManager::bulletCounter() {
    showCounter(bullet_counter);
}

void WeaponIconsManager::grebulletCounter() {
    showCounter(grenade_bullet_counter);
}

void WeaponIconsManager::describe(TypeBuilder<WeaponIconsManager>& t) {
    t.field("pickUp", &WeaponIconsManager::pickUp)
        .field("bullet_counter", &WeaponIconsManager::bullet_counter)
        .field("grenade_bullet_counter", &WeaponIconsManager::grenade_bullet_counter)
        .field("bullet_counterGame", &WeaponIconsManager::bullet_counterGame)
        .field("AK47Image", &WeaponIconsManager::AK47Image)
        .field("m191", &WeaponIconsManager::m191)
        .field("MP5Image", &WeaponIconsManager::MP5Image)
        .field("ShotgunImage", &WeaponIconsManager::ShotgunImage)
        .field("m4", &WeaponIconsManager::m4)
        .field("SniperImage", &WeaponIconsManager::SniperImage)
        .field("Knife", &WeaponIconsManager::Knife)
        .field("KatanaImage", &WeaponIconsManager::KatanaImage)
        .field("MinigunImage", &WeaponIconsManager::MinigunImage)
        .field("CrossbowImage", &WeaponIconsManager::CrossbowImage)
        .handler("ChangeIcons", &WeaponIconsManager::ChangeIcons)
        .handler("bulletCounter", &WeaponIconsManager::bulletCounter)
        .handler("grebulletCounter", &WeaponIconsManager::grebulletCounter);
}

}  // namespace pounce::game
