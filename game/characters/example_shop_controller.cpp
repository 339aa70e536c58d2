/*
 * Sells the characters shown in the carousel and keeps the shared selected index. start loads the
 * balance and the ownership of each item; after that every update takes over the carousel's index,
 * refreshes the price and name labels and then switches the buttons. BuyItem works on the index
 * and on hasSelection_ as the last update left them. Ownership is held both in memory and in
 * PlayerPrefs, and a purchase or a reset writes both.
 */
#include "game/characters/example_shop_controller.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/characters/character_selection_controller.h"
#include "game/scene_helpers.h"
#include "game/state/keys.h"

namespace pounce::game {

namespace {

constexpr const char* kOwnedLabel = "Already Purchased!";
constexpr const char* kMoneyPrefix = "Your Score:\n";

}  // namespace

// A null object clears the cache and writes nothing. An object without a Text is looked up again
// at each call, so a Text added later is still found.
void ExampleShopController::Label::show(Transform* t, const std::string& text) {
    // The label is looked up once per object the field names, not on every frame.
    if (t != of || !text_) {
        of = t;
        text_ = t ? t->gameObject().getComponent<Text>() : nullptr;
    }
    if (text_) text_->text = text;
}

void ExampleShopItem::CheckLockState() {
    lockState = PlayerPrefs::GetInt(prefKeyName);
}

void ExampleShopItem::describe(RecordBuilder<ExampleShopItem>& r) {
    r.name("ExampleShopItem")
        .field("lockState", &ExampleShopItem::lockState)
        .field("costToUnlock", &ExampleShopItem::costToUnlock, 0)
        .field("prefKeyName", &ExampleShopItem::prefKeyName)
        .field("m_Name", &ExampleShopItem::m_Name);
}

ExampleShopController::ExampleShopController()
    : prefKeyName(keys::Player), moneyPrefKeyName(keys::Money) {}

void ExampleShopController::reportOnce(const std::string& subject, const std::string& line) {
    // The subject alone decides, so a second message on the same subject is dropped even if its
    // text differs.
    if (std::find(reported_.begin(), reported_.end(), subject) != reported_.end()) return;
    reported_.push_back(subject);
    Debug::LogWarning("ExampleShopController: " + line);
}

CharacterSelectionController* ExampleShopController::carousel() {
    // With no m_CharacterSelector only the first call looks; with one set, the search repeats
    // until a carousel is found, and the result is then kept.
    if (!carousel_ && (!carouselLooked_ || m_CharacterSelector)) {
        carouselLooked_ = true;
        carousel_ =
            m_CharacterSelector
                ? m_CharacterSelector->gameObject().getComponent<CharacterSelectionController>()
                : nullptr;
        if (!carousel_)
            reportOnce("carousel", m_CharacterSelector
                                       ? "\"" + m_CharacterSelector->gameObject().path() +
                                             "\" has no CharacterSelectionController"
                                       : std::string("m_CharacterSelector is not set"));
    }
    return carousel_.get();
}

ExampleShopItem* ExampleShopController::selectedItem() {
    const int i = currentSelectedCharacterIndex;
    // The index is static and outlives this panel, so it can exceed a shorter item list. The
    // returned pointer leads into m_ShopItems and holds only until that vector is resized.
    if (i < 0 || i >= static_cast<int>(m_ShopItems.size())) return nullptr;
    return &m_ShopItems[static_cast<std::size_t>(i)];
}

void ExampleShopController::reportSharedKeys() const {
    for (std::size_t i = 0; i < m_ShopItems.size(); ++i)
        for (std::size_t j = i + 1; j < m_ShopItems.size(); ++j)
            if (m_ShopItems[i].prefKeyName == m_ShopItems[j].prefKeyName)
                Debug::LogWarning("ExampleShopController: items " + std::to_string(i) + " and " +
                                  std::to_string(j) + " share the ownership key \"" +
                                  m_ShopItems[i].prefKeyName + "\"; buying one owns both");
}

void ExampleShopController::onEnable() {
    if (m_CharacterSelector) m_CharacterSelector->gameObject().SetActive(true);
}

void ExampleShopController::onDisable() {
    if (m_CharacterSelector) m_CharacterSelector->gameObject().SetActive(false);
}

void ExampleShopController::start() {
    m_MoneyLeft = PlayerPrefs::GetInt(moneyPrefKeyName, m_MoneyLeft);
    moneyLabel_.show(m_MoneyText, kMoneyPrefix + std::to_string(m_MoneyLeft));
    // Ownership has to be loaded before UpdateItems below chooses between the Buy and the Start
    // button.
    for (ExampleShopItem& item : m_ShopItems)
        item.CheckLockState();
    if (m_ShopItems.empty()) reportOnce("items", "m_ShopItems is empty; nothing is on sale");
    reportSharedKeys();
    if (CharacterSelectionController* c = carousel();
        c && c->m_Characters.size() != m_ShopItems.size())
        reportOnce("count", std::to_string(m_ShopItems.size()) + " items for " +
                                std::to_string(c->m_Characters.size()) +
                                " carousel characters; the panel needs one item per character");
    if (!m_BuyButton || !m_StartButton)
        reportOnce("buttons", "m_BuyButton or m_StartButton is not set");
    UpdateItems();
}

void ExampleShopController::update() {
    // The index must be refreshed first, because UpdateItems sets the buttons from it.
    UpdateSelectedItemInfo();
    UpdateItems();
}

void ExampleShopController::UpdateSelectedItemInfo() {
    CharacterSelectionController* c = carousel();
    const int index = c ? c->GetSelectedObjectIndex() : -1;
    // Without a selection (a saved index outside the row) the last valid index stays, and
    // nothing can be bought or saved until the carousel selects a character again.
    hasSelection_ = index >= 0 && !m_ShopItems.empty();
    // An index beyond the items is held at the last one: carousel index 7 with 5 items selects
    // item 4.
    if (hasSelection_)
        currentSelectedCharacterIndex = std::min(index, static_cast<int>(m_ShopItems.size()) - 1);
    const ExampleShopItem* item = selectedItem();
    if (!item) return;
    priceLabel_.show(m_CoinPriceText,
                     item->owned() ? kOwnedLabel : std::to_string(item->costToUnlock));
    nameLabel_.show(m_NameText, item->m_Name);
}

void ExampleShopController::UpdateItems() {
    const ExampleShopItem* item = selectedItem();
    // Without an item both buttons stay as they were; with one, the two conditions below are
    // opposites, so just one button is switched on.
    if (!item) return;
    setActive(m_StartButton, item->owned());
    setActive(m_BuyButton, !item->owned());
}

void ExampleShopController::BuyItem() {
    ExampleShopItem* item = selectedItem();
    if (!hasSelection_ || !item) {
        Debug::LogWarning("ExampleShopController: no character is selected; nothing is bought");
        return;
    }
    // An owned item skips the payment and goes straight to being selected, so choosing it again
    // costs nothing.
    if (!item->owned()) {
        if (item->costToUnlock < 0) {
            // A price below 0 would pay for the purchase (and the lowest one overflows).
            Debug::LogWarning("ExampleShopController: " + item->m_Name + " has the price " +
                              std::to_string(item->costToUnlock) + "; nothing is bought");
            UpdateItems();
            return;
        }
        // A price equal to the balance is accepted: 100 from 100 leaves 0. With negative prices
        // already refused, the subtraction below can neither raise the balance nor take it under
        // 0.
        if (item->costToUnlock > m_MoneyLeft) {
            UpdateItems();
            return;
        }
        item->lockState = 1;
        PlayerPrefs::SetInt(item->prefKeyName, 1);
        m_MoneyLeft -= item->costToUnlock;
        UpdateTotalMoney();
        // UpdateTotalMoney has just put the value of keys::coins on the label, and the next line
        // replaces it with the shop balance. Storing comes first because that line reads the
        // balance back from its key.
        PlayerPrefs::SetInt(moneyPrefKeyName, m_MoneyLeft);
        moneyLabel_.show(m_MoneyText, std::to_string(PlayerPrefs::GetInt(moneyPrefKeyName)));
        Engine::current().trace().event("character.purchase",
                                        {{"item", item->m_Name},
                                         {"index", currentSelectedCharacterIndex},
                                         {"price", item->costToUnlock},
                                         {"money", m_MoneyLeft}});
    }
    SelectCharacter();
    if (CharacterSelectionController* c = carousel()) c->SaveSelection();
    UpdateItems();
}

void ExampleShopController::ResetPurchases() {
    // Clears ownership in memory and in the store together, so a later CheckLockState agrees. The
    // balance and the selected index are left alone.
    for (ExampleShopItem& item : m_ShopItems) {
        item.lockState = 0;
        PlayerPrefs::SetInt(item.prefKeyName, 0);
    }
    UpdateTotalMoney();
}

void ExampleShopController::SelectCharacter() {
    PlayerPrefs::SetInt(prefKeyName, currentSelectedCharacterIndex);
}

void ExampleShopController::UpdateTotalMoney() {
    // Reads the store under keys::coins, not m_MoneyLeft, so a caller that wants the shop balance
    // shown has to write the label afterwards, as BuyItem does.
    moneyLabel_.show(m_MoneyText, std::to_string(PlayerPrefs::GetInt(keys::coins)));
}

// The index is registered as a static field because all panels share it, and hasSelection goes
// through its getter because the member behind it is private.
void ExampleShopController::describe(TypeBuilder<ExampleShopController>& t) {
    t.field("m_BuyButton", &ExampleShopController::m_BuyButton)
        .field("m_StartButton", &ExampleShopController::m_StartButton)
        .field("m_MoneyLeft", &ExampleShopController::m_MoneyLeft)
        .field("m_MoneyText", &ExampleShopController::m_MoneyText)
        .field("m_CoinPriceText", &ExampleShopController::m_CoinPriceText)
        .field("m_NameText", &ExampleShopController::m_NameText)
        .field("m_ShopItems", &ExampleShopController::m_ShopItems)
        .field("m_CharacterSelector", &ExampleShopController::m_CharacterSelector)
        .field("prefKeyName", &ExampleShopController::prefKeyName)
        .field("moneyPrefKeyName", &ExampleShopController::moneyPrefKeyName)
        .staticField("currentSelectedCharacterIndex",
                     &ExampleShopController::currentSelectedCharacterIndex)
        .property("hasSelection", &ExampleShopController::hasSelection)
        .handler("BuyItem", &ExampleShopController::BuyItem)
        .handler("ResetPurchases", &ExampleShopController::ResetPurchases)
        .handler("SelectCharacter", &ExampleShopController::SelectCharacter)
        .handler("UpdateTotalMoney", &ExampleShopController::UpdateTotalMoney);
}

}  // namespace pounce::game
