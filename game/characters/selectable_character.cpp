/*
 * Loads, stores and shows whether one character is unlocked. LoadCharacter has to run first: it
 * finds the image and builds unlockSaveState, the key that the load and save steps use, and then
 * applies the colour. BuyCharacter sets the flag in memory, in the store and on the image in one
 * call.
 */
#include "game/characters/selectable_character.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/state/keys.h"

namespace pounce::game {

void SelectableCharacter::LoadCharacter() {
    characterImage = getComponent<Image>();
    if (!characterImage)
        Debug::LogWarning("SelectableCharacter: \"" + gameObject().path() +
                          "\" has no Image to tint");
    unlockSaveState = m_CharacterName + std::string(keys::unlockSuffix);
    LoadLockState();
    CheckLockedState();
}

void SelectableCharacter::LoadLockState() {
    // Without a stored value isUnlocked keeps what the scene set, so a character can start out
    // unlocked.
    if (PlayerPrefs::HasKey(unlockSaveState)) isUnlocked = PlayerPrefs::GetInt(unlockSaveState);
}

void SelectableCharacter::CheckLockedState() {
    if (characterImage) characterImage->color = isUnlocked != 0 ? unlockedColor : lockedColor;
}

void SelectableCharacter::SaveLockState() {
    // Stores whatever isUnlocked holds and leaves the tint alone; after a change of the flag,
    // CheckLockedState is what updates the image.
    PlayerPrefs::SetInt(unlockSaveState, isUnlocked);
    PlayerPrefs::Save();
}

void SelectableCharacter::BuyCharacter() {
    isUnlocked = 1;
    PlayerPrefs::SetInt(unlockSaveState, 1);
    PlayerPrefs::Save();
    CheckLockedState();
}

void SelectableCharacter::describe(TypeBuilder<SelectableCharacter>& t) {
    t.field("m_CharacterName", &SelectableCharacter::m_CharacterName)
        .field("unlockedColor", &SelectableCharacter::unlockedColor)
        .field("lockedColor", &SelectableCharacter::lockedColor)
        .field("unlockSaveState", &SelectableCharacter::unlockSaveState)
        .field("isUnlocked", &SelectableCharacter::isUnlocked)
        .field("characterImage", &SelectableCharacter::characterImage)
        .handler("LoadCharacter", &SelectableCharacter::LoadCharacter)
        .handler("SaveLockState", &SelectableCharacter::SaveLockState)
        .handler("BuyCharacter", &SelectableCharacter::BuyCharacter);
}

}  // namespace pounce::game
