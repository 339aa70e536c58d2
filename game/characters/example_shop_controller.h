#pragma once
// The character shop panel beside the carousel: every frame it takes the carousel's index as
// the selected character and shows its name and price (or that it is owned) with the Buy or
// the Start button. Buying pays from the shop's own money key and marks the character owned
// under the item's key. It owns the selected character index the level dresses the hero in.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/describe.h"
#include "engine/ref.h"

namespace pounce {
class Text;
}

namespace pounce::game {

class CharacterSelectionController;

// One character on sale, in the carousel's order; the scene fills it in.
struct ExampleShopItem {
    int lockState = 0;  // 0 locked, 1 or more owned
    int costToUnlock = 10000;
    std::string prefKeyName;  // the ownership key
    std::string m_Name;

    bool owned() const { return lockState >= 1; }
    void CheckLockState();  // reloads lockState from the key (0 when absent)
    const std::string& GetPrefKeyName() const { return prefKeyName; }

    static void describe(RecordBuilder<ExampleShopItem>& r);
};

class ExampleShopController : public Component {
  public:
    Ref<GameObject> m_BuyButton;
    Ref<GameObject> m_StartButton;
    int m_MoneyLeft = 4200;  // also the balance when the money key is absent
    Ref<Transform> m_MoneyText;
    Ref<Transform> m_CoinPriceText;
    Ref<Transform> m_NameText;
    std::vector<ExampleShopItem> m_ShopItems;
    Ref<Transform> m_CharacterSelector;  // the object that carries the carousel
    std::string prefKeyName;             // where a selection stores the index
    std::string moneyPrefKeyName;        // the balance

    // The selected character of the whole game: 0 at program start, never read from the store.
    static inline int currentSelectedCharacterIndex = 0;

    ExampleShopController();

    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

    void BuyItem();
    void ResetPurchases();
    void SelectCharacter();
    void UpdateTotalMoney();
    void UpdateItems();
    void UpdateSelectedItemInfo();

    // Whether the carousel reported a character in this frame's update.
    bool hasSelection() const { return hasSelection_; }

    static void describe(TypeBuilder<ExampleShopController>& t);

  private:
    CharacterSelectionController* carousel();
    ExampleShopItem* selectedItem();
    void reportSharedKeys() const;
    void reportOnce(const std::string& subject, const std::string& line);

    // The Text of the object a label field names.
    struct Label {
        Transform* of = nullptr;
        Ref<Text> text_;
        void show(Transform* t, const std::string& text);
    };

    Ref<CharacterSelectionController> carousel_;
    Label moneyLabel_, priceLabel_, nameLabel_;
    bool carouselLooked_ = false;
    bool hasSelection_ = false;
    std::vector<std::string> reported_;
};

}  // namespace pounce::game
