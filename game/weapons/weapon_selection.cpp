/*
 * The screen is driven by one index, weapons_id, which picks the display object, the catalogue
 * entry, the price in NeedScore and the flag set on purchase, so all of these must keep the same
 * order. Next and Back move the index and redraw through showWeapon; BuyWeapon acts on whatever
 * index is current. Ownership is read from the preference store at each redraw, and the coins are
 * kept by progress. The remaining handlers swap the weapon, store and not-enough-coins panels or
 * load another scene.
 */
#include "game/weapons/weapon_selection.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "engine/ui.h"
#include "game/menus/control_background.h"
#include "game/scene_helpers.h"
#include "game/state/asynchronous_load.h"
#include "game/state/progress.h"
#include "game/weapons/shop_weapons.h"
#include "game/weapons/weapon_catalogue.h"
#include "kits/ui_anim/ui_panel_anim.h"

namespace pounce::game {

namespace {

bool alwaysOwned(const CatalogueWeapon& w) {
    return w.ownershipKey.empty();
}

// An entry without a key is settled before the store is read. For the others only the exact stored
// value counts, and it differs between entries: the shotgun's is not the one the MP5 uses.
bool owned(const CatalogueWeapon& w) {
    return alwaysOwned(w) || PlayerPrefs::GetString(w.ownershipKey) == w.ownedValue;
}

}  // namespace

void weaponSelection::start() {
    if (currnt_coins) currnt_coins->text = std::to_string(progress::coinBalance());
    showPanel(Equiped_weapon);
    hidePanel(Buy_need_btn);
    // The main camera's audio source takes the place of the scene's one; without it the scene's
    // reference stays.
    if (AudioSource* camera = mainCameraAudio()) audio_source = camera;
    if (musicBk) {
        if (progress::weaponScreenMusicOn())
            musicBk->Play();
        else
            musicBk->Stop();
    }
    for (UIPanelAnim* p : bottm_buttons_Anim)
        showPanel(p);
    showPanel(title_weapon_Anim);
    setActive(WeaponPaneel, true);

    // The screen opens on the pistol whatever index the scene gave. This first view is set up
    // here, not through showWeapon, so display objects other than the first keep the state the
    // scene gave them.
    weapons_id = 0;
    const CatalogueWeapon& pistol = kWeaponCatalogue[0];
    if (Weapons_names) Weapons_names->text = std::string(pistol.name);
    hidePanel(Buy_need_btn);
    weaponSpecs(pistol.damage, pistol.force, pistol.range, pistol.fireRate);
    if (!weapons_objects.empty()) setActive(weapons_objects[0], true);
}

void weaponSelection::Next() {
    showPanel(title_weapon_Anim);
    // With total_weapons at 9, index 7 goes to 8 and 8 goes back to 0.
    showWeapon(weapons_id + 1 < total_weapons ? weapons_id + 1 : 0);
}

void weaponSelection::Back() {
    showPanel(title_weapon_Anim);
    // From 3 this goes to 2; from 0 it goes to the fixed wrap index, not to total_weapons - 1.
    showWeapon(weapons_id - 1 < 0 ? kBackWrapIndex : weapons_id - 1);
}

void weaponSelection::showWeapon(int newId) {
    // Stored before drawing and even if the catalogue has no such entry, because BuyWeapon and the
    // next step both start from it.
    weapons_id = newId;
    showDisplayObject(newId);
    showCatalogueEntry(newId);
    Debug::Log("weapon ID: " + std::to_string(newId));
}

void weaponSelection::showDisplayObject(int id) {
    for (int i = 0; i < total_weapons; ++i) {
        // total_weapons may run past the display objects the scene gives: report, don't read.
        if (i >= static_cast<int>(weapons_objects.size())) {
            Debug::LogWarning("weaponSelection: weapons_objects has no entry " + std::to_string(i));
            // Later indices would be missing too, so one warning per call is enough. With 9
            // weapons and 6 objects, 0 to 5 are switched and only 6 is reported.
            break;
        }
        setActive(weapons_objects[static_cast<std::size_t>(i)], i == id);
    }
}

void weaponSelection::showCatalogueEntry(int id) {
    // An index past the catalogue leaves the name, bars and panels of the previous weapon on the
    // screen.
    if (id < 0 || id >= static_cast<int>(kWeaponCatalogue.size())) return;
    const CatalogueWeapon& w = kWeaponCatalogue[static_cast<std::size_t>(id)];
    // Ownership is tested before the price, so an owned weapon needs no entry in NeedScore and
    // causes no warning. A price of 0 still counts as for sale; a negative one falls through to
    // the last branch.
    if (owned(w)) {
        hidePanel(Buy_need_btn);
        showPanel(Equiped_weapon);
    } else if (const int price = priceOf(id); price >= 0) {
        if (scoreNeedTxt) scoreNeedTxt->text = std::to_string(price);
        showPanel(Buy_need_btn);
        hidePanel(Equiped_weapon);
    } else {
        // Without a price it cannot be sold, nor is it owned.
        if (scoreNeedTxt) scoreNeedTxt->text.clear();
        hidePanel(Buy_need_btn);
        hidePanel(Equiped_weapon);
    }
    if (Weapons_names) Weapons_names->text = std::string(w.name);
    weaponSpecs(w.damage, w.force, w.range, w.fireRate);
}

// NeedScore is indexed like the catalogue, so the MP5's price is entry 1. A negative entry is
// returned as it stands, and both callers treat anything below zero as no price.
int weaponSelection::priceOf(int id) const {
    if (id >= 0 && id < static_cast<int>(NeedScore.size()))
        return NeedScore[static_cast<std::size_t>(id)];
    Debug::LogWarning("weaponSelection: NeedScore has no price for weapon " + std::to_string(id));
    return -1;
}

// The case numbers are catalogue indices and must follow its order: 2 is the M4 and 3 the AK47,
// though the fields are declared the other way round. Index 6, shown as "Machine Gun", uses
// IsKatana. The pistol and the knife have no flag and give null.
bool* weaponSelection::boughtFlag(int id) {
    switch (id) {
        case 1:
            return &IsMp5;
        case 2:
            return &IsM4;
        case 3:
            return &IsAk47;
        case 4:
            return &Isshotgun;
        case 5:
            return &IsSniper;
        case 6:
            return &IsKatana;
        case 7:
            return &IsBow;
        default:
            return nullptr;
    }
}

void weaponSelection::weaponSpecs(float damage, float Force, float Range, float fireRate) {
    // Each divisor is the largest value of its column in the catalogue.
    if (DamageBar) DamageBar->setFillAmount(damage / 500.0f);
    // Passed undivided because the column's largest value is already 1. For the pistol the bars
    // get 0.15 damage, 0.097 fire rate, 0.1 range and about 0.33 force.
    if (FirerateBar) FirerateBar->setFillAmount(fireRate);
    if (RangeBar) RangeBar->setFillAmount(Range / 1000.0f);
    if (ForceBar) ForceBar->setFillAmount(Force / 600.0f);
}

void weaponSelection::BuyWeapon() {
    // Leaves out the pistol (0) and the knife (8), which are not for sale, and keeps the catalogue
    // lookup below within bounds.
    if (weapons_id < 1 || weapons_id > 7) return;
    const CatalogueWeapon& w = kWeaponCatalogue[static_cast<std::size_t>(weapons_id)];
    const int price = priceOf(weapons_id);
    if (price < 0) return;
    // The balance test comes first, so spendCoins is not called when the price is too high. If
    // spendCoins itself refuses, the player sees the same panel and nothing is granted.
    if (price > progress::coinBalance() || !progress::spendCoins(price)) {
        showPanel(NotEnough_COINS_Paneel);
        setActive(WeaponPaneel, false);
        return;
    }
    hidePanel(Buy_need_btn);
    showPanel(Equiped_weapon);
    if (bool* flag = boughtFlag(weapons_id)) *flag = true;
    // This stored value is what owned() reads when the weapon is next shown; the flag set above
    // plays no part in that.
    PlayerPrefs::SetString(w.ownershipKey, w.ownedValue);
    PlayerPrefs::Save();
    if (!w.purchaseLog.empty()) Debug::Log(std::string(w.purchaseLog));
    Engine::current().trace().event(
        "purchase", {{"item", std::string(heroWeaponOf(w.ownershipKey, w.ownedValue, w.name))},
                     {"price", price},
                     {"balance", progress::coinBalance()},
                     {"shop", std::string(kWeaponScreenShop)}});
}

void weaponSelection::Play_clip() {
    if (progress::menuClickSoundOn()) playClip(audio_source, audioclip);
}

// Undoes what BuyWeapon does on a refusal: the message goes and the weapon panel comes back.
void weaponSelection::OK_btn() {
    hidePanel(NotEnough_COINS_Paneel);
    setActive(WeaponPaneel, true);
}

// Also hides the not-enough-coins panel, so the store can be opened straight from that message.
void weaponSelection::OpenDialogReward() {
    hidePanel(NotEnough_COINS_Paneel);
    setActive(WeaponPaneel, false);
    showPanel(StorePannel_Anim);
}

void weaponSelection::CloseDialogReward() {
    setActive(WeaponPaneel, true);
    hidePanel(StorePannel_Anim);
}

// The map choice is read at the moment of the press from ControlBackground's static flag, not
// stored on this screen.
void weaponSelection::StartGameNow() {
    startRoutine(AsynchronousLoad(ControlBackground::isDryScene ? "Dry" : "snow green"));
}

void weaponSelection::GOTo_MENU() {
    setActive(WeaponPaneel, true);
    hidePanel(StorePannel_Anim);
    startRoutine(AsynchronousLoad("Game menu"));
}

void weaponSelection::Lets_play() {
    // Loads directly, while the two handlers above run AsynchronousLoad as a routine.
    SceneManagement::LoadScene("selection");
}

// The strings are separate from the C++ identifiers, so renaming a member does not rename its
// entry here. A value given to weapons_id is replaced by 0 in start().
void weaponSelection::describe(TypeBuilder<weaponSelection>& t) {
    t.field("currnt_coins", &weaponSelection::currnt_coins)
        .field("audio_source", &weaponSelection::audio_source)
        .field("audioclip", &weaponSelection::audioclip)
        .field("musicBk", &weaponSelection::musicBk)
        .field("NeedScore", &weaponSelection::NeedScore)
        .field("scoreNeedTxt", &weaponSelection::scoreNeedTxt)
        .field("WeaponPaneel", &weaponSelection::WeaponPaneel)
        .field("Buy_need_btn", &weaponSelection::Buy_need_btn)
        .field("Equiped_weapon", &weaponSelection::Equiped_weapon)
        .field("bottm_buttons_Anim", &weaponSelection::bottm_buttons_Anim)
        .field("StorePannel_Anim", &weaponSelection::StorePannel_Anim)
        .field("NotEnough_COINS_Paneel", &weaponSelection::NotEnough_COINS_Paneel)
        .field("title_weapon_Anim", &weaponSelection::title_weapon_Anim)
        .field("weapons_objects", &weaponSelection::weapons_objects)
        .field("Weapons_names", &weaponSelection::Weapons_names)
        .field("DamageBar", &weaponSelection::DamageBar)
        .field("FirerateBar", &weaponSelection::FirerateBar)
        .field("RangeBar", &weaponSelection::RangeBar)
        .field("ForceBar", &weaponSelection::ForceBar)
        .field("total_weapons", &weaponSelection::total_weapons)
        .field("weapons_id", &weaponSelection::weapons_id)
        .field("IsMp5", &weaponSelection::IsMp5)
        .field("IsAk47", &weaponSelection::IsAk47)
        .field("IsM4", &weaponSelection::IsM4)
        .field("Isshotgun", &weaponSelection::Isshotgun)
        .field("IsSniper", &weaponSelection::IsSniper)
        .field("IsKatana", &weaponSelection::IsKatana)
        .field("IsBow", &weaponSelection::IsBow)
        .handler("Next", &weaponSelection::Next)
        .handler("Back", &weaponSelection::Back)
        .handler("BuyWeapon", &weaponSelection::BuyWeapon)
        .handler("Play_clip", &weaponSelection::Play_clip)
        .handler("OK_btn", &weaponSelection::OK_btn)
        .handler("OpenDialogReward", &weaponSelection::OpenDialogReward)
        .handler("CloseDialogReward", &weaponSelection::CloseDialogReward)
        .handler("coins_500_rewards", &weaponSelection::coins_500_rewards)
        .handler("coins_1000_rewards", &weaponSelection::coins_1000_rewards)
        .handler("coins_1500_rewards", &weaponSelection::coins_1500_rewards)
        .handler("StartGameNow", &weaponSelection::StartGameNow)
        .handler("GOTo_MENU", &weaponSelection::GOTo_MENU)
        .handler("Lets_play", &weaponSelection::Lets_play);
}

}  // namespace pounce::game
