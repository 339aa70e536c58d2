/*
 * Runs the main menu's panels, switches and map buttons: awake clears the static map choice, start
 * puts the stored balance and switch states on screen, and the handlers registered in describe
 * answer the buttons. Music and sound follow the same path, from the toggle to PlayerPrefs and
 * then to an apply method that shows the matching on or off object. The map buttons set isDryScene
 * before they start the AsynchronousLoad routine, because that static carries the choice out of
 * this scene.
 */
#include "game/menus/control_background.h"

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/ads/ads_manager.h"
#include "game/scene_helpers.h"
#include "game/state/asynchronous_load.h"
#include "game/state/keys.h"
#include "game/state/progress.h"
#include "kits/ui_anim/ui_panel_anim.h"

namespace pounce::game {

// The choice is static and outlives the component, so without this a return to the menu would
// still hold the last map.
void ControlBackground::awake() {
    isDryScene = false;
}

void ControlBackground::start() {
    // The time scale is not tied to this component; a menu entered from a paused level would
    // otherwise stand still.
    Time::setTimeScale(1.0f);
    if (score_text) score_text->text = std::to_string(progress::coinBalance());
    showMenus();
    hidePanel(setting_pannel_anim);
    // The main camera's source takes the place of the one set in the scene; if there is none, the
    // scene's own stays and Play_clip uses it.
    if (AudioSource* camera = mainCameraAudio()) audio_source = camera;

    // The switches show the stored state; setting them quietly keeps their change handlers
    // (which save and click) for the player's own presses.
    const bool musicOn = progress::mainMenuMusicOn();
    applyMusic(musicOn);
    if (musicOnTogglebtn) musicOnTogglebtn->setIsOnWithoutNotify(musicOn);
    Debug::Log("Music status: " + std::to_string(PlayerPrefs::GetInt(keys::Music)));

    const bool soundOn = progress::menuClickSoundOn();
    applySound(soundOn);
    if (SoundOnTogglebtn) SoundOnTogglebtn->setIsOnWithoutNotify(soundOn);
    Debug::Log("Sound status: " + std::to_string(PlayerPrefs::GetInt(keys::Sound)));
}

void ControlBackground::showMenus() {
    for (UIPanelAnim* p : menuAnims)
        showPanel(p);
}

void ControlBackground::hideMenus() {
    for (UIPanelAnim* p : menuAnims)
        hidePanel(p);
}

// Shared by start and MusicOn_toggle, so both set the icons and the track alike. The icons switch
// before the check of musicBk and so are right even where no source is set.
void ControlBackground::applyMusic(bool on) {
    setActive(MusicOn, on);
    setActive(MusicOff, !on);
    if (!musicBk) return;
    if (on)
        musicBk->Play();
    else
        musicBk->Stop();
}

// Only the icons change here; the click is silenced in Play_clip, which asks for the setting
// whenever it runs.
void ControlBackground::applySound(bool on) {
    setActive(SoundOn, on);
    setActive(SoundOff, !on);
}

void ControlBackground::OpenSettings() {
    hideMenus();
    showPanel(setting_pannel_anim);
}

void ControlBackground::closeSettings() {
    PlayerPrefs::Save();
    hidePanel(setting_pannel_anim);
    showMenus();
}

void ControlBackground::Play_clip() {
    if (progress::menuClickSoundOn()) playClip(audio_source, audioclip);
}

// Clears the menus away for the quit question; QuitNo brings them back and QuitYes leaves the
// game.
void ControlBackground::QuitGAme() {
    hideMenus();
}
void ControlBackground::QuitNo() {
    showMenus();
}
void ControlBackground::QuitYes() {
    Application::Quit();
}
void ControlBackground::exit() {
    Application::Quit();
}
void ControlBackground::StartGame() {
    hideMenus();
}
void ControlBackground::CloseScenePannel() {
    showMenus();
}

namespace {
// The stored level from which the second map opens.
constexpr int kSecondMapLevel = 10;
}  // namespace

// True loads the first map. With false the stored level decides: at 10 the second map loads, while
// at 9 neither branch runs, so the menus stay up and isDryScene keeps its value.
void ControlBackground::weaponSceneLoadDry(bool sceneName) {
    if (sceneName) {
        isDryScene = true;
        hideMenus();
        startRoutine(AsynchronousLoad("LevelSelector 1"));
    } else if (PlayerPrefs::GetInt(keys::currlevel1) >= kSecondMapLevel) {
        // Open from level 10 on: a player who has gone past it keeps the second map.
        isDryScene = false;
        hideMenus();
        startRoutine(AsynchronousLoad("LevelSelector 2"));
    }
    // Asked for whether or not a map was loaded.
    if (adsManager* ads = adsManager::find()) ads->AdmobVexaShow();
}

// Takes the scene's name from the caller and checks no stored level, unlike weaponSceneLoadDry.
void ControlBackground::weaponSceneLoadSnowGreen(std::string sceneName) {
    isDryScene = false;
    hideMenus();
    startRoutine(AsynchronousLoad(std::move(sceneName)));
}

void ControlBackground::MusicOn_toggle() {
    // A missing toggle counts as off, so 0 is stored and the music stops.
    const bool on = musicOnTogglebtn && musicOnTogglebtn->isOn();
    PlayerPrefs::SetInt(keys::Music, on ? 1 : 0);
    PlayerPrefs::Save();
    applyMusic(on);
    Debug::Log("Music status: " + std::to_string(PlayerPrefs::GetInt(keys::Music)));
}

void ControlBackground::SoundOn_toggle() {
    const bool on = SoundOnTogglebtn && SoundOnTogglebtn->isOn();
    PlayerPrefs::SetInt(keys::Sound, on ? 1 : 0);
    PlayerPrefs::Save();
    applySound(on);
    // The new value has to be stored by now, since Play_clip asks for the setting again; switching
    // off makes no click.
    if (on) Play_clip();
    Debug::Log("Sound status: " + std::to_string(PlayerPrefs::GetInt(keys::Sound)));
}

void ControlBackground::describe(TypeBuilder<ControlBackground>& t) {
    t.field("score_text", &ControlBackground::score_text)
        .field("menuAnims", &ControlBackground::menuAnims)
        .field("setting_pannel_anim", &ControlBackground::setting_pannel_anim)
        .field("audio_source", &ControlBackground::audio_source)
        .field("audioclip", &ControlBackground::audioclip)
        .field("musicBk", &ControlBackground::musicBk)
        .field("musicOnTogglebtn", &ControlBackground::musicOnTogglebtn)
        .field("MusicOn", &ControlBackground::MusicOn)
        .field("MusicOff", &ControlBackground::MusicOff)
        .field("SoundOnTogglebtn", &ControlBackground::SoundOnTogglebtn)
        .field("SoundOn", &ControlBackground::SoundOn)
        .field("SoundOff", &ControlBackground::SoundOff)
        .staticField("isDryScene", &ControlBackground::isDryScene)
        .handler("OpenSettings", &ControlBackground::OpenSettings)
        .handler("closeSettings", &ControlBackground::closeSettings)
        .handler("Play_clip", &ControlBackground::Play_clip)
        .handler("QuitGAme", &ControlBackground::QuitGAme)
        .handler("QuitNo", &ControlBackground::QuitNo)
        .handler("QuitYes", &ControlBackground::QuitYes)
        .handler("exit", &ControlBackground::exit)
        .handler("StartGame", &ControlBackground::StartGame)
        .handler("CloseScenePannel", &ControlBackground::CloseScenePannel)
        .handler("weaponSceneLoadDry", &ControlBackground::weaponSceneLoadDry)
        .handler("weaponSceneLoadSnowGreen", &ControlBackground::weaponSceneLoadSnowGreen)
        .handler("MusicOn_toggle", &ControlBackground::MusicOn_toggle)
        .handler("SoundOn_toggle", &ControlBackground::SoundOn_toggle);
}

}  // namespace pounce::game
