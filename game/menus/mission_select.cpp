/*
 * Keeps at most one of four mission panels open. Start closes them all, and each mission button
 * hands its panel to only(), which opens it, closes the others and clicks. Back_menu leaves the
 * screen altogether.
 */
#include "game/menus/mission_select.h"
#include "engine/registry.h"
#include "game/scene_helpers.h"

#include "engine/audio.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "kits/ui_anim/ui_panel_anim.h"

namespace pounce::game {

void MissionSelect::start() {
    hidePanel(Dust_bombgs);
    hidePanel(Dust_hostage);
    hidePanel(Dust_levelg);
    hidePanel(Dust_Zombiesgg);
    // Game time may still be stopped by the scene that led here.
    Time::setTimeScale(1.0f);
}

// The panels are compared by pointer, so the chosen one is skipped in the hiding loop and is not
// closed right after it was opened. A fifth panel would have to join this list and the one in
// start.
void MissionSelect::only(UIPanelAnim* shown) {
    showPanel(shown);
    for (UIPanelAnim* p : {Dust_hostage, Dust_bombgs, Dust_levelg, Dust_Zombiesgg})
        if (p != shown) hidePanel(p);
    Play_clip();
}

void MissionSelect::hostage() {
    only(Dust_hostage);
}
void MissionSelect::bomb() {
    only(Dust_bombgs);
}
void MissionSelect::level_mode() {
    only(Dust_levelg);
}
void MissionSelect::Zombies_level() {
    only(Dust_Zombiesgg);
}

void MissionSelect::Back_menu() {
    Play_clip();
    // Chosen by build index, not by name, so reordering the build's scenes changes where this
    // leads.
    SceneManagement::LoadScene(0);
}

void MissionSelect::Play_clip() {
    playClip(audio_source, audioclip);
}

void MissionSelect::describe(TypeBuilder<MissionSelect>& t) {
    t.field("Dust_hostage", &MissionSelect::Dust_hostage)
        .field("Dust_bombgs", &MissionSelect::Dust_bombgs)
        .field("Dust_levelg", &MissionSelect::Dust_levelg)
        .field("Dust_Zombiesgg", &MissionSelect::Dust_Zombiesgg)
        .field("audio_source", &MissionSelect::audio_source)
        .field("audioclip", &MissionSelect::audioclip)
        .handler("hostage", &MissionSelect::hostage)
        .handler("bomb", &MissionSelect::bomb)
        .handler("level_mode", &MissionSelect::level_mode)
        .handler("Zombies_level", &MissionSelect::Zombies_level)
        .handler("Back_menu", &MissionSelect::Back_menu)
        .handler("Play_clip", &MissionSelect::Play_clip);
}

}  // namespace pounce::game
