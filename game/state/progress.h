#pragma once
// The shared rules around saved progress: click sounds, music, a level's master volume, and
// the coin arithmetic (read the store at the moment of the change; test before spending).
#include <string_view>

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

// ---- The coin balance ("coins")
// addCoins and spendCoins are the only ways to change "coins": every reward, kill payment and
// purchase goes through them, so that no balance wraps past the integer maximum and none goes
// below 0. Do not write the key with PlayerPrefs::SetInt anywhere else (the CoinWriters test
// looks for such writes); add a helper here if a new kind of change needs one.

int coinBalance();
// Adds to the balance read from the store at this moment and stores the sum; `save` asks the
// store to save right after. The sum stops at the integer maximum. Adding never lowers a
// balance: a negative amount is refused with a log line and changes nothing. Returns the coins
// actually added.
int addCoins(int amount, bool save);
// Pays `price` when the balance is at least the price, then saves unless told not to (a caller
// that stores more right after saves once itself); false and nothing stored otherwise, so no
// purchase makes a balance negative. A price below zero would create coins: it is refused with
// a log line.
bool spendCoins(int price, bool save = true);
// A weapon bought for coins: pays `price` and stores `ownedValue` under `key` in one save, so
// that no purchase is ever paid for and not kept; the purchase of `item` in `shop` is an event
// of the trace. False, and nothing stored, when the balance is short.
bool buyForCoins(int price, std::string_view key, std::string_view ownedValue,
                 std::string_view item, std::string_view shop);

}  // namespace pounce::game::progress
