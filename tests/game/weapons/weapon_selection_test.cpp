// The weapon selection screen: browsing, bars, prices, purchases and the guarded walks.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "game/menus/control_background.h"
#include "game/weapons/weapon_catalogue.h"
#include "game/weapons/weapon_selection.h"
#include "game_fixture.h"
#include "kits/ui_anim/ui_panel_anim.h"

namespace pounce::testing {
namespace {

using game::weaponSelection;

// Durations of 0 let a panel open or close at once, so the tests can read its active flag straight
// after a call without running frames.
std::string panel(const char* name, bool active = true) {
    return std::string(R"({"name": ")") + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "UIPanelAnim", "inDuration": 0, "outDuration": 0}]})";
}

// needScore is pasted in as a JSON array. The number of weapons and the number of display objects
// are separate so that a test can build a scene whose lists are too short for its weapon count.
std::string screen(const std::string& needScore, int totalWeapons, int displayObjects) {
    std::string objects, list;
    for (int i = 0; i < displayObjects; ++i) {
        // The objects follow the Title panel in the scene, so each starts with a comma, while the
        // list of names takes commas only between entries. For two objects the list is "W0", "W1".
        objects += R"(, {"name": "W)" + std::to_string(i) + R"(", "active": false})";
        list += std::string(i ? ", " : "") + "\"W" + std::to_string(i) + "\"";
    }
    // Buy starts shown and Equiped hidden, the opposite of what the pistol needs, so a screen that
    // fails to refresh on opening is noticed.
    return R"({"objects": [
      {"name": "Screen", "components": [{"type": "weaponSelection", "currnt_coins": "Coins",
        "NeedScore": )" +
           needScore + R"(, "scoreNeedTxt": "Price", "WeaponPaneel": "Panel",
        "Buy_need_btn": "Buy", "Equiped_weapon": "Equiped", "StorePannel_Anim": "Store",
        "NotEnough_COINS_Paneel": "NotEnough", "title_weapon_Anim": "Title", "weapons_objects": [)" +
           list + R"(], "Weapons_names": "Name", "DamageBar": "Damage", "FirerateBar": "Rate",
        "RangeBar": "Range", "ForceBar": "Force", "total_weapons": )" +
           std::to_string(totalWeapons) + R"(}]},
      {"name": "Coins", "components": [{"type": "Text"}]}, {"name": "Price", "components": [{"type": "Text"}]},
      {"name": "Name", "components": [{"type": "Text"}]}, {"name": "Panel"},
      {"name": "Damage", "components": [{"type": "Image"}]}, {"name": "Rate", "components": [{"type": "Image"}]},
      {"name": "Range", "components": [{"type": "Image"}]}, {"name": "Force", "components": [{"type": "Image"}]},
      )" + panel("Buy") +
           "," + panel("Equiped", false) + "," + panel("Store", false) + "," +
           panel("NotEnough", false) + "," + panel("Title") + objects + "]}";
}

// The index is the weapon's id. The zeros at 0 and 8 belong to the pistol and the knife, which are
// not for sale.
const char* const kPrices = "[0, 120, 300, 450, 600, 900, 1200, 1500, 0]";

class WeaponSelectionTest : public GameFixture {
  protected:
    // The returned reference belongs to the loaded scene, so it must not be used after a restart
    // or another open. Preferences a test wants the screen to see on opening have to be stored
    // before this call.
    weaponSelection& open(const std::string& prices = kPrices, int total = 9, int display = 9) {
        loadInline(screen(prices, total, display));
        frames(1);
        return *first<weaponSelection>();
    }
    std::string text(const char* path) { return find(path)->getComponent<Text>()->text; }
    float fill(const char* path) { return find(path)->getComponent<Image>()->fillAmount(); }
    bool active(const std::string& path) { return find(path)->activeSelf(); }
    // The whole line must match, not a part of it, and it may stand anywhere in the log.
    bool logged(const std::string& line) {
        for (const auto& l : engine().log().lines())
            if (l == line) return true;
        return false;
    }
    // Walks with Next as a player would, so the screen is refreshed on the way, and reaches a
    // lower id by wrapping: from 8 the next is 0. The id must be one that Next can reach,
    // otherwise the loop does not end.
    void showIndex(weaponSelection& s, int id) {
        while (s.weapons_id != id)
            s.Next();
    }
};

TEST_F(WeaponSelectionTest, OpensOnThePistol) {
    engine().prefs().SetInt("coins", 70);
    open();
    EXPECT_EQ(text("Coins"), "70");
    EXPECT_EQ(text("Name"), "Pistol");
    EXPECT_TRUE(active("W0"));
    EXPECT_FALSE(active("W1"));
    EXPECT_FALSE(active("Buy"));
    EXPECT_TRUE(active("Equiped"));
    EXPECT_TRUE(active("Panel"));
    // The bars show a share of a fixed maximum: damage 75 of 500 fills 0.15 and range 100 of 1000
    // fills 0.1. The rate of fire is already a fraction and is shown as it is.
    EXPECT_FLOAT_EQ(fill("Damage"), 75.0f / 500);
    EXPECT_FLOAT_EQ(fill("Force"), 200.0f / 600);
    EXPECT_FLOAT_EQ(fill("Range"), 100.0f / 1000);
    EXPECT_FLOAT_EQ(fill("Rate"), 0.097f);
}

TEST_F(WeaponSelectionTest, NextAndBackWrap) {
    struct Case {
        int total, from;
        bool next;
        int to;
    };
    // Next wraps at the scene's weapon count: 8 goes to 0 of nine, 3 goes to 0 of four. Back from
    // 0 goes to 6 whether the count is nine or four.
    const Case cases[] = {
        {9, 0, true, 1}, {9, 8, true, 0},  {9, 0, false, 6},  {9, 7, false, 6},  {9, 1, false, 0},
        {4, 3, true, 0}, {4, 0, false, 6}, {12, 11, true, 0}, {12, 9, true, 10},
    };
    for (const Case& c : cases) {
        restart();
        // At least nine display objects are made, so that index 6 has one even when the count is
        // four.
        weaponSelection& s = open(kPrices, c.total, std::max(c.total, 9));
        s.weapons_id = c.from;
        c.next ? s.Next() : s.Back();
        EXPECT_EQ(s.weapons_id, c.to)
            << (c.next ? "Next" : "Back") << " from " << c.from << " of " << c.total;
        EXPECT_TRUE(logged("weapon ID: " + std::to_string(c.to)));
        // With a count of four and a step back to 6, this expects all four of the first objects to
        // be off.
        for (int i = 0; i < c.total; ++i)
            EXPECT_EQ(active("W" + std::to_string(i)), i == c.to) << "display object " << i;
    }
}

TEST_F(WeaponSelectionTest, EveryCatalogueEntryShowsItsNameBarsAndPrice) {
    weaponSelection& s = open();
    for (int id = 1; id < 9; ++id) {
        s.Next();
        // The expected values come from the game's own catalogue, so changing a weapon's numbers
        // there does not break this test; what is checked is that the screen shows them, scaled to
        // its bars.
        const auto& w = game::kWeaponCatalogue[static_cast<std::size_t>(id)];
        SCOPED_TRACE(std::string(w.name));
        EXPECT_EQ(text("Name"), w.name);
        EXPECT_FLOAT_EQ(fill("Damage"), w.damage / 500);
        EXPECT_FLOAT_EQ(fill("Range"), w.range / 1000);
        EXPECT_FLOAT_EQ(fill("Force"), w.force / 600);
        const bool priced = id != 8;
        EXPECT_EQ(active("Buy"), priced);
        EXPECT_EQ(active("Equiped"), !priced);
        if (priced) {
            EXPECT_EQ(text("Price"), std::to_string(s.NeedScore[static_cast<std::size_t>(id)]));
        }
    }
    // The loop compares the screen with the table and would pass whatever the table said, so this
    // one name is pinned by hand.
    EXPECT_EQ(game::kWeaponCatalogue[6].name, "Machine Gun");
}

TEST_F(WeaponSelectionTest, OwnershipNeedsTheExactValue) {
    struct Case {
        const char* key;
        const char* value;
        int id;
        bool owned;
    };
    // The accepted value depends on the key: Isshotgun counts as owned with "EQUIPED" and not with
    // "true", while IsMp5 needs a lower-case "true" and IsBow does not accept "EQUIPED".
    const Case cases[] = {
        {"Isshotgun", "EQUIPED", 4, true}, {"Isshotgun", "true", 4, false},
        {"IsMp5", "true", 1, true},        {"IsMp5", "True", 1, false},
        {"IsKatana", "true", 6, true},     {"IsBow", "EQUIPED", 7, false},
    };
    for (const Case& c : cases) {
        restart();
        engine().prefs().SetString(c.key, c.value);
        weaponSelection& s = open();
        showIndex(s, c.id);
        EXPECT_EQ(active("Equiped"), c.owned) << c.key << " = " << c.value;
        EXPECT_EQ(active("Buy"), !c.owned) << c.key << " = " << c.value;
    }
}

TEST_F(WeaponSelectionTest, BuyingWithTheExactBalanceLeavesNothing) {
    // The listener holds its own share of the list, so the list lives as long as the listener
    // does, even if the engine keeps it beyond the test's body.
    const auto purchases = std::make_shared<std::vector<nlohmann::json>>();
    engine().trace().addListener([purchases](const std::string& kind, const nlohmann::json& d) {
        if (kind == "purchase") purchases->push_back(d);
    });
    engine().prefs().SetInt("coins", 500);
    weaponSelection& s = open();
    // The balance changes behind the open screen. The purchase must use the stored 120, which the
    // price of 120 takes to exactly 0, while the label still shows the 500 read on opening.
    engine().prefs().SetInt("coins", 120);
    s.Next();
    s.BuyWeapon();
    EXPECT_EQ(engine().prefs().GetInt("coins"), 0);
    EXPECT_EQ(engine().prefs().GetString("IsMp5"), "true");
    EXPECT_TRUE(s.IsMp5);
    EXPECT_TRUE(logged("MP5 got it"));
    EXPECT_FALSE(active("Buy"));
    EXPECT_TRUE(active("Equiped"));
    EXPECT_EQ(text("Coins"), "500") << "the label keeps the opening balance";
    ASSERT_EQ(purchases->size(), 1u);
    // The whole record is compared, so an extra or missing field fails as well as a wrong value.
    EXPECT_EQ((*purchases)[0],
              (nlohmann::json{
                  {"item", "MP5"}, {"price", 120}, {"balance", 0}, {"shop", "weapon screen"}}));
}

TEST_F(WeaponSelectionTest, TheShotgunIsMarkedEquiped) {
    engine().prefs().SetInt("coins", 1000);
    const auto purchases = std::make_shared<std::vector<nlohmann::json>>();
    engine().trace().addListener([purchases](const std::string& kind, const nlohmann::json& d) {
        if (kind == "purchase") purchases->push_back(d);
    });
    weaponSelection& s = open();
    // Weapon 4 costs 600, so 1000 coins leave 400. Unlike the MP5, it is stored as "EQUIPED", the
    // value that the ownership check accepts for this key.
    showIndex(s, 4);
    s.BuyWeapon();
    EXPECT_EQ(engine().prefs().GetString("Isshotgun"), "EQUIPED");
    EXPECT_EQ(engine().prefs().GetInt("coins"), 400);
    EXPECT_TRUE(s.Isshotgun);
    EXPECT_TRUE(logged("SHOT GUN"));
    // The trace names it as the level and its kills do, not as the screen's label.
    ASSERT_EQ(purchases->size(), 1u);
    EXPECT_EQ((*purchases)[0]["item"], "Shotgun");
}

TEST_F(WeaponSelectionTest, TooFewCoinsOpensTheDialogAndStoresNothing) {
    // One coin short of the 300 that weapon 2 costs.
    engine().prefs().SetInt("coins", 299);
    weaponSelection& s = open();
    showIndex(s, 2);
    s.BuyWeapon();
    EXPECT_EQ(engine().prefs().GetInt("coins"), 299);
    EXPECT_FALSE(engine().prefs().HasKey("IsM4"));
    EXPECT_TRUE(active("NotEnough"));
    EXPECT_FALSE(active("Panel"));
    s.OK_btn();
    EXPECT_FALSE(active("NotEnough"));
    EXPECT_TRUE(active("Panel"));
    // The dialog is opened a second time so that the other way out of it is tried: it gives way to
    // the store, and the weapon panel stays hidden until the store is closed.
    s.BuyWeapon();
    s.OpenDialogReward();
    EXPECT_FALSE(active("NotEnough"));
    EXPECT_FALSE(active("Panel"));
    EXPECT_TRUE(active("Store"));
    // These three calls leave the balance as it was, at 299.
    s.coins_500_rewards();
    s.coins_1000_rewards();
    s.coins_1500_rewards();
    EXPECT_EQ(engine().prefs().GetInt("coins"), 299);
    s.CloseDialogReward();
    EXPECT_TRUE(active("Panel"));
    EXPECT_FALSE(active("Store"));
}

TEST_F(WeaponSelectionTest, ThePistolAndTheKnifeAreNotForSale) {
    engine().prefs().SetInt("coins", 5000);
    // Both get a price of 10 and the player can afford it, so it must be the weapon's id, not a
    // price of zero or a lack of coins, that stops the sale.
    weaponSelection& s = open("[10, 120, 300, 450, 600, 900, 1200, 1500, 10]");
    for (int id : {0, 8}) {
        showIndex(s, id);
        s.BuyWeapon();
        EXPECT_EQ(engine().prefs().GetInt("coins"), 5000) << id;
        EXPECT_FALSE(active("NotEnough"));
    }
}

TEST_F(WeaponSelectionTest, ShortScenesAreReportedNotReadPast) {
    engine().prefs().SetInt("coins", 5000);
    // Three prices for nine weapons, five display objects for nine indexes.
    weaponSelection& s = open("[0, 120, 300]", 9, 5);
    // The walk passes 5, the first index without a display object, and ends at 6, which has no
    // price either. The name still appears, because it comes from the catalogue and not from the
    // scene.
    showIndex(s, 6);
    EXPECT_TRUE(logged("weaponSelection: weapons_objects has no entry 5"));
    EXPECT_TRUE(logged("weaponSelection: NeedScore has no price for weapon 6"));
    EXPECT_EQ(text("Name"), "Machine Gun");
    EXPECT_FALSE(active("Buy")) << "without a price it is not for sale";
    EXPECT_FALSE(active("Equiped"));
    s.BuyWeapon();
    EXPECT_EQ(engine().prefs().GetInt("coins"), 5000);
    EXPECT_FALSE(engine().prefs().HasKey("IsKatana"));
    // Three steps go 7, 8 and 0, back to an index the scene does cover, to show that the screen
    // recovers.
    s.Next();
    s.Next();
    s.Next();
    EXPECT_EQ(s.weapons_id, 0);
    EXPECT_TRUE(active("W0"));
}

TEST_F(WeaponSelectionTest, StartGoesToTheLevelOfTheChosenMap) {
    for (const bool dry : {true, false}) {
        restart();
        weaponSelection& s = open();
        // The map is chosen after the screen is open, so StartGameNow has to read the flag when it
        // is called.
        game::ControlBackground::isDryScene = dry;
        s.StartGameNow();
        frames(60);
        EXPECT_EQ(engine().scenes().activeSceneName(), dry ? "Dry" : "snow green");
    }
}

TEST_F(WeaponSelectionTest, MenuAndKittenScreens) {
    weaponSelection& s = open();
    s.OpenDialogReward();
    // Leaving from the open store puts the panels back at once, while the change of scene needs
    // some frames to finish.
    s.GOTo_MENU();
    EXPECT_TRUE(active("Panel"));
    EXPECT_FALSE(active("Store"));
    frames(30);
    EXPECT_EQ(engine().scenes().activeSceneName(), "Game menu");
    open().Lets_play();
    frames(1);
    EXPECT_EQ(engine().scenes().activeSceneName(), "selection");
}

}  // namespace
}  // namespace pounce::testing
