/*
 * Switches the character screen between two views and dresses the preview model. ToggleView flips
 * showSelector, and update spins the preview only while that flag is false. The preview's look
 * comes from the saved index in start and from the controller's current selection in
 * GetSelectedCharacter; both go through dressPreview, which copies the whole look or none of it.
 */
#include "game/characters/example_open_selector.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/characters/character_selection_controller.h"
#include "game/scene_helpers.h"
#include "game/state/keys.h"

namespace pounce::game {

namespace {
Renderer* rendererOf(GameObject* o) {
    return o ? o->getComponentInChildren<Renderer>(true) : nullptr;
}
}  // namespace

ExampleOpenSelector::ExampleOpenSelector() : savedIndexPrefKey(keys::SelectedIndex) {}

void ExampleOpenSelector::start() {
    // This flips whatever value showSelector begins with, so the default true makes the screen
    // start in the closed view.
    ToggleView();
    // The field's own value is the fallback, so an absent key leaves savedIndex as it was set.
    savedIndex = PlayerPrefs::GetInt(savedIndexPrefKey, savedIndex);
    if (!m_SelectionController) {
        Debug::LogWarning("ExampleOpenSelector: m_SelectionController is not set");
        return;
    }
    dressPreview(m_SelectionController->GetObjectAtIndex(savedIndex),
                 "the saved character " + std::to_string(savedIndex));
}

void ExampleOpenSelector::update() {
    if (!showSelector && m_SelectedCharacter)
        m_SelectedCharacter->transform().rotate(glm::vec3(0.0f, 1.0f, 0.0f),
                                                kPreviewSpin * Time::deltaTime(), Space::Self);
}

void ExampleOpenSelector::ToggleView() {
    if (showSelector) {
        setActive(m_CharacterSelector, false);
        if (m_ToggleText) m_ToggleText->text = "Open";
        setActive(m_SelectButton, false);
        showSelector = false;
    } else {
        setActive(m_CharacterSelector, true);
        if (m_ToggleText) m_ToggleText->text = "Close";
        setActive(m_SelectButton, true);
        showSelector = true;
        // The row is placed again at every opening, once the carousel's object has been made
        // active.
        if (m_SelectionController) m_SelectionController->PlaceCharacters();
    }
}

void ExampleOpenSelector::GetSelectedCharacter() {
    if (!m_SelectionController) {
        Debug::LogWarning("ExampleOpenSelector: m_SelectionController is not set");
        return;
    }
    // Uses the controller's current selection; savedIndex is neither read nor updated here.
    dressPreview(m_SelectionController->GetSelectedObject(), "the selected character");
}

void ExampleOpenSelector::dressPreview(GameObject* character, const std::string& which) {
    Renderer* from = rendererOf(character);
    Renderer* to = rendererOf(m_SelectedCharacter);
    // Both renderers are checked before the first copy, so the preview never mixes parts of two
    // characters. The warning names the first thing missing, in the order character, its renderer,
    // the preview's renderer.
    if (!from || !to) {
        Debug::LogWarning("ExampleOpenSelector: the preview keeps its look (" +
                          std::string(!character ? which + " does not exist"
                                      : !from    ? which + " has no renderer"
                                                 : "m_SelectedCharacter has no renderer") +
                          ")");
        return;
    }
    to->mesh = from->mesh;
    to->material = from->material;
    // The texture is asked for through drawnTexture, not copied from the source's mainTexture
    // field.
    to->mainTexture = from->drawnTexture();
}

void ExampleOpenSelector::describe(TypeBuilder<ExampleOpenSelector>& t) {
    t.field("m_CharacterSelector", &ExampleOpenSelector::m_CharacterSelector)
        .field("m_SelectedCharacter", &ExampleOpenSelector::m_SelectedCharacter)
        .field("m_SelectionController", &ExampleOpenSelector::m_SelectionController)
        .field("m_ToggleText", &ExampleOpenSelector::m_ToggleText)
        .field("m_SelectButton", &ExampleOpenSelector::m_SelectButton)
        .field("showSelector", &ExampleOpenSelector::showSelector)
        .field("savedIndex", &ExampleOpenSelector::savedIndex)
        .field("savedIndexPrefKey", &ExampleOpenSelector::savedIndexPrefKey)
        .handler("ToggleView", &ExampleOpenSelector::ToggleView)
        .handler("GetSelectedCharacter", &ExampleOpenSelector::GetSelectedCharacter);
}

}  // namespace pounce::game
