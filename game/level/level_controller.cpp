/*
 * Polls two conditions each frame, the hero's health and the kill counter, and turns them into
 * dialogs, while the button handlers lead the player back out of them. Progress travels through
 * the stored level number and the statics shared with Level1, so a next level needs only new
 * counters, whereas a restart or the menu loads a scene. isGameStopped holds back the cleared
 * test, admobsss keeps the game-over report from repeating, and the time scale freezes play.
 * Resume, restart and next level each have to put all three back.
 */
#include "game/level/level_controller.h"

#include <string>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/ads/ads_manager.h"
#include "game/characters/example_shop_controller.h"
#include "game/level/level_spawner.h"
#include "game/level/player_health.h"
#include "game/scene_helpers.h"
#include "game/state/asynchronous_load.h"
#include "game/state/keys.h"
#include "game/state/progress.h"

namespace pounce::game {

namespace {
// Goes to the preferences on each call instead of keeping a copy, so callers can write the key and
// show or trace the new number straight away.
int storedLevel() {
    return PlayerPrefs::GetInt(keys::currlevel1);
}

// Reports the level together with its kill target, so both must be up to date before the call.
void traceLevel() {
    Engine::current().trace().event(
        "level", {{"level", storedLevel()}, {"target", InGamelevleGreen::totalEnemies}});
}

// Without an ads manager the request is dropped and the level flow carries on.
void askForVideo() {
    if (adsManager* ads = adsManager::find()) ads->VexaJust();
}

void askForInterstitial() {
    if (adsManager* ads = adsManager::find()) ads->AdmobVexaShow();
}
}  // namespace

void InGamelevleGreen::showLevel(int level) {
    if (Level_no) Level_no->text = "LEVEL " + std::to_string(level);
}

// The index comes from the shop and is not tied to this scene's texture list, hence the range
// check: with 3 textures, 0 to 2 are used, while -1 or 3 logs a warning and changes nothing.
void InGamelevleGreen::dressHero() {
    if (!PlayerMesh) return;
    auto* renderer = PlayerMesh->getComponentInChildren<Renderer>(true);
    if (!renderer) return;
    const int index = ExampleShopController::currentSelectedCharacterIndex;
    if (index < 0 || index >= static_cast<int>(playerTexture.size())) {
        // An index past the textures of this scene keeps the hero's own texture.
        Debug::LogWarning("InGamelevleGreen: no hero texture for character " +
                          std::to_string(index) + ", keeping the current one");
        return;
    }
    renderer->mainTexture = playerTexture[static_cast<std::size_t>(index)];
}

void InGamelevleGreen::start() {
    dressHero();
    admobsss = false;
    // The counter is static and outlives the scene, so kills from an earlier run would otherwise
    // count towards this level's target.
    Level1::death_counter = 0;
    // A stored 0 is raised to 1 here, so the label starts at LEVEL 1 and later advances count on
    // from there.
    if (storedLevel() < 1) {
        PlayerPrefs::SetInt(keys::currlevel1, storedLevel() + 1);
        showLevel(storedLevel());
    }
    showLevel(storedLevel());
    // Without a camera source, audioS keeps whatever the scene data assigned to it.
    if (AudioSource* camera = mainCameraAudio()) audioS = camera;
    progress::applyLevelMasterVolume();
    isGameStopped = false;
    admobsss = false;
    setActive(Dialog_Over, false);
    setActive(Dialog_Cleared, false);
    setActive(LoadingObject, false);
    // Game over, pause and the cleared dialog set the scale to 0; a level scene loaded after one
    // of them would begin frozen without this.
    Time::setTimeScale(1.0f);
}

void InGamelevleGreen::update() {
    // The spawner sets the kill target on its own first frame; announce the level once both
    // have started.
    if (!announced_) {
        announced_ = true;
        traceLevel();
    }
    if (EngineInput::GetKeyDown(KeyCode::N)) levelAdvance();
    // The balance is read again each frame, so coins paid out elsewhere show up without any
    // notification.
    if (coinz) showCount(*coinz, progress::coinBalance());
    // Runs before the cleared test on purpose of order: if the hero is dead on the frame the
    // target is reached, a new game over raises isGameStopped and the cleared test then does
    // nothing.
    gameOverTest();
    clearedTest();
}

void InGamelevleGreen::gameOverTest() {
    if (restarting_) return;
    // Looks the hero up only while the field is unset; the health test itself waits for the next
    // frame.
    if (!palyerh) {
        if (GameObject* hero = Object::FindWithTag("Player"))
            palyerh = hero->getComponent<PlayerHealth>();
        return;
    }
    if (palyerh->CurrentHealth >= 1) return;
    Time::setTimeScale(0.0f);
    setActive(Dialog_Over, true);
    setAll(Dialog_Oversoff, false);
    // The dialog and the frozen time are applied again on each frame the hero is dead, but the
    // trace event and the ad request wait behind admobsss so they do not repeat with them.
    if (!admobsss) {
        isGameStopped = true;
        Engine::current().trace().event("gameover", {{"level", storedLevel()}});
        askForVideo();
        admobsss = true;
    }
}

void InGamelevleGreen::clearedTest() {
    // Reaching or passing the target: two kills in one step may carry the counter past it.
    if (Level1::death_counter < totalEnemies || isGameStopped) return;
    Debug::Log("Spawn count " + std::to_string(totalEnemies) + " " +
               std::to_string(Level1::death_counter));
    // Raised before the delay starts, otherwise each frame until the dialog opens would schedule
    // DelayGameCleare again.
    isGameStopped = true;
    invoke(kClearedDelay, [this] { DelayGameCleare(); });
}

// Raising isGameStopped keeps the cleared dialog from being scheduled while the pause objects are
// up.
void InGamelevleGreen::Pause_button() {
    isGameStopped = true;
    Time::setTimeScale(0.0f);
    admobsss = false;
    setAll(PauseObjects, true);
    PlayClick();
    askForVideo();
}

void InGamelevleGreen::Resume_Pause() {
    isGameStopped = false;
    Time::setTimeScale(1.0f);
    // clearedObjects only supplies the count here, so a shorter clearedObjectsoff has to end the
    // loop: with 3 and 2 entries, indices 0 and 1 are switched off and index 2 logs and breaks.
    for (std::size_t i = 0; i < clearedObjects.size(); ++i) {
        if (i >= clearedObjectsoff.size()) {
            Debug::LogWarning("InGamelevleGreen: clearedObjectsoff has " +
                              std::to_string(clearedObjectsoff.size()) + " entries for " +
                              std::to_string(clearedObjects.size()) + " cleared objects");
            break;
        }
        setActive(clearedObjectsoff[i], false);
    }
    setAll(PauseObjects, false);
    admobsss = false;
    PlayClick();
}

// Loads the active scene again by name. The level number and the kill target are read back from
// the preferences by the start methods, so the same level is played again.
void InGamelevleGreen::Restrat_levelMode() {
    setActive(LoadingObject, true);
    const std::string scene = SceneManagement::GetActiveSceneName();
    Debug::Log("current scene name: " + scene);
    startRoutine(AsynchronousLoad(scene));
    restarting_ = true;
    isGameStopped = false;
    admobsss = false;
    setActive(Dialog_Over, false);
    setActive(Dialog_Cleared, false);
    // isGameStopped has just been lowered while this scene is still running, so a counter left at
    // the target would bring up the cleared dialog during the load.
    Level1::death_counter = 0;
    Time::setTimeScale(1.0f);
    PlayClick();
    askForVideo();
}

// Moves one template down and one kill up per level: from 3 the template number goes to 2, which
// selects enemies[1], and a target of 6 becomes 7. When the number drops below 1 it starts over
// from the stored LenghtEnimes.
void InGamelevleGreen::levelAdvance() {
    Level1::totalEnimiesLenght -= 1;
    if (Level1::totalEnimiesLenght < 1)
        Level1::totalEnimiesLenght = PlayerPrefs::GetInt(keys::LenghtEnimes);
    totalEnemies += 1;
    Debug::Log("total enmeis " + std::to_string(totalEnemies));
    // Level1::start reads this key, so the raised target survives a scene reload.
    PlayerPrefs::SetInt(keys::totalenemies, totalEnemies);
    // The scene is not reloaded, so Level1::awake does not hand out a first budget. The wave rule
    // cannot be relied on either: a level that ended on 8 kills leaves its latch clear, and the
    // counter's return to 0 would then open no wave.
    Level1::SpawnCount = 4;
    PlayerPrefs::SetInt(keys::currlevel1, storedLevel() + 1);
    showLevel(storedLevel());
    Time::setTimeScale(1.0f);
    Level1::death_counter = 0;
    traceLevel();
}

void InGamelevleGreen::Next_LevelMode() {
    setAll(clearedObjectsoff, false);
    setAll(clearedObjects, false);
    admobsss = false;
    levelAdvance();
    setActive(Dialog_Cleared, false);
    // Lets the cleared test run again, which relies on levelAdvance having put the kill counter
    // back to 0; otherwise the next update would schedule the dialog anew.
    isGameStopped = false;
    PlayClick();
    askForInterstitial();
}

// Leaves the kill counter and the flags as they are, because start() resets them when a level
// scene next begins.
void InGamelevleGreen::Menu() {
    setActive(LoadingObject, true);
    startRoutine(AsynchronousLoad("Game menu"));
    askForInterstitial();
}

// Time stops here and not in clearedTest, so the game runs on between the last kill and the
// dialog. An object listed in both clearedObjects and clearedObjectsoff ends up off, since that
// list is applied last.
void InGamelevleGreen::DelayGameCleare() {
    setActive(Dialog_Cleared, true);
    isGameStopped = true;
    setAll(clearedObjects, true);
    setAll(clearedObjectsoff, false);
    Time::setTimeScale(0.0f);
    Engine::current().trace().event("cleared", {{"level", storedLevel()}});
}

void InGamelevleGreen::PlayClick() {
    if (progress::levelClickSoundOn()) playClip(audioS, ButtonClip);
}

// Like the two handlers below, hides its panel and touches neither the time scale nor
// isGameStopped, so closing an ad does not resume the game.
void InGamelevleGreen::CloseClrAd() {
    setActive(clrad, false);
}
void InGamelevleGreen::ClosePauseAd() {
    setActive(pausead, false);
}
void InGamelevleGreen::CloseOverAd() {
    setActive(GameOverad, false);
}

Routine InGamelevleGreen::AsynchronousLoad(std::string scene) {
    // The qualifier is needed: inside the class the plain name finds this member, which would call
    // itself.
    return game::AsynchronousLoad(std::move(scene), LoadDisplay{progressTextl, ProgressBar});
}

void InGamelevleGreen::describe(TypeBuilder<InGamelevleGreen>& t) {
    t.field("clrad", &InGamelevleGreen::clrad)
        .field("pausead", &InGamelevleGreen::pausead)
        .field("GameOverad", &InGamelevleGreen::GameOverad)
        .field("palyerh", &InGamelevleGreen::palyerh)
        .field("PlayerMesh", &InGamelevleGreen::PlayerMesh)
        .field("playerTexture", &InGamelevleGreen::playerTexture)
        .field("clearedObjects", &InGamelevleGreen::clearedObjects)
        .field("clearedObjectsoff", &InGamelevleGreen::clearedObjectsoff)
        .field("PauseObjects", &InGamelevleGreen::PauseObjects)
        .field("LoadingObject", &InGamelevleGreen::LoadingObject)
        .field("ProgressBar", &InGamelevleGreen::ProgressBar)
        .field("progressTextl", &InGamelevleGreen::progressTextl)
        .staticField("totalEnemies", &InGamelevleGreen::totalEnemies)
        .field("Dialog_Over", &InGamelevleGreen::Dialog_Over)
        .field("Dialog_Oversoff", &InGamelevleGreen::Dialog_Oversoff)
        .field("Dialog_Cleared", &InGamelevleGreen::Dialog_Cleared)
        .field("coinz", &InGamelevleGreen::coinz)
        .field("Level_no", &InGamelevleGreen::Level_no)
        .field("admobsss", &InGamelevleGreen::admobsss)
        .staticField("isGameStopped", &InGamelevleGreen::isGameStopped)
        .field("audioS", &InGamelevleGreen::audioS)
        .field("ButtonClip", &InGamelevleGreen::ButtonClip)
        .handler("Pause_button", &InGamelevleGreen::Pause_button)
        .handler("Resume_Pause", &InGamelevleGreen::Resume_Pause)
        .handler("Restrat_levelMode", &InGamelevleGreen::Restrat_levelMode)
        .handler("Next_LevelMode", &InGamelevleGreen::Next_LevelMode)
        .handler("Menu", &InGamelevleGreen::Menu)
        .handler("DelayGameCleare", &InGamelevleGreen::DelayGameCleare)
        .handler("PlayClick", &InGamelevleGreen::PlayClick)
        .handler("CloseClrAd", &InGamelevleGreen::CloseClrAd)
        .handler("ClosePauseAd", &InGamelevleGreen::ClosePauseAd)
        .handler("CloseOverAd", &InGamelevleGreen::CloseOverAd);
}

}  // namespace pounce::game
