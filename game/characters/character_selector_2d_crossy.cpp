/*
 * Scrolls the strip toward its nearest picture and treats that picture as selected. start sizes
 * the distance arrays and collects the SelectableCharacter entries, which must be done before
 * update can select or name anything. Each update measures first, which sets selectedCharacter,
 * and the glide, the scaling and the name then read that index. SelectCurrentCharacter acts on the
 * index left by the latest measurement.
 */
#include "game/characters/character_selector_2d_crossy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/characters/selectable_character.h"
#include "game/scene_helpers.h"

namespace pounce::game {

void CharacterSelector_2D_Crossy::start() {
    imageLength = static_cast<int>(m_Characters.size());
    // Reposition writes into these arrays by picture index, so they need one slot per picture
    // before the first update.
    distances.assign(m_Characters.size(), 0.0f);
    distReposition.assign(m_Characters.size(), 0.0f);
    if (m_Characters.empty())
        Debug::LogWarning("CharacterSelector_2D_Crossy: m_Characters is empty");
    if (!m_ScrollPanel || !m_Center)
        Debug::LogWarning("CharacterSelector_2D_Crossy: m_ScrollPanel or m_Center is not set");
    PopulateCharacters();
}

void CharacterSelector_2D_Crossy::PopulateCharacters() {
    // One entry per picture, so picture i and characters[i] stay the same character; a picture
    // without a SelectableCharacter keeps an empty entry.
    for (std::size_t i = 0; i < m_Characters.size(); ++i) {
        GameObject* picture = m_Characters[i];
        SelectableCharacter* c = picture ? picture->getComponent<SelectableCharacter>() : nullptr;
        if (!c)
            Debug::LogWarning("CharacterSelector_2D_Crossy: picture " + std::to_string(i) +
                              (picture ? " (\"" + picture->path() + "\")" : std::string()) +
                              " has no SelectableCharacter");
        // The index match relies on characters being empty on entry, because entries are appended
        // and not assigned by position.
        characters.push_back(c);
        if (c) c->LoadCharacter();
    }
}

void CharacterSelector_2D_Crossy::update() {
    Reposition();
    GameObject* selected = selectedImage();
    // The measurement above also runs during a drag, so selectedCharacter follows the strip, while
    // the glide, the sizes and the name wait for the drag to end.
    if (isDragging || !selected) return;
    // The panel has to move opposite to the picture's own offset: a picture at local x 300 gives
    // the target -300.
    RepositionToCharacter(-selected->transform().localPosition().x);
    AdjustSelectedImageSize();
    if (SelectableCharacter* c = selectedSelectable(); c && m_CharacterNameText)
        m_CharacterNameText->text = c->m_CharacterName;
}

void CharacterSelector_2D_Crossy::Reposition() {
    if (!m_Center || m_Characters.empty()) return;
    // The shortest length bounds both loops, so a picture added after start is left out instead of
    // being indexed past the arrays.
    const std::size_t n = std::min({m_Characters.size(), distances.size(), distReposition.size()});
    const float centre = m_Center->transform().position().x;
    float nearest = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* picture = m_Characters[i];
        // A missing picture is infinitely far and cannot beat a real one. If all are missing,
        // nearest stays infinite and equals their distances, which is why the second loop also
        // tests the picture itself.
        distReposition[i] = picture ? centre - picture->transform().position().x
                                    : std::numeric_limits<float>::infinity();
        distances[i] = std::abs(distReposition[i]);
        // nearest ends as a copy of one of the distances, so the exact comparison below can find
        // it. Distances of 30, 10 and 10 select index 2.
        nearest = std::min(nearest, distances[i]);
    }
    // Of pictures equally near, the one with the higher index.
    for (std::size_t i = 0; i < n; ++i)
        if (distances[i] == nearest && m_Characters[i]) selectedCharacter = static_cast<int>(i);
}

void CharacterSelector_2D_Crossy::RepositionToCharacter(float position) {
    if (!m_ScrollPanel) return;
    const glm::vec3 p = m_ScrollPanel->anchoredPosition();
    // Covers a share of the remaining gap, so the glide slows near the target: with f at 0.1 and a
    // target of -300, x goes from 0 to -30 and then to -57.
    const float f = blendFactor(Time::deltaTime() * kGlideRate);
    m_ScrollPanel->setAnchoredPosition({p.x + (position - p.x) * f, p.y, 0.0f});
}

void CharacterSelector_2D_Crossy::AdjustSelectedImageSize() {
    // All pictures are reset first, so the previously selected one shrinks back without having to
    // be remembered.
    for (GameObject* picture : m_Characters)
        if (picture) picture->transform().setLocalScale({1.0f, 1.0f, 1.0f});
    if (GameObject* selected = selectedImage())
        selected->transform().setLocalScale({2.0f, 2.0f, 1.0f});
}

void CharacterSelector_2D_Crossy::SelectCurrentCharacter() {
    SelectableCharacter* c = selectedSelectable();
    if (!c) {
        Debug::LogWarning("CharacterSelector_2D_Crossy: picture " +
                          std::to_string(selectedCharacter) + " has no character to select");
        return;
    }
    c->BuyCharacter();
    if (m_CharacterNameText) m_CharacterNameText->text = c->m_CharacterName;
}

GameObject* CharacterSelector_2D_Crossy::selectedImage() const {
    if (selectedCharacter < 0 || selectedCharacter >= static_cast<int>(m_Characters.size()))
        return nullptr;
    return m_Characters[static_cast<std::size_t>(selectedCharacter)];
}

SelectableCharacter* CharacterSelector_2D_Crossy::selectedSelectable() const {
    // The bound is characters, not m_Characters: until start has filled it this returns null, even
    // where selectedImage already finds a picture.
    if (selectedCharacter < 0 || selectedCharacter >= static_cast<int>(characters.size()))
        return nullptr;
    return characters[static_cast<std::size_t>(selectedCharacter)];
}

void CharacterSelector_2D_Crossy::describe(TypeBuilder<CharacterSelector_2D_Crossy>& t) {
    t.field("m_ScrollPanel", &CharacterSelector_2D_Crossy::m_ScrollPanel)
        .field("m_Characters", &CharacterSelector_2D_Crossy::m_Characters)
        .field("m_Center", &CharacterSelector_2D_Crossy::m_Center)
        .field("m_CharacterNameText", &CharacterSelector_2D_Crossy::m_CharacterNameText)
        .field("distances", &CharacterSelector_2D_Crossy::distances)
        .field("distReposition", &CharacterSelector_2D_Crossy::distReposition)
        .field("isDragging", &CharacterSelector_2D_Crossy::isDragging)
        .field("selectedCharacter", &CharacterSelector_2D_Crossy::selectedCharacter)
        .field("imageLength", &CharacterSelector_2D_Crossy::imageLength)
        .field("characters", &CharacterSelector_2D_Crossy::characters)
        .handler("StartDrag", &CharacterSelector_2D_Crossy::StartDrag)
        .handler("EndDrag", &CharacterSelector_2D_Crossy::EndDrag)
        .handler("SelectCurrentCharacter", &CharacterSelector_2D_Crossy::SelectCurrentCharacter);
}

}  // namespace pounce::game
