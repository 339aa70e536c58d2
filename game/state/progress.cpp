#include "game/state/progress.h"

#include "engine/audio.h"
#include "engine/engine.h"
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
bool weaponScreenMusicOn() {
    return PlayerPrefs::GetInt(keys::Music) != 0;
}

void applyLevelMasterVolume() {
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

void addCoins(int amount, bool save) {
    const int balance = PlayerPrefs::GetInt(keys::coins) + amount;
    PlayerPrefs::SetInt(keys::coins, balance);
    if (save) PlayerPrefs::Save();
    Engine::current().trace().event("coins", {{"change", amount}, {"balance", balance}});
}

bool spendCoins(int price) {
    const int balance = PlayerPrefs::GetInt(keys::coins);
    if (price > balance) return false;
    PlayerPrefs::SetInt(keys::coins, PlayerPrefs::GetInt(keys::coins) - price);
    PlayerPrefs::Save();
    Engine::current().trace().event("coins", {{"change", -price}, {"balance", balance - price}});
    return true;
}

}  // namespace pounce::game::progress
