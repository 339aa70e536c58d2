/*
 * Adds the six character component types to the engine's registry under their class names, then
 * hands the minimap a callable that returns the shop's selected index. The callable reads the
 * static each time it runs, so a later change of selection reaches the minimap without registering
 * again.
 */
#include "engine/registry.h"
#include "game/characters/character_selection_controller.h"
#include "game/characters/character_selection_controller_2d.h"
#include "game/characters/character_selector_2d_crossy.h"
#include "game/characters/example_open_selector.h"
#include "game/characters/example_shop_controller.h"
#include "game/characters/selectable_character.h"
#include "game/game_setup.h"
#include "kits/minimap/minimap.h"

namespace pounce::game {

void registerCharacterTypes() {
    Registry& r = Registry::instance();
    r.add<CharacterSelectionController>("CharacterSelectionController");
    r.add<ExampleShopController>("ExampleShopController");
    r.add<ExampleOpenSelector>("ExampleOpenSelector");
    r.add<CharacterSelectionController2D>("CharacterSelectionController2D");
    r.add<CharacterSelector_2D_Crossy>("CharacterSelector_2D_Crossy");
    r.add<SelectableCharacter>("SelectableCharacter");
    // The level's minimap follows the hero of the selected character.
    MiniMap::selectedIndex = [] { return ExampleShopController::currentSelectedCharacterIndex; };
}

}  // namespace pounce::game
