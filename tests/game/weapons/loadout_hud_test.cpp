/*
 * Checks how the weapon in hand reaches the screen, and how stored preferences decide which
 * weapons the hero carries. Publishers on the weapon objects write a name and two ammunition
 * numbers into process-wide statics, and the HUD component reads those statics on a frame, so a
 * test can drive either half alone. The grant tests store a preference, load a scene and look at
 * the carried flags one frame later. The scenes are JSON strings built here, and the statics are
 * reset around the fixture's tests because they outlive a scene.
 */
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/prefs/preference_store.h"
#include "engine/ui.h"
#include "game/scene_helpers.h"
#include "game/weapons/activator_gunner.h"
#include "game/weapons/ammo_count.h"
#include "game/weapons/weapon_icons_manager.h"
#include "game/weapons/weapon_panel.h"
#include "game_fixture.h"
#include "kits/shooter/shooter_player.h"
#include "kits/shooter/weapon.h"

namespace pounce::testing {
namespace {

using game::activatorGunner;
using game::AmmoCount;

// The process-wide values of the weapon in hand back at their start-up state.
class Loadout : public GameFixture {
  protected:
    // The statics are cleared before the base fixture starts, so nothing it sets up can see a name
    // or a count left by an earlier test.
    void SetUp() override {
        activatorGunner::Weapon_Name.reset();
        AmmoCount::bull_left = 0;
        AmmoCount::amoo_curr = 0;
        ShooterPlayer::isHostage_picking = false;
        GameFixture::SetUp();
    }
    // The same reset runs after the test, so that later tests in this process do not inherit the
    // last weapon's values.
    void TearDown() override { SetUp(); }
};

// Both labels start as "-", which is not a count, so a test can tell a label that was left alone
// from one that was written. The counter's group and its label are bound to separate fields,
// because the group can be hidden while the label is still written.
const char* kHud = R"({"objects": [{"name": "HUD", "components": [{"type": "WeaponIconsManager",
    "pickUp": "HUD/PickUp", "bullet_counter": "HUD/Counter/Label",
    "grenade_bullet_counter": "HUD/Grenade", "bullet_counterGame": "HUD/Counter",
    "AK47Image": "HUD/AK47", "m191": "HUD/M1911", "MP5Image": "HUD/MP5",
    "ShotgunImage": "HUD/Shotgun", "m4": "HUD/M4", "SniperImage": "HUD/Sniper",
    "Knife": "HUD/Knife", "KatanaImage": "HUD/Katana", "MinigunImage": "HUD/Minigun",
    "CrossbowImage": "HUD/Crossbow"}],
  "children": [
    {"name": "PickUp"}, {"name": "Grenade", "components": [{"type": "Text", "text": "-"}]},
    {"name": "Counter", "children": [{"name": "Label", "components": [{"type": "Text", "text": "-"}]}]},
    {"name": "AK47"}, {"name": "M1911"}, {"name": "MP5"}, {"name": "Shotgun"}, {"name": "M4"},
    {"name": "Sniper"}, {"name": "Knife"}, {"name": "Katana"}, {"name": "Minigun"},
    {"name": "Crossbow"}]}]})";

TEST_F(Loadout, TheHudShowsTheIconCounterAndPromptOfTheWeaponInHand) {
    const char* icons[] = {"AK47",   "M1911", "MP5",    "Shotgun", "M4",
                           "Sniper", "Knife", "Katana", "Minigun", "Crossbow"};
    struct Case {
        std::optional<std::string> name;
        const char* icon;  // the one icon shown, or null
        bool counter;      // the counter group is shown
        bool grenade;      // the counter goes to the grenade's label
    };
    // Names match exactly: "ak47" gets no icon, just like Thumper, which has none on this HUD. For
    // the Katana and the Knife the group is hidden, yet its label still receives the numbers. The
    // Frag Grenade is the reverse: the group stays shown with its label untouched, and the numbers
    // go to the grenade's own label.
    const Case cases[] = {
        {std::nullopt, nullptr, true, false},
        {"AK47", "AK47", true, false},
        {"M1911", "M1911", true, false},
        {"MP5", "MP5", true, false},
        {"M4", "M4", true, false},
        {"Sniper", "Sniper", true, false},
        {"Shotgun", "Shotgun", true, false},
        {"Katana", "Katana", false, false},
        {"Knife", "Knife", false, false},
        {"Frag Grenade", nullptr, true, true},
        {"Minigun", "Minigun", true, false},
        {"Crossbow", "Crossbow", true, false},
        {"Thumper", nullptr, true, false},
        {"ak47", nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.value_or("(unset)"));
        restart();
        loadInline(kHud);
        activatorGunner::Weapon_Name = c.name;
        // Two different numbers fix the order of the text: amoo_curr comes first and bull_left
        // second, hence "90/30".
        AmmoCount::amoo_curr = 90;
        AmmoCount::bull_left = 30;
        frames(1);
        // All ten icons are checked, so an icon that stays on beside the right one fails too. A
        // null icon expects every one of them off, and the test for null comes first so that no
        // string is built from it.
        for (const char* icon : icons)
            EXPECT_EQ(find(std::string("HUD/") + icon)->activeSelf(),
                      c.icon && std::string(c.icon) == icon)
                << icon;
        EXPECT_EQ(find("HUD/Counter")->activeSelf(), c.counter);
        EXPECT_EQ(find("HUD/Counter/Label")->getComponent<Text>()->text, c.grenade ? "-" : "90/30");
        EXPECT_EQ(find("HUD/Grenade")->getComponent<Text>()->text, c.grenade ? "90/30" : "-");
        EXPECT_FALSE(find("HUD/PickUp")->activeSelf());
    }
    // The scene of the last case is still loaded here. The prompt depends on this flag alone, so
    // turning it on and running one frame is enough.
    ShooterPlayer::isHostage_picking = true;
    frames(1);
    EXPECT_TRUE(find("HUD/PickUp")->activeSelf());
}

// With no name published yet the counter's group is still shown, and it reads the zeros of the
// statics rather than staying at "-".
TEST_F(Loadout, AFreshProcessShowsNoIconAndANoughtCounter) {
    loadInline(kHud);
    frames(1);
    EXPECT_FALSE(activatorGunner::Weapon_Name.has_value());
    EXPECT_FALSE(find("HUD/AK47")->activeSelf());
    EXPECT_TRUE(find("HUD/Counter")->activeSelf());
    EXPECT_EQ(find("HUD/Counter/Label")->getComponent<Text>()->text, "0/0");
}

// Counters read as std::to_string writes their numbers, whatever the label held before.
TEST(Counters, ShowTheirNumbersAsToStringWritesThem) {
    // The two limits give the longest texts: 20 characters for the least value, 19 for the
    // greatest, 40 with the slash between them. The label's opening text is longer than that, so
    // leftovers at its end would show.
    constexpr long long kMost = std::numeric_limits<long long>::max();
    constexpr long long kLeast = std::numeric_limits<long long>::min();
    const struct {
        long long first, second;
    } pairs[] = {{0, 0}, {90, 30}, {-1, 7}, {kLeast, kMost}, {kMost, kLeast}};
    Text label;
    label.text = "a longer text than any counter shows, so that it must be cut";
    for (const auto& p : pairs) {
        game::showCount(label, p.first, p.second);
        EXPECT_EQ(label.text, std::to_string(p.first) + "/" + std::to_string(p.second));
        // The single number is shorter than the pair just shown, so the label has to shrink:
        // "90/30" becomes "90", with no "/30" left behind.
        game::showCount(label, p.first);
        EXPECT_EQ(label.text, std::to_string(p.first));
        game::showCount(label, p.first);  // again: unchanged
        EXPECT_EQ(label.text, std::to_string(p.first));
    }
}

// A hero whose weapons group holds one weapon object per grant row, each with the game's two
// publishers, and the pistol it always carries.
std::string heroWithGrants() {
    // The first column is the panel's field name, the second the weapon object's name. They differ
    // in places (Sluger and Slugger, sniper and Sniper, Pluser and Pulser), and the field names
    // must stay as the component spells them.
    const char* rows[][2] = {
        {"Shotgun", "Shotgun"},   {"Thumper", "Thumper"}, {"Sluger", "Slugger"},   {"Pdr", "Pdr"},
        {"M64c", "M64c"},         {"sniper", "Sniper"},   {"Minigun", "Minigun"},  {"Smg", "Smg"},
        {"Revolver", "Revolver"}, {"Pluser", "Pulser"},   {"Crossbow", "Crossbow"}};
    std::string panel = R"({"type": "weaponPanel")";
    std::string children = R"({"name": "Pistol", "active": false, "components": [
        {"type": "Weapon", "carried": true, "magazine": 5, "reserve": 20},
        {"type": "activatorGunner"}, {"type": "AmmoCount"}]})";
    // The third row, for example, adds "Sluger": "Hero/Weapons/Slugger" to the panel and an
    // inactive object named Slugger to the children. The leading commas are right because both
    // strings already hold something before the loop.
    for (auto& r : rows) {
        panel += std::string(R"(, ")") + r[0] + R"(": "Hero/Weapons/)" + r[1] + R"(")";
        children += std::string(R"(, {"name": ")") + r[1] +
                    R"(", "active": false, "components": [{"type": "Weapon"},
                    {"type": "activatorGunner"}, {"type": "AmmoCount"}]})";
    }
    panel += "}";
    return R"({"objects": [{"name": "Hero", "children": [{"name": "Weapons", "components": [
        {"type": "WeaponHolder"}, )" +
           panel + R"(], "children": [)" + children + "]}]}]}";
}

TEST_F(Loadout, EachKeyGrantsItsOwnWeaponOnlyForAnIntegerOne) {
    // Here the first column is the preference key. It is spelled like the object, not like the
    // panel's field: the key Slugger grants through the field Sluger.
    const char* keys[][2] = {
        {"Shotgun", "Shotgun"},   {"Thumper", "Thumper"}, {"Slugger", "Slugger"},  {"Pdr", "Pdr"},
        {"M64c", "M64c"},         {"Sniper", "Sniper"},   {"Minigun", "Minigun"},  {"Smg", "Smg"},
        {"Revolver", "Revolver"}, {"Pulser", "Pulser"},   {"Crossbow", "Crossbow"}};
    const std::string scene = heroWithGrants();
    for (auto& k : keys) {
        SCOPED_TRACE(k[0]);
        // The values 2 and -1 show that a number other than zero is not enough: the grant needs
        // exactly 1.
        for (const int value : {1, 2, 0, -1}) {
            restart();
            PlayerPrefs::SetInt(k[0], value);
            loadInline(scene);
            frames(1);
            for (auto& other : keys) {
                auto* w = find(std::string("Hero/Weapons/") + other[1])->getComponent<Weapon>();
                // Both references point into the keys table, so comparing addresses asks whether
                // this is the very row being granted. The ten other weapons must stay uncarried
                // even when the value is 1.
                EXPECT_EQ(w->carried, value == 1 && &other == &k) << other[1] << " at " << value;
            }
            // The panel also remembers the weapon it granted, and the reference stays null when
            // the value grants nothing.
            auto* panel = first<game::weaponPanel>();
            EXPECT_EQ(static_cast<Weapon*>(panel->wepn_beh),
                      value == 1 ? find(std::string("Hero/Weapons/") + k[1])->getComponent<Weapon>()
                                 : nullptr);
        }
    }
}

// What each shop stores once a weapon is bought, exactly as the shop writes it, carries the
// hero's weapon of that name; a value another shop would write, in another case, does not.
TEST_F(Loadout, AWeaponBoughtInAnyShopIsCarried) {
    // The panel in this scene has no fields set, so these weapons can be reached by their object
    // names but not through references.
    const char* weapons[] = {"MP5",     "M4",       "AK47",   "Shotgun", "Sniper",
                             "Minigun", "Crossbow", "Katana", "M1911"};
    std::string children;
    for (const char* w : weapons)
        children += std::string(children.empty() ? "" : ", ") + R"({"name": ")" + w +
                    R"(", "active": false, "components": [{"type": "Weapon"}]})";
    const std::string scene =
        R"({"objects": [{"name": "Hero", "children": [{"name": "Weapons", "components": [
        {"type": "WeaponHolder"}, {"type": "weaponPanel"}], "children": [)" +
        children + "]}]}]}";
    struct Case {
        const char* key;
        const char* value;
        const char* carried;  // null: nothing
    };
    // Each key accepts its own spelling: IsM4 wants "true", weponm6 wants "True" and M4 wants
    // "Eqm4". IsKatana carries the Minigun, in line with the selection screen, which keeps its
    // Machine Gun under that key.
    const Case cases[] = {
        {"IsM4", "true", "M4"},
        {"IsM4", "True", nullptr},
        {"weponm6", "True", "M4"},
        {"weponm6", "true", nullptr},
        {"M4", "Eqm4", "M4"},
        {"M4", "true", nullptr},
        {"Isshotgun", "EQUIPED", "Shotgun"},
        {"Isshotgun", "true", nullptr},
        {"Shotgun", "Eqshot", "Shotgun"},
        {"Sniper", "Eqsniper", "Sniper"},
        {"weponsniper", "True", "Sniper"},
        {"IsSniper", "true", "Sniper"},
        {"IsKatana", "true", "Minigun"},
        {"IsBow", "true", "Crossbow"},
        {"IsAk47", "true", "AK47"},
        {"MP5", "Eqmp", "MP5"},
        {"weponmp5", "True", "MP5"},
        {"M1911", "Eqm1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        restart();
        PlayerPrefs::SetString(c.key, c.value);
        loadInline(scene);
        frames(1);
        // Looking at all nine weapons also catches a key that grants a second weapon besides its
        // own.
        for (const char* w : weapons)
            EXPECT_EQ(find(std::string("Hero/Weapons/") + w)->getComponent<Weapon>()->carried,
                      c.carried && std::string(c.carried) == w)
                << w;
    }
}

TEST_F(Loadout, TheNameAndAmmunitionFollowTheWeaponInHand) {
    loadInline(heroWithGrants());
    frames(2);
    // The name is that of the game object. The pistol's magazine of 5 goes to bull_left and its
    // reserve of 20 to amoo_curr, so the HUD would read "20/5".
    EXPECT_EQ(activatorGunner::Weapon_Name, "Pistol");
    EXPECT_EQ(AmmoCount::bull_left, 5);
    EXPECT_EQ(AmmoCount::amoo_curr, 20);
    // No weapon in hand: the last values stay.
    find("Hero/Weapons/Pistol")->getComponent<Weapon>()->carried = false;
    frames(2);
    EXPECT_FALSE(find("Hero/Weapons/Pistol")->activeSelf());
    EXPECT_EQ(activatorGunner::Weapon_Name, "Pistol");
    EXPECT_EQ(AmmoCount::bull_left, 5);
}

TEST_F(Loadout, UnsetReferencesAreSkipped) {
    // A HUD without any of its objects, a grant row without an object or without a weapon, and
    // a publisher without a weapon: nothing is touched and nothing breaks.
    PlayerPrefs::SetInt("Shotgun", 1);
    // Shotgun is granted but the panel has no object for it. Thumper is granted and leads to Bare,
    // which has no Weapon component.
    PlayerPrefs::SetInt("Thumper", 1);
    loadInline(R"({"objects": [
      {"name": "HUD", "components": [{"type": "WeaponIconsManager"}]},
      {"name": "Panel", "components": [{"type": "weaponPanel", "Thumper": "Bare"}]},
      {"name": "Bare", "components": [{"type": "activatorGunner"}, {"type": "AmmoCount"}]}]})");
    // A value no weapon here could supply, so that any write by the publisher without a weapon
    // would show.
    AmmoCount::bull_left = 7;
    frames(2);
    // The name needs no weapon, because it comes from the object itself. The ammunition does, so
    // the 7 stays.
    EXPECT_EQ(activatorGunner::Weapon_Name, "Bare");
    EXPECT_EQ(AmmoCount::bull_left, 7);
    EXPECT_EQ(first<game::weaponPanel>()->wepn_beh, nullptr);
}

}  // namespace
}  // namespace pounce::testing
