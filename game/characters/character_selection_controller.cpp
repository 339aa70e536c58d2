/*
 * Gives the shared row its carousel behaviour: which button remains after a refused scroll, the
 * click on an accepted one, and the spin of the selected character. The three overrides are hooks
 * that nothing here calls. Play_clip serves both scrollAccepted and the handler registered in
 * describe.
 */
#include "game/characters/character_selection_controller.h"

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "game/scene_helpers.h"
#include "game/state/keys.h"
#include "game/state/progress.h"

namespace pounce::game {

CharacterSelectionController::CharacterSelectionController() {
    savedIndexPrefKey = std::string(keys::SelectedIndex);
}

void CharacterSelectionController::scrollRefused(bool towardLower) {
    // The buttons change only on a refusal, and stay so until the next one.
    if (!LeftBtn || !RightBtn) reportOnce("buttons", "LeftBtn or RightBtn is not set");
    // With both buttons set, one shows and one hides: a refusal toward the lower end hides LeftBtn
    // and shows RightBtn.
    setActive(LeftBtn, !towardLower);
    setActive(RightBtn, towardLower);
}

void CharacterSelectionController::scrollAccepted() {
    if (progress::menuClickSoundOn()) Play_clip();
}

void CharacterSelectionController::turnSelected() {
    // Scaling by the frame time keeps the speed independent of the frame rate: 50 degrees per
    // second over a 0.02 s frame turns 1 degree.
    if (selectedObject)
        selectedObject->transform().rotate(glm::vec3(0.0f, 1.0f, 0.0f),
                                           m_RotateSpeed * Time::deltaTime(), Space::Self);
}

void CharacterSelectionController::Play_clip() {
    if (!audio_source) reportOnce("audio", "audio_source is not set; the click is silent");
    playClip(audio_source, audioclip);
}

void CharacterSelectionController::describe(TypeBuilder<CharacterSelectionController>& t) {
    t.field("LeftBtn", &CharacterSelectionController::LeftBtn)
        .field("RightBtn", &CharacterSelectionController::RightBtn)
        .field("audio_source", &CharacterSelectionController::audio_source)
        .field("audioclip", &CharacterSelectionController::audioclip)
        .field("m_CameraYPosition", &CharacterSelectionController::m_CameraYPosition)
        .field("m_RotateSpeed", &CharacterSelectionController::m_RotateSpeed)
        .handler("Play_clip", &CharacterSelectionController::Play_clip);
    describeRow(t);
}

}  // namespace pounce::game
