/*
 * Drives one menu panel and the buttons on it. The panel is shown at start, hidden by Settings_btn
 * and shown again by either of the two ways back, while the other buttons leave for another scene,
 * a web page or the desktop. Button clicks go through Play_clip, which tolerates a missing audio
 * source.
 */
#include "game/menus/game_menu.h"
#include "engine/registry.h"
#include "game/scene_helpers.h"

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/time.h"

namespace pounce::game {

void GameMenu::start() {
    Time::setTimeScale(1.0f);
    if (Game_Menu) Game_Menu->SetActive(true);
}

void GameMenu::Play() {
    SceneManagement::LoadScene("weaponPannel");
    Play_clip();
}

// Only hides the menu panel; Close_Settings_btn is its counterpart, and BACKMENu does the same
// with a click.
void GameMenu::Settings_btn() {
    if (Game_Menu) Game_Menu->SetActive(false);
}

void GameMenu::Close_Settings_btn() {
    if (Game_Menu) Game_Menu->SetActive(true);
}

void GameMenu::BACKMENu() {
    if (Game_Menu) Game_Menu->SetActive(true);
    Play_clip();
}

// The address comes from a field filled by the scene, so a changed link needs no change here;
// Ploicy and ORVENDALE work the same way.
void GameMenu::More() {
    Play_clip();
    Application::OpenURL(developerPageUrl);
}

void GameMenu::Ploicy() {
    Play_clip();
    Application::OpenURL(privacyPolicyUrl);
}

void GameMenu::ORVENDALE() {
    Play_clip();
    Application::OpenURL(otherGameUrl);
}

void GameMenu::Exit() {
    Play_clip();
    Application::Quit();
}

// Plays without asking for the stored click setting, unlike ControlBackground::Play_clip.
void GameMenu::Play_clip() {
    playClip(audio_source, audioclip);
}

void GameMenu::describe(TypeBuilder<GameMenu>& t) {
    t.field("Game_Menu", &GameMenu::Game_Menu)
        .field("audio_source", &GameMenu::audio_source)
        .field("audioclip", &GameMenu::audioclip)
        .field("developerPageUrl", &GameMenu::developerPageUrl)
        .field("privacyPolicyUrl", &GameMenu::privacyPolicyUrl)
        .field("otherGameUrl", &GameMenu::otherGameUrl)
        .handler("Play", &GameMenu::Play)
        .handler("Settings_btn", &GameMenu::Settings_btn)
        .handler("Close_Settings_btn", &GameMenu::Close_Settings_btn)
        .handler("BACKMENu", &GameMenu::BACKMENu)
        .handler("More", &GameMenu::More)
        .handler("Ploicy", &GameMenu::Ploicy)
        .handler("ORVENDALE", &GameMenu::ORVENDALE)
        .handler("Exit", &GameMenu::Exit)
        .handler("Joy_Settings", &GameMenu::Joy_Settings)
        .handler("rewared_video", &GameMenu::rewared_video)
        .handler("Play_clip", &GameMenu::Play_clip);
}

}  // namespace pounce::game
