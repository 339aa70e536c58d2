#pragma once
// The shared rules around saved progress: click sounds, music, a level's master volume, and
// the coin arithmetic (read the store at the moment of the change; test before spending).

namespace pounce::game::progress {

// Menu click sounds play only while "Sound" is 1.
bool menuClickSoundOn();
// The level's click plays only while "AudioToggle" is 1.
bool levelClickSoundOn();
// The main menu plays music when "Music" is 1.
bool mainMenuMusicOn();
// The weapon screen plays music when "Music" is not 0.
bool weaponScreenMusicOn();
// Applied once when a level's controller starts: volume 1 or 0 from "AudioToggle", or 0.5 and
// "AudioToggle" stored as 1 (saved) when the key is absent.
void applyLevelMasterVolume();

int coinBalance();
// Adds to the stored balance; `save` asks the store to save right after.
void addCoins(int amount, bool save);
// Pays `price` when the balance is at least the price (then saved); false and nothing stored
// otherwise, so no purchase makes a balance negative.
bool spendCoins(int price);

}  // namespace pounce::game::progress
