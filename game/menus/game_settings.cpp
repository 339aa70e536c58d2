/*
 * Keeps the settings pages, the two sliders, their labels and the stored values in step. Once
 * start has set the sensitivity slider, the sliders are the source of truth: update copies them to
 * PlayerPrefs and to the labels every frame. The mouse look gets its values separately, through
 * the two handlers that write MouseLook's static members.
 */
#include "game/menus/game_settings.h"

#include "engine/game_object.h"
#include "engine/prefs/preference_store.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/menus/decimal_text.h"
#include "game/state/keys.h"
#include "kits/shooter/mouse_look.h"

namespace pounce::game {

void GameSettings::start() {
    if (General_dialog && Control_dialog && Graphics_dialog) showPage(General_dialog);
    // Has to reach the slider before the first update, which would otherwise overwrite the stored
    // sensitivity with the slider's initial value.
    const float stored = PlayerPrefs::GetFloat(keys::sens);
    if (!Senstivity) return;
    if (stored != 0.0f) {
        Senstivity->setValue(stored);
    } else {
        // First start (or a stored 0): the slider's own nearest value to 4 is what is kept.
        Senstivity->setValue(4.0f);
        PlayerPrefs::SetFloat(keys::sens, Senstivity->value());
    }
}

void GameSettings::update() {
    if (Smooth_speed) {
        PlayerPrefs::SetFloat(keys::smooth, Smooth_speed->value());
        PlayerPrefs::Save();
    }
    if (Senstivity) {
        PlayerPrefs::SetFloat(keys::sens, Senstivity->value());
        PlayerPrefs::Save();
    }
    // One decimal for sensitivity and two for smoothing: 3.14 shows as "3.1", and 4 as "4" with no
    // trailing zero.
    if (sen_valuse && Senstivity) sen_valuse->text = roundedDecimal(Senstivity->value(), 1);
    if (smooth_text && Smooth_speed) smooth_text->text = roundedDecimal(Smooth_speed->value(), 2);
}

// Switches each page by comparing it with the chosen one, so at most one stays visible. If the
// chosen page is not set, the others are still hidden.
void GameSettings::showPage(GameObject* page) {
    for (GameObject* p : {General_dialog, Control_dialog, Graphics_dialog})
        if (p) p->SetActive(p == page);
}

void GameSettings::Genral_btn() {
    showPage(General_dialog);
}
void GameSettings::Control_btn() {
    showPage(Control_dialog);
}
void GameSettings::Graphics_btn() {
    showPage(Graphics_dialog);
}

// The shooter kit of this build has no mouse look to hand the values to; "sens" and "smooth"
// keep them for when it has.
void GameSettings::Mouse_senetivity() {
    if (Senstivity) MouseLook::sensitivity = Senstivity->value();
}

void GameSettings::SmoothSpeed_Settings() {
    if (Smooth_speed) MouseLook::smoothSpeed = Smooth_speed->value();
}

// Moves the sliders only; the next update stores their new values and refreshes the labels.
void GameSettings::Reset_Settings() {
    if (Senstivity) Senstivity->setValue(3.0f);
    if (Smooth_speed) Smooth_speed->setValue(0.35f);
}

void GameSettings::describe(TypeBuilder<GameSettings>& t) {
    t.field("General_dialog", &GameSettings::General_dialog)
        .field("Control_dialog", &GameSettings::Control_dialog)
        .field("Graphics_dialog", &GameSettings::Graphics_dialog)
        .field("smooth_text", &GameSettings::smooth_text)
        .field("Smooth_speed", &GameSettings::Smooth_speed)
        .field("sen_valuse", &GameSettings::sen_valuse)
        .field("Senstivity", &GameSettings::Senstivity)
        .handler("Genral_btn", &GameSettings::Genral_btn)
        .handler("Control_btn", &GameSettings::Control_btn)
        .handler("Graphics_btn", &GameSettings::Graphics_btn)
        .handler("Mouse_senetivity", &GameSettings::Mouse_senetivity)
        .handler("SmoothSpeed_Settings", &GameSettings::SmoothSpeed_Settings)
        .handler("Reset_Settings", &GameSettings::Reset_Settings);
}

}  // namespace pounce::game
