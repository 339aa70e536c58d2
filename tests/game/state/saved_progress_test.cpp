// The store cases that the game relies on, through the game's own key table and rules.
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

class SavedProgressTest : public GameFixture {
  protected:
    void SetUp() override {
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
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::AudioToggle));
    EXPECT_EQ(PlayerPrefs::GetString(keys::IsMp5), "");
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::sens), 0.0f);
}

TEST_F(SavedProgressTest, TheFirstLevelStartPlaysAtHalfVolumeAndEveryLaterOneAtFull) {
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
    EXPECT_NE(PlayerPrefs::GetString(keys::IsMp5), keys::ownedTrue);
    EXPECT_EQ(PlayerPrefs::GetString(keys::IsMp5), "True");
    EXPECT_NE(PlayerPrefs::GetString("weponmp5"), "True");
    EXPECT_EQ(PlayerPrefs::GetString("weponmp5"), "true");
}

TEST_F(SavedProgressTest, TextUnderShotgunOrSniperIsNotTheIntegerOne) {
    PlayerPrefs::SetString("Shotgun", "Eqshot");
    PlayerPrefs::SetString("Sniper", "1");
    EXPECT_TRUE(PlayerPrefs::HasKey("Shotgun"));
    EXPECT_NE(PlayerPrefs::GetInt("Shotgun"), 1);
    EXPECT_NE(PlayerPrefs::GetInt("Sniper"), 1) << "even text that reads as 1";
    EXPECT_EQ(PlayerPrefs::GetString("Sniper"), "1");
}

TEST_F(SavedProgressTest, CoinArithmeticReadsTheStoreAtTheMomentAndNeverGoesNegative) {
    progress::addCoins(30, false);
    PlayerPrefs::SetInt(keys::coins, PlayerPrefs::GetInt(keys::coins) + 100);  // another writer
    progress::addCoins(500, false);
    EXPECT_EQ(progress::coinBalance(), 630);
    EXPECT_FALSE(progress::spendCoins(631));
    EXPECT_EQ(progress::coinBalance(), 630);
    EXPECT_TRUE(progress::spendCoins(630));
    EXPECT_EQ(progress::coinBalance(), 0);
}

}  // namespace
}  // namespace pounce::testing
