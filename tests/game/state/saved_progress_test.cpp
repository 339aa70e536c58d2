// The store cases that the game relies on, through the game's own key table and rules.
#include <algorithm>
#include <climits>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/prefs/preference_store.h"
#include "game/state/keys.h"
#include "game/state/progress.h"
#include "game_fixture.h"

namespace pounce::testing {
namespace {

namespace keys = game::keys;
namespace progress = game::progress;

// These tests need no scene objects: they write through PlayerPrefs or the progress functions and
// read back through either. Both work on the same store, so a value set by one must be seen by the
// other at once.
class SavedProgressTest : public GameFixture {
  protected:
    void SetUp() override {
        // The base set-up has to come first, because the next line already uses engine().
        GameFixture::SetUp();
        engine().scenes().startEmpty();
    }
};

TEST_F(SavedProgressTest, AFreshStoreReadsZeroAndHasNoAudioToggle) {
    EXPECT_EQ(progress::coinBalance(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::currlevel1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::totalenemies), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::LenghtEnimes), 0);
    EXPECT_FALSE(progress::menuClickSoundOn());
    EXPECT_FALSE(progress::mainMenuMusicOn());
    EXPECT_FALSE(progress::weaponScreenMusicOn());
    EXPECT_FALSE(progress::levelClickSoundOn());
    // Checked after levelClickSoundOn() has been called, so asking about the sound must not create
    // the key. The first level start is recognised by its absence, and a reader that stored a
    // default would make that start play at full volume.
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::AudioToggle));
    EXPECT_EQ(PlayerPrefs::GetString(keys::IsMp5), "");
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::sens), 0.0f);
}

TEST_F(SavedProgressTest, TheFirstLevelStartPlaysAtHalfVolumeAndEveryLaterOneAtFull) {
    // With no key stored, this call sets the volume to 0.5 and stores 1. The second call finds
    // that 1 and sets 1.0, and a stored 0 gives silence, so a later start is at full volume only
    // while the toggle is on.
    progress::applyLevelMasterVolume();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::AudioToggle), 1);
    EXPECT_TRUE(progress::levelClickSoundOn());
    progress::applyLevelMasterVolume();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    PlayerPrefs::SetInt(keys::AudioToggle, 0);
    progress::applyLevelMasterVolume();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
}

TEST_F(SavedProgressTest, TrueWithACapitalIsNotTheLowerCaseTrueAndTheReverse) {
    PlayerPrefs::SetString(keys::IsMp5, "True");
    PlayerPrefs::SetString("weponmp5", "true");
    // The store returns text exactly as written, so a comparison with the other capitalisation
    // fails. Each key must be compared with the spelling its own writer uses.
    EXPECT_NE(PlayerPrefs::GetString(keys::IsMp5), keys::ownedTrue);
    EXPECT_EQ(PlayerPrefs::GetString(keys::IsMp5), "True");
    EXPECT_NE(PlayerPrefs::GetString("weponmp5"), "True");
    EXPECT_EQ(PlayerPrefs::GetString("weponmp5"), "true");
}

TEST_F(SavedProgressTest, TextUnderShotgunOrSniperIsNotTheIntegerOne) {
    PlayerPrefs::SetString("Shotgun", "Eqshot");
    PlayerPrefs::SetString("Sniper", "1");
    EXPECT_TRUE(PlayerPrefs::HasKey("Shotgun"));
    // GetInt() does not convert text. A key can therefore exist and still not read as 1, so
    // HasKey() says nothing about the type of what is stored.
    EXPECT_NE(PlayerPrefs::GetInt("Shotgun"), 1);
    EXPECT_NE(PlayerPrefs::GetInt("Sniper"), 1) << "even text that reads as 1";
    EXPECT_EQ(PlayerPrefs::GetString("Sniper"), "1");
}

TEST_F(SavedProgressTest, CoinArithmeticReadsTheStoreAtTheMomentAndNeverGoesNegative) {
    progress::addCoins(30, false);
    // The sum is 30 + 100 + 500 = 630. A balance remembered from the first addCoins() would miss
    // the 100 and end at 530.
    PlayerPrefs::SetInt(keys::coins, PlayerPrefs::GetInt(keys::coins) + 100);  // another writer
    progress::addCoins(500, false);
    EXPECT_EQ(progress::coinBalance(), 630);
    // A price one above the balance is refused outright and takes nothing, while a price equal to
    // the balance is accepted and leaves exactly 0.
    EXPECT_FALSE(progress::spendCoins(631));
    EXPECT_EQ(progress::coinBalance(), 630);
    EXPECT_TRUE(progress::spendCoins(630));
    EXPECT_EQ(progress::coinBalance(), 0);
}

TEST_F(SavedProgressTest, CoinsStopAtTheIntegerMaximumAndAddingNeverLowersThem) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int balance, amount, after, added;
    };
    // The last number is what addCoins() must return: the coins really added, not the amount asked
    // for. From 2147483500 there is room for 2147483647 - 2147483500 = 147, so 147 of the 500 are
    // added. The pair kMax - 30 and 30 reaches the maximum exactly, with nothing cut off.
    const Case cases[] = {
        {2147483000, 500, 2147483500, 500},
        {2147483500, 500, kMax, 147},  // would wrap to a large negative number
        {kMax, 30, kMax, 0},
        {kMax - 30, 30, kMax, 30},
        {100, -30, 100, 0},      // refused: adding is never a way to take coins
        {100, INT_MIN, 100, 0},  // nor to wrap them
    };
    for (const Case& c : cases) {
        // Written directly to the store so that each case starts from its own balance, whatever
        // the case before left behind.
        PlayerPrefs::SetInt(keys::coins, c.balance);
        EXPECT_EQ(progress::addCoins(c.amount, false), c.added) << c.balance << " + " << c.amount;
        EXPECT_EQ(progress::coinBalance(), c.after) << c.balance << " + " << c.amount;
    }
    const auto& log = engine().log().lines();
    // The whole log is searched because the INT_MIN case runs after the -30 one and may add lines
    // of its own.
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "coins: refused to add -30; adding never lowers the balance"),
              log.end());
}

TEST_F(SavedProgressTest, APriceBelowZeroIsRefusedAndABalanceBelowZeroBuysNothing) {
    PlayerPrefs::SetInt(keys::coins, 100);
    EXPECT_FALSE(progress::spendCoins(-50));
    EXPECT_EQ(progress::coinBalance(), 100) << "a negative price creates no coins";
    const auto& log = engine().log().lines();
    // Only the last line is looked at, so this check must stay ahead of the next spendCoins()
    // call, which may log again.
    EXPECT_EQ(log.back(), "coins: refused a price below zero (-50)");
    // Subtracting INT_MIN from 100 does not fit in an int, so the price has to be refused before
    // it takes part in any arithmetic.
    EXPECT_FALSE(progress::spendCoins(INT_MIN));
    EXPECT_EQ(progress::coinBalance(), 100);

    // A balance stored below zero (a wrapped balance of an older version) buys nothing, not
    // even something free, and is not pushed further down.
    PlayerPrefs::SetInt(keys::coins, -20);
    // Even a price of 0 fails while the balance is below zero, so the balance is tested as well as
    // the price.
    EXPECT_FALSE(progress::spendCoins(0));
    EXPECT_FALSE(progress::spendCoins(1));
    EXPECT_EQ(progress::coinBalance(), -20);
    // Adding still works from below zero and returns the full amount: -20 + 30 = 10. With the
    // balance positive again, a price of 0 is accepted and changes nothing.
    EXPECT_EQ(progress::addCoins(30, false), 30);
    EXPECT_EQ(progress::coinBalance(), 10);
    EXPECT_TRUE(progress::spendCoins(0));
    EXPECT_EQ(progress::coinBalance(), 10);
}

}  // namespace
}  // namespace pounce::testing
