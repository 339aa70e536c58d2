/*
 * Answers the sound and music questions from the stored preferences, sets a level's volume, and
 * carries out coin changes. Nothing is cached: each call reads the store again. A coin change
 * checks its amount, computes the new balance, stores it and then records a trace event;
 * buyForCoins() builds a purchase on top of spendCoins().
 */
#include "game/state/progress.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs/preference_store.h"
#include "game/state/keys.h"

namespace pounce::game::progress {

bool menuClickSoundOn() {
    return PlayerPrefs::GetInt(keys::Sound) == 1;
}
bool levelClickSoundOn() {
    return PlayerPrefs::GetInt(keys::AudioToggle) == 1;
}
bool mainMenuMusicOn() {
    return PlayerPrefs::GetInt(keys::Music) == 1;
}
// Differs from mainMenuMusicOn() for values other than 0 and 1: a stored 2 counts as on here and
// as off there.
bool weaponScreenMusicOn() {
    return PlayerPrefs::GetInt(keys::Music) != 0;
}

void applyLevelMasterVolume() {
    // HasKey tells a missing key from a stored 0, which means silence. The first level start
    // therefore plays at 0.5 and later ones at 1, as long as the stored 1 stands.
    if (PlayerPrefs::HasKey(keys::AudioToggle)) {
        AudioListener::setVolume(PlayerPrefs::GetInt(keys::AudioToggle, 1) == 1 ? 1.0f : 0.0f);
        return;
    }
    AudioListener::setVolume(0.5f);
    PlayerPrefs::SetInt(keys::AudioToggle, 1);
    PlayerPrefs::Save();
}

int coinBalance() {
    return PlayerPrefs::GetInt(keys::coins);
}

int addCoins(int amount, bool save) {
    if (amount < 0) {
        Debug::LogWarning("coins: refused to add " + std::to_string(amount) +
                          "; adding never lowers the balance");
        return 0;
    }
    // Widened to 64 bits so the sum cannot overflow before it is capped. A balance of 2147483600
    // plus 100 stops at 2147483647, and 47 is returned.
    const std::int64_t before = PlayerPrefs::GetInt(keys::coins);
    const int balance =
        static_cast<int>(std::min<std::int64_t>(before + amount, std::numeric_limits<int>::max()));
    PlayerPrefs::SetInt(keys::coins, balance);
    if (save) PlayerPrefs::Save();
    const int added = static_cast<int>(balance - before);
    Engine::current().trace().event("coins", {{"change", added}, {"balance", balance}});
    return added;
}

bool spendCoins(int price, bool save) {
    if (price < 0) {
        Debug::LogWarning("coins: refused a price below zero (" + std::to_string(price) + ")");
        return false;
    }
    const int balance = PlayerPrefs::GetInt(keys::coins);
    // A price equal to the balance passes and leaves 0. Past this test the subtraction cannot go
    // below zero.
    if (price > balance) return false;
    PlayerPrefs::SetInt(keys::coins, balance - price);
    if (save) PlayerPrefs::Save();
    Engine::current().trace().event("coins", {{"change", -price}, {"balance", balance - price}});
    return true;
}

bool buyForCoins(int price, std::string_view key, std::string_view ownedValue,
                 std::string_view item, std::string_view shop) {
    // Saving is put off here so that the payment and the ownership value go out in the single save
    // below.
    if (!spendCoins(price, false)) return false;
    PlayerPrefs::SetString(key, ownedValue);
    PlayerPrefs::Save();
    Engine::current().trace().event("purchase", {{"item", std::string(item)},
                                                 {"price", price},
                                                 {"balance", coinBalance()},
                                                 {"shop", std::string(shop)}});
    return true;
}

}  // namespace pounce::game::progress
