// The character shop beside the carousel, and the open/close toggle with its preview.
#include <limits>

#include <gtest/gtest.h>

#include "character_test_support.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui.h"
#include "game/characters/character_selection_controller.h"
#include "game/characters/example_open_selector.h"

namespace pounce::testing {
namespace {

using game::CharacterSelectionController;
using game::ExampleOpenSelector;
using game::ExampleShopController;

// The prices sit around the 4200 a fresh store gives: Smokey costs exactly that, Ginger and Shadow
// cost more. Item i belongs to the row's kitten Ki, so the order matters.
const char* const kItems = R"([
    {"m_Name": "Ginger", "costToUnlock": 5000, "prefKeyName": "KittenGinger"},
    {"m_Name": "Smokey", "costToUnlock": 4200, "prefKeyName": "KittenSmokey"},
    {"m_Name": "Shadow", "costToUnlock": 6000, "prefKeyName": "KittenShadow"}])";

// `items` goes into the JSON as it stands and `kittens` is counted separately, so a test can give
// the shop fewer items than the row has kittens, or none.
std::string shopScene(const std::string& items = kItems, int kittens = 3) {
    return "{\"objects\": [" + rowObjects("CharacterSelectionController", kittens) + R"(,
      {"name": "Shop", "components": [{"type": "ExampleShopController",
        "m_BuyButton": "Shop/Buy", "m_StartButton": "Shop/Start", "m_MoneyText": "Shop/Money",
        "m_CoinPriceText": "Shop/Price", "m_NameText": "Shop/Name", "m_CharacterSelector": "Row",
        "m_ShopItems": )" +
           items + R"(}],
       "children": [{"name": "Money", "components": [{"type": "Text"}]},
                    {"name": "Price", "components": [{"type": "Text"}]},
                    {"name": "Name", "components": [{"type": "Text"}]},
                    {"name": "Buy"}, {"name": "Start"}]}]})";
}

class Shop : public CharacterFixture {
  protected:
    // Runs one frame so that the shop has started and filled its labels. Preferences it should
    // start from must be set before this call. The reference belongs to the scene just loaded, so
    // a test that opens another scene has to take the new one.
    ExampleShopController& open(const std::string& scene = shopScene()) {
        loadInline(scene);
        frames(1);
        return *first<ExampleShopController>();
    }
    std::string label(const std::string& path) { return find(path)->getComponent<Text>()->text; }
    CharacterSelectionController& row() { return *first<CharacterSelectionController>(); }
    // Scrolls one kitten at a time and waits out each move, because lockMovement stays set while
    // the row slides. The extra frame lets the shop take up the new index. Only equality ends the
    // loop, so the index must be one the row can reach: from 0 to 2 it is two ScrollRight calls.
    void scrollTo(int index) {
        while (row().currentIndex != index) {
            row().currentIndex < index ? row().ScrollRight() : row().ScrollLeft();
            while (row().lockMovement)
                frames(1);
            frames(1);
        }
    }
    PreferenceStore& prefs() { return engine().prefs(); }
};

TEST_F(Shop, AFreshStoreShowsTheShopsOwnMoneyAndEveryKittenLocked) {
    auto& shop = open();
    // With no "Money" stored the balance is 4200. The "Your Score:" line belongs to the label as
    // it is at start; a purchase replaces it with the bare number.
    EXPECT_EQ(label("Shop/Money"), "Your Score:\n4200");
    EXPECT_EQ(label("Shop/Name"), "Ginger");
    EXPECT_EQ(label("Shop/Price"), "5000");
    EXPECT_TRUE(active("Shop/Buy"));
    EXPECT_FALSE(active("Shop/Start"));
    for (const auto& item : shop.m_ShopItems)
        EXPECT_EQ(item.lockState, 0);
    // Scrolling to a locked kitten selects it all the same.
    scrollTo(2);
    EXPECT_EQ(ExampleShopController::currentSelectedCharacterIndex, 2);
    EXPECT_EQ(label("Shop/Name"), "Shadow");
}

TEST_F(Shop, BuyingPaysTheExactBalanceAndADearerKittenIsRefusedWithNothingStored) {
    auto& shop = open();
    scrollTo(2);
    shop.BuyItem();  // 6000 > 4200
    // A refusal comes before anything is saved, so even the selection keys stay absent, not just
    // the ownership and the money.
    for (const char* key : {"KittenShadow", "Player", "SelectedIndex", "Money"})
        EXPECT_FALSE(prefs().HasKey(key)) << key;
    EXPECT_EQ(shop.m_MoneyLeft, 4200);
    EXPECT_TRUE(active("Shop/Buy"));

    // The balance may equal the price: 4200 - 4200 leaves 0, and the purchase goes through.
    scrollTo(1);
    shop.BuyItem();
    EXPECT_EQ(shop.m_MoneyLeft, 0);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs().GetInt("Money", -1), 0);
    EXPECT_EQ(prefs().GetInt("KittenSmokey"), 1);
    EXPECT_EQ(prefs().GetInt("Player", -1), 1);
    EXPECT_EQ(prefs().GetInt("SelectedIndex", -1), 1);
    EXPECT_EQ(label("Shop/Money"), "0") << "the bare balance after a purchase";
    EXPECT_EQ(shop.m_ShopItems[1].lockState, 1);
    // The price label and the buttons are read only after another frame, while the money label
    // above is already right when BuyItem returns.
    frames(1);
    EXPECT_EQ(label("Shop/Price"), "Already Purchased!");
    EXPECT_FALSE(active("Shop/Buy"));
    EXPECT_TRUE(active("Shop/Start"));

    // Buying an owned kitten only selects and saves.
    scrollTo(0);
    scrollTo(1);
    // With the key gone, a 1 found afterwards can only come from the next BuyItem. The balance is
    // 0 and the price 4200, so the call also shows that an owned kitten is not held to its price.
    prefs().DeleteKey("Player");
    shop.BuyItem();
    EXPECT_EQ(prefs().GetInt("Player", -1), 1);
    EXPECT_EQ(prefs().GetInt("Money", -1), 0);

    // A reset locks every kitten again and shows the coins.
    prefs().SetInt("coins", 330);
    shop.ResetPurchases();
    // The reset writes 0 instead of deleting the key; a deleted key would give the -1 asked for
    // here.
    EXPECT_EQ(prefs().GetInt("KittenSmokey", -1), 0);
    EXPECT_EQ(label("Shop/Money"), "330");
    frames(1);
    EXPECT_TRUE(active("Shop/Buy"));
}

TEST_F(Shop, OwnershipAndMoneyComeFromTheStore) {
    prefs().SetInt("Money", 9000);
    prefs().SetInt("KittenShadow", 2);  // one or more is owned
    auto& shop = open();
    EXPECT_EQ(label("Shop/Money"), "Your Score:\n9000");
    // lockState keeps the stored number itself, 2, and does not reduce it to 1.
    EXPECT_EQ(shop.m_ShopItems[2].lockState, 2);
    scrollTo(2);
    EXPECT_EQ(label("Shop/Price"), "Already Purchased!");
    EXPECT_TRUE(active("Shop/Start"));
}

TEST_F(Shop, WithoutASelectionTheLastIndexStaysAndNothingIsBoughtOrSaved) {
    ExampleShopController::currentSelectedCharacterIndex = 1;
    // Index 9 is past the three kittens, so the carousel ends up with no selection, -1, and the
    // shop falls back on the static index set above.
    prefs().SetInt("SelectedIndex", 9);
    auto& shop = open();
    EXPECT_EQ(row().currentIndex, -1);
    EXPECT_FALSE(shop.hasSelection());
    EXPECT_EQ(ExampleShopController::currentSelectedCharacterIndex, 1);
    EXPECT_EQ(label("Shop/Name"), "Smokey");
    // Smokey's 4200 could be paid from the 4200 at hand, so the missing selection alone is what
    // stops this purchase.
    shop.BuyItem();
    EXPECT_TRUE(loggedStart("ExampleShopController: no character is selected"));
    EXPECT_EQ(shop.m_MoneyLeft, 4200);
    EXPECT_FALSE(prefs().HasKey("KittenSmokey"));
    EXPECT_FALSE(prefs().HasKey("Player"));
    // The unusable index is left in the store and not corrected.
    EXPECT_EQ(prefs().GetInt("SelectedIndex"), 9);
}

TEST_F(Shop, AnIndexPastTheItemsTakesTheLastItem) {
    // Neither item names a price, so both get the default of 10000 that the label shows below.
    auto& shop = open(shopScene(R"([{"m_Name": "Ginger", "prefKeyName": "a"},
                                    {"m_Name": "Smokey", "prefKeyName": "b"}])",
                                4));
    EXPECT_TRUE(loggedStart("ExampleShopController: 2 items for 4 carousel characters"));
    // Kitten 3 has no item of its own, so the shop uses the last one, index 1, for the name, the
    // price and the static index.
    scrollTo(3);
    EXPECT_EQ(ExampleShopController::currentSelectedCharacterIndex, 1);
    EXPECT_EQ(label("Shop/Name"), "Smokey");
    EXPECT_EQ(label("Shop/Price"), "10000");
    // 10000 is more than the 4200 at hand, so "b" stays unowned.
    shop.BuyItem();
    EXPECT_FALSE(prefs().HasKey("b"));
}

TEST_F(Shop, SceneMistakesAreReportedAndNeverCrash) {
    // Two items on one key, one without a key.
    open(shopScene(R"([{"m_Name": "A", "prefKeyName": "same"},
                       {"m_Name": "B", "prefKeyName": "same"}, {"m_Name": "C"}])"));
    EXPECT_TRUE(
        loggedStart("ExampleShopController: items 0 and 1 share the ownership key \"same\""));

    // A price below 0 is no scene's: refused when loading, and by the shop when set later.
    const auto negative = engine().scenes().content().compileScene(
        shopScene(R"([{"m_Name": "A", "prefKeyName": "a", "costToUnlock": -1}])", 1), "shop.json",
        "Shop");
    // The error is read next, which needs a failed result, so the test stops here if the scene
    // compiles.
    ASSERT_FALSE(negative);
    EXPECT_NE(negative.error().message.find("ExampleShopController.m_ShopItems[0].costToUnlock"),
              std::string::npos)
        << negative.error().message;
    auto& priced = open(shopScene(R"([{"m_Name": "A", "prefKeyName": "a"}])", 1));
    priced.m_ShopItems[0].costToUnlock = std::numeric_limits<int>::min();
    priced.BuyItem();
    EXPECT_TRUE(loggedStart("ExampleShopController: A has the price -2147483648; nothing"));
    EXPECT_EQ(priced.m_MoneyLeft, 4200);
    EXPECT_FALSE(prefs().HasKey("a"));

    // No items at all: labels and buttons stay as the scene has them.
    auto& empty = open(shopScene("[]"));
    EXPECT_TRUE(loggedStart("ExampleShopController: m_ShopItems is empty"));
    // Both calls and the frames after them must cope with having no item to index.
    empty.BuyItem();
    empty.ResetPurchases();
    frames(2);
    EXPECT_EQ(label("Shop/Name"), "");

    // No carousel, no labels, no buttons.
    loadInline(R"({"objects": [{"name": "Shop", "components": [{"type": "ExampleShopController",
        "m_ShopItems": [{"m_Name": "A", "prefKeyName": "a", "costToUnlock": 1}]}]}]})");
    frames(2);
    auto& bare = *first<ExampleShopController>();
    bare.BuyItem();
    EXPECT_TRUE(loggedStart("ExampleShopController: m_CharacterSelector is not set"));
    EXPECT_FALSE(prefs().HasKey("a"));
}

// No frame runs between SetActive and the checks, so the row has to follow the panel at once, in
// both directions.
TEST_F(Shop, ThePanelSwitchesTheCarouselWithItself) {
    auto& shop = open();
    shop.gameObject().SetActive(false);
    EXPECT_FALSE(active("Row"));
    shop.gameObject().SetActive(true);
    EXPECT_TRUE(active("Row"));
}

// The toggle and the preview beside the shop.
std::string selectorScene() {
    // The toggle's text starts as "Close" and the preview as white, values the closed selector has
    // to change, so a selector that does nothing cannot pass. "Row" serves both as the object to
    // show and hide and as the carousel to read.
    return "{\"objects\": [" + rowObjects("CharacterSelectionController", 3) + R"(,
      {"name": "Preview", "components": [{"type": "Renderer", "mainTexture": "kitten_white"}]},
      {"name": "Selector", "components": [{"type": "ExampleOpenSelector",
        "m_CharacterSelector": "Row", "m_SelectedCharacter": "Preview",
        "m_SelectionController": "Row", "m_ToggleText": "Toggle", "m_SelectButton": "Select"}]},
      {"name": "Toggle", "components": [{"type": "Text", "text": "Close"}]}, {"name": "Select"}]})";
}

TEST_F(Shop, TheSelectorOpensClosesAndDressesThePreview) {
    // Row kittens have their own looks, so a copy is visible.
    prefs().SetInt("SelectedIndex", 2);
    loadInline(selectorScene());
    // The looks are changed between loading and the first frame because the selector dresses the
    // preview when it starts, from the stored index 2, which is K2's black.
    find("Row/K2")->getComponent<Renderer>()->mainTexture =
        engine().assets().texture("kitten_black");
    find("Row/K1")->getComponent<Renderer>()->mainTexture =
        engine().assets().texture("kitten_grey");
    frames(1);
    auto& sel = *first<ExampleOpenSelector>();
    auto* preview = find("Preview")->getComponent<Renderer>();
    EXPECT_FALSE(sel.showSelector);
    EXPECT_FALSE(active("Row"));
    EXPECT_FALSE(active("Select"));
    EXPECT_EQ(find("Toggle")->getComponent<Text>()->text, "Open");
    EXPECT_EQ(preview->mainTexture->name, "kitten_black");
    const float spin = find("Preview")->transform().eulerAngles().y;
    seconds(1.0);
    // While the selector is closed the preview turns 50 degrees a second.
    EXPECT_NEAR(find("Preview")->transform().eulerAngles().y - spin, 50.0f, 0.5f);

    sel.ToggleView();
    EXPECT_TRUE(active("Row"));
    EXPECT_TRUE(active("Select"));
    EXPECT_EQ(find("Toggle")->getComponent<Text>()->text, "Close");
    const float still = find("Preview")->transform().eulerAngles().y;
    // One step left from the stored 2 brings K1, the grey one, to the front.
    row().ScrollLeft();
    while (row().lockMovement)
        frames(1);
    frames(1);
    EXPECT_EQ(find("Preview")->transform().eulerAngles().y, still) << "no spin while open";
    sel.GetSelectedCharacter();
    EXPECT_EQ(preview->mainTexture->name, "kitten_grey");
    // Opening again lays the row out around the saved index.
    sel.ToggleView();
    sel.ToggleView();
    // K2 is at x = 0 although the row was last scrolled to K1: the layout starts from the stored
    // 2, which neither scrolling nor GetSelectedCharacter has changed.
    EXPECT_EQ(at("Row/K2"), glm::vec3(0, 0, -4));
}

TEST_F(Shop, APreviewAtABadIndexIsLeftAsItIs) {
    // Index 7 is past the three kittens, so there is no look to copy and the preview stays white,
    // both at start and on a direct call.
    prefs().SetInt("SelectedIndex", 7);
    loadInline(selectorScene());
    frames(1);
    EXPECT_EQ(find("Preview")->getComponent<Renderer>()->mainTexture->name, "kitten_white");
    EXPECT_TRUE(loggedStart("ExampleOpenSelector: the preview keeps its look"));
    first<ExampleOpenSelector>()->GetSelectedCharacter();  // nothing selected either
    EXPECT_EQ(find("Preview")->getComponent<Renderer>()->mainTexture->name, "kitten_white");
}

}  // namespace
}  // namespace pounce::testing
