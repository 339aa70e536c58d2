/*
 * Places a row of characters, slides it and keeps track of which one is selected. start reads the
 * saved index and PlaceCharacters lays the row out around it; update then refreshes the scroll
 * flags, reads the keys and recomputes currentIndex from selectedObject. An accepted scroll sets
 * lockMovement and starts one slide routine per character, and those routines choose the new
 * selectedObject and release the lock. The exact values x = 0 and z = m_ZoomZ mark the selected
 * character, so positions must land on them without rounding errors.
 */
#include "game/characters/character_row.h"

#include <cmath>

#include <glm/common.hpp>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "game/characters/character_selection_controller.h"
#include "game/characters/character_selection_controller_2d.h"

namespace pounce::game {

std::string CharacterRow::logName() const {
    return typeName();
}

void CharacterRow::reportOnce(const std::string& subject, const std::string& line) {
    // insert reports true only for a subject not seen before, so a mistake met again on later
    // calls is not logged again.
    if (reported_.insert(subject).second) Debug::LogWarning(logName() + ": " + line);
}

int CharacterRow::indexOf(const GameObject* o) const {
    if (!o) return -1;
    for (std::size_t i = 0; i < m_Characters.size(); ++i)
        if (m_Characters[i] == o) return static_cast<int>(i);
    return -1;
}

GameObject* CharacterRow::first() const {
    return m_Characters.empty() ? nullptr : m_Characters.front();
}

GameObject* CharacterRow::last() const {
    return m_Characters.empty() ? nullptr : m_Characters.back();
}

void CharacterRow::start() {
    // These offsets are worked out once from the spacing and zoom; slide takes them as its plain
    // start + move distances.
    moveRight.x = m_Spacing;
    moveLeft.x = -m_Spacing;
    moveForward.z = m_ZoomZ;
    if (m_CharacterViewCamera)
        m_CharacterViewCamera->transform().setPosition({0.0f, cameraHeight(), m_CameraDistance});
    else
        reportOnce("camera", "m_CharacterViewCamera is not set");
    const float count = static_cast<float>(m_Characters.size());
    maxLeft = -m_Spacing * count;
    maxRight = m_Spacing * count;
    if (m_Characters.empty()) reportOnce("characters", "m_Characters is empty");
    for (std::size_t i = 0; i < m_Characters.size(); ++i)
        if (!m_Characters[i])
            reportOnce("character " + std::to_string(i),
                       "m_Characters[" + std::to_string(i) + "] is not set");
    // The value already in savedIndex is the fallback when nothing is stored under the key.
    savedIndex = PlayerPrefs::GetInt(savedIndexPrefKey, savedIndex);
    PlaceCharacters();
    // PlaceCharacters selects nobody when the saved index is outside the row or its slot is not
    // set, and indexOf then returns -1.
    currentIndex = indexOf(selectedObject);
    if (currentIndex < 0 && !m_Characters.empty())
        reportOnce("saved index", "the saved index " + std::to_string(savedIndex) +
                                      " is outside the " + std::to_string(m_Characters.size()) +
                                      " characters; none is selected");
}

void CharacterRow::PlaceCharacters() {
    for (std::size_t i = 0; i < m_Characters.size(); ++i) {
        GameObject* c = m_Characters[i];
        if (!c) continue;
        // From the slot number, not a running sum: the character at the saved index lands on
        // exactly 0 whatever the spacing.
        const double slot = static_cast<double>(i) - static_cast<double>(savedIndex);
        // With savedIndex 2 and spacing 4, characters 0 to 3 stand at x = -8, -4, 0 and 4, and the
        // third is selected.
        const float x = static_cast<float>(slot) * m_Spacing;
        c->transform().setPosition({x, 0.0f, 0.0f});
        if (x == 0.0f) {
            selectedObject = c;
            c->transform().setPosition({0.0f, 0.0f, m_ZoomZ});
        }
    }
}

void CharacterRow::update() {
    const int last = static_cast<int>(m_Characters.size()) - 1;
    // The limits lie one place beyond where the row stops: with five characters and spacing 4,
    // maxLeft is -20, but the first stands at -16 when the last is selected. The index tests are
    // therefore what hold the row at its ends, here and in the scroll methods.
    if (GameObject* f = first()) {
        const float x = f->transform().position().x;
        if (x > maxLeft && currentIndex != last)
            scrollRight = true;
        else if (x == maxLeft)
            scrollRight = false;
    }
    if (GameObject* l = this->last()) {
        const float x = l->transform().position().x;
        if (x < maxRight && currentIndex != 0)
            scrollLeft = true;
        else if (x == maxRight)
            scrollLeft = false;
    }
    if (useDirectionalKeys) {
        // Testing the lock here means a key pressed during a slide is ignored, whereas a direct
        // ScrollLeft call at that moment goes to scrollRefused.
        if (scrollLeft && EngineInput::GetKeyDown(KeyCode::LeftArrow) && !lockMovement)
            ScrollLeft();
        // If both keys go down in one frame and the left scroll is accepted, this one is ignored,
        // because startSlide has already set the lock.
        if (scrollRight && EngineInput::GetKeyDown(KeyCode::RightArrow) && !lockMovement)
            ScrollRight();
    }
    turnSelected();
    // Slide routines change selectedObject on their own, so the index is derived from it again
    // each frame.
    currentIndex = indexOf(selectedObject);
}

void CharacterRow::ScrollLeft() {
    if (!scrollLeft || lockMovement || currentIndex == 0) {
        scrollRefused(true);
        return;
    }
    startSlide(true);
}

void CharacterRow::ScrollRight() {
    // For an empty row the last index is -1, which equals a currentIndex of -1, so the scroll is
    // refused here.
    if (!scrollRight || lockMovement || currentIndex == static_cast<int>(m_Characters.size()) - 1) {
        scrollRefused(false);
        return;
    }
    startSlide(false);
}

void CharacterRow::startSlide(bool rowMovesRight) {
    bool any = false;
    for (GameObject* c : m_Characters)
        any = any || c;
    if (!any) {
        // Nothing would ever release the lock.
        reportOnce("characters", "m_Characters is empty");
        return;
    }
    // Set before the routines start, because they are what clears it.
    lockMovement = true;
    startRoutine(rowMovesRight ? StartMoveRight() : StartMoveLeft());
    scrollAccepted();
}

GameObject* CharacterRow::GetObjectAtIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(m_Characters.size())) return nullptr;
    return m_Characters[static_cast<std::size_t>(index)];
}

void CharacterRow::SaveSelection() {
    if (currentIndex < 0) {
        // Storing -1 would leave the next visit with nothing selected.
        Debug::LogWarning(logName() + ": no character is selected; \"" + savedIndexPrefKey +
                          "\" keeps " + std::to_string(PlayerPrefs::GetInt(savedIndexPrefKey)));
        return;
    }
    // Kept equal to the stored value, because PlaceCharacters centres the row on savedIndex.
    savedIndex = currentIndex;
    PlayerPrefs::SetInt(savedIndexPrefKey, currentIndex);
}

Routine CharacterRow::StartMoveRight() {
    // Looping over a copy keeps the iteration valid if m_Characters changes while the slides are
    // being started.
    const std::vector<Ref<GameObject>> row = m_Characters;
    for (GameObject* c : row)
        if (c) startRoutine(MoveCharacterRight(c));
    co_await NextFrame{};
}

Routine CharacterRow::StartMoveLeft() {
    const std::vector<Ref<GameObject>> row = m_Characters;
    for (GameObject* c : row)
        if (c) startRoutine(MoveCharacterLeft(c));
    co_await NextFrame{};
}

Routine CharacterRow::MoveCharacterRight(GameObject* character) {
    return slide(character, moveRight, 1.0f);
}

Routine CharacterRow::MoveCharacterLeft(GameObject* character) {
    return slide(character, moveLeft, -1.0f);
}

// Moves one character by one place, a step per frame. The move is taken by value, so the routine
// keeps its own copy across frames.
Routine CharacterRow::slide(GameObject* character, glm::vec3 move, float direction) {
    // The character may be destroyed between frames, so it is looked up through a handle on each
    // step.
    const Handle<GameObject> held(character);
    const glm::vec3 start = character->transform().position();
    // The end lies on the row's grid, so that repeated slides never drift off it and the
    // arriving character stands on exactly x = 0 (with the default spacing of 4 this is the
    // plain start + move).
    const float slot = m_Spacing != 0.0f ? std::round(start.x / m_Spacing) + direction : 0.0f;
    // From x = 4 with spacing 4 and direction -1, the slot is 1 - 1 = 0 and the slide ends at 0;
    // from 7.9 the slot rounds to 2 and the slide ends at 4. Without a usable grid the plain
    // offset is used.
    const float endX =
        m_Spacing != 0.0f && std::isfinite(slot) ? slot * m_Spacing : start.x + move.x;
    // An exact comparison works because PlaceCharacters assigns m_ZoomZ itself, and a slide
    // arriving from z = 0 ends on that same value.
    const bool wasSelected = start.z == m_ZoomZ;
    const bool arrives = !wasSelected && endX == 0.0f;
    glm::vec3 end{endX, start.y + move.y, start.z + move.z};
    if (wasSelected) end.z = 0.0f;  // slides aside and back into the row
    if (arrives) end.z = start.z + moveForward.z + move.z;
    double t = 0.0;
    for (;;) {
        GameObject* c = held.get();
        // The end is noticed one frame after the last move: with a duration of 2 and frames of 0.5
        // seconds, t goes 0.25, 0.5, 0.75, 1, and the fifth pass leaves the loop.
        if (!c || t >= 1.0) break;
        // A duration of 0 (or less) is an instant slide rather than 0 / 0.
        t += m_MovementSpeed > 0.0f ? Time::deltaTime() / m_MovementSpeed : 1.0;
        // The last step assigns end itself, since a rounded mix could miss the exact values
        // compared elsewhere.
        c->transform().setPosition(t >= 1.0 ? end : glm::mix(start, end, static_cast<float>(t)));
        // The arriving character becomes the selected one from the first step of the slide, not at
        // its end.
        if (arrives) selectedObject = c;
        co_await NextFrame{};
    }
    // Also reached when the character is gone, so a destroyed character cannot leave the row
    // locked.
    lockMovement = false;
}

// The members are declared in CharacterRow, so &T::member points into the base type; each cast
// turns it into a pointer to a member of T.
template <class T>
void CharacterRow::describeRow(TypeBuilder<T>& t) {
    t.field("m_CharacterViewCamera", static_cast<Ref<GameObject> T::*>(&T::m_CharacterViewCamera))
        .field("m_CameraDistance", static_cast<float T::*>(&T::m_CameraDistance))
        .field("m_Characters", static_cast<std::vector<Ref<GameObject>> T::*>(&T::m_Characters))
        .field("m_MovementSpeed", static_cast<float T::*>(&T::m_MovementSpeed))
        .field("m_Spacing", static_cast<float T::*>(&T::m_Spacing))
        .field("m_ZoomZ", static_cast<float T::*>(&T::m_ZoomZ))
        .field("scrollRight", static_cast<bool T::*>(&T::scrollRight))
        .field("scrollLeft", static_cast<bool T::*>(&T::scrollLeft))
        .field("moveLeft", static_cast<glm::vec3 T::*>(&T::moveLeft))
        .field("moveRight", static_cast<glm::vec3 T::*>(&T::moveRight))
        .field("moveForward", static_cast<glm::vec3 T::*>(&T::moveForward))
        .field("lockMovement", static_cast<bool T::*>(&T::lockMovement))
        .field("selectedObject", static_cast<Ref<GameObject> T::*>(&T::selectedObject))
        .field("maxLeft", static_cast<float T::*>(&T::maxLeft))
        .field("maxRight", static_cast<float T::*>(&T::maxRight))
        .field("savedIndex", static_cast<int T::*>(&T::savedIndex))
        .field("savedIndexPrefKey", static_cast<std::string T::*>(&T::savedIndexPrefKey))
        .field("currentIndex", static_cast<int T::*>(&T::currentIndex))
        .field("useDirectionalKeys", static_cast<bool T::*>(&T::useDirectionalKeys))
        .handler("ScrollLeft", static_cast<void (T::*)()>(&T::ScrollLeft))
        .handler("ScrollRight", static_cast<void (T::*)()>(&T::ScrollRight))
        .handler("PlaceCharacters", static_cast<void (T::*)()>(&T::PlaceCharacters))
        .handler("SaveSelection", static_cast<void (T::*)()>(&T::SaveSelection));
}

// The template body is visible only in this source file, so each kind of row needs its own
// instantiation here or its describe will not link.
template void CharacterRow::describeRow(TypeBuilder<CharacterSelectionController>& t);
template void CharacterRow::describeRow(TypeBuilder<CharacterSelectionController2D>& t);

}  // namespace pounce::game
