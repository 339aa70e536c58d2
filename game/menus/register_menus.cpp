/*
 * Adds the menu components to the shared type registry, each under a string equal to its class
 * name. The string is separate from the type, so renaming a class does not change the name it is
 * registered under.
 */
#include "engine/registry.h"
#include "game/game_setup.h"
#include "game/menus/control_background.h"
#include "game/menus/destroy_convas.h"
#include "game/menus/game_menu.h"
#include "game/menus/game_settings.h"
#include "game/menus/help_tutorial.h"
#include "game/menus/main_selection.h"
#include "game/menus/mission_select.h"

namespace pounce::game {

void registerMenuTypes() {
    // Held by reference, so the additions reach the shared registry.
    Registry& r = Registry::instance();
    r.add<ControlBackground>("ControlBackground");
    r.add<MAINSelection>("MAINSelection");
    r.add<MissionSelect>("MissionSelect");
    r.add<GameMenu>("GameMenu");
    r.add<GameSettings>("GameSettings");
    r.add<HelpTutorial>("HelpTutorial");
    r.add<DestroyConvas>("DestroyConvas");
    r.add<menuButton>("menuButton");
    r.add<scoring>("scoring");
}

}  // namespace pounce::game
