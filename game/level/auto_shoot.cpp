/*
 * Reads the stored fire mode once at the start and sets the three controls to match. From then on
 * each button handler stores the new mode first and then shows it, so the screen and the
 * preference agree.
 */
#include "game/level/auto_shoot.h"

#include <string>
#include <string_view>

#include "engine/prefs/preference_store.h"
#include "engine/registry.h"
#include "game/scene_helpers.h"
#include "game/state/keys.h"

namespace pounce::game {

void AutoShoot::start() {
    const std::string mode = PlayerPrefs::GetString(keys::Mode);
    if (mode == keys::modeAuto) {
        show(true);
    } else if (mode == keys::modeManual) {
        show(false);
    } else if (mode.empty()) {
        // An empty text counts as no choice yet; manual is written down at once, so the next start
        // takes the manual branch.
        store(false);
        show(false);
    }
    // Any other stored text leaves the controls as the scene set them.
}

void AutoShoot::Manual() {
    store(true);
    show(true);
}

void AutoShoot::AutoMaticShot() {
    store(false);
    show(false);
}

void AutoShoot::store(bool automatic) {
    PlayerPrefs::SetString(keys::Mode, automatic ? keys::modeAuto : keys::modeManual);
    // Saved with each change, so the choice does not wait for a later save.
    PlayerPrefs::Save();
}

void AutoShoot::show(bool automatic) {
    setActive(manuaals, !automatic);
    setActive(AutoShot, automatic);
    setActive(Shoot_btn, !automatic);
}

void AutoShoot::describe(TypeBuilder<AutoShoot>& t) {
    t.field("manuaals", &AutoShoot::manuaals)
        .field("AutoShot", &AutoShoot::AutoShot)
        .field("Shoot_btn", &AutoShoot::Shoot_btn)
        .handler("Manual", &AutoShoot::Manual)
        .handler("AutoMaticShot", &AutoShoot::AutoMaticShot);
}

}  // namespace pounce::game
