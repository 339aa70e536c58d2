/*
 * Shows the panels of one map at a time. Each map button passes its own list and the three others
 * to choose, which shows the first, closes the sub-level panels at the same indices, hides the
 * rest and clicks. Entries are matched across lists by index alone, so their order in the scene
 * matters.
 */
#include "game/menus/main_selection.h"
#include "engine/registry.h"
#include "game/scene_helpers.h"

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/time.h"
#include "kits/ui_anim/ui_panel_anim.h"

namespace pounce::game {

namespace {
void hideAll(const PanelList& list) {
    for (UIPanelAnim* p : list)
        hidePanel(p);
}
}  // namespace

// If driving has 3 entries and a sub-level list has 2, indices 0 and 1 are hidden and index 2
// gives a warning. Sub-level entries past the end of driving are left as they are, and an empty
// driving list changes nothing.
void MAINSelection::showWithSubLevels(const PanelList& driving, const char* drivingName) {
    // Pairs each list with its name for the warning; a new sub-level list needs a row here as well
    // as a field in describe.
    const std::pair<const PanelList*, const char*> subLevels[] = {
        {&Army_Sub_levels_Paneel, "Army_Sub_levels_Paneel"},
        {&building_Sub_levels_Paneel, "building_Sub_levels_Paneel"},
        {&Dsut_Sub_levels_Paneel, "Dsut_Sub_levels_Paneel"},
        {&jungle_Sub_levels_Paneel, "jungle_Sub_levels_Paneel"}};
    for (std::size_t i = 0; i < driving.size(); ++i) {
        showPanel(driving[i]);
        for (const auto& [list, name] : subLevels) {
            // The scene should give every sub-level list as many entries as the longest shown
            // list; a short one is reported and skipped rather than read past its end.
            if (i < list->size()) {
                hidePanel((*list)[i]);
            } else {
                Debug::LogWarning("MAINSelection: " + std::string(name) + " has no entry " +
                                  std::to_string(i) + " for " + drivingName);
            }
        }
    }
}

// Opens on the main selection with all four map lists closed, whatever state the scene was saved
// in.
void MAINSelection::start() {
    showWithSubLevels(mainSelectionAnim, "mainSelectionAnim");
    hideAll(ArmyPaneel);
    hideAll(DustPaneelAnim);
    hideAll(BuildingPaneel);
    hideAll(GreenPaneel);
    Time::setTimeScale(1.0f);
}

// Hiding comes after showing, so a panel listed in both driving and a hidden list ends up hidden.
// The main selection list is not passed by any button and keeps its state.
void MAINSelection::choose(const PanelList& driving, const char* drivingName,
                           std::initializer_list<const PanelList*> hidden) {
    showWithSubLevels(driving, drivingName);
    for (const PanelList* list : hidden)
        hideAll(*list);
    Play_clip();
}

void MAINSelection::Dust() {
    choose(DustPaneelAnim, "DustPaneelAnim", {&ArmyPaneel, &BuildingPaneel, &GreenPaneel});
}

// The driving list is GreenPaneel despite the method's name, and jungle() takes BuildingPaneel;
// swapping them to fit the names would change which panels the buttons open.
void MAINSelection::building() {
    choose(GreenPaneel, "GreenPaneel", {&DustPaneelAnim, &ArmyPaneel, &BuildingPaneel});
}

void MAINSelection::jungle() {
    choose(BuildingPaneel, "BuildingPaneel", {&GreenPaneel, &DustPaneelAnim, &ArmyPaneel});
}

void MAINSelection::city() {
    choose(ArmyPaneel, "ArmyPaneel", {&BuildingPaneel, &GreenPaneel, &DustPaneelAnim});
}

void MAINSelection::Play_clip() {
    playClip(audio_source, audioclip);
}

void MAINSelection::describe(TypeBuilder<MAINSelection>& t) {
    t.field("mainSelectionAnim", &MAINSelection::mainSelectionAnim)
        .field("GreenPaneel", &MAINSelection::GreenPaneel)
        .field("BuildingPaneel", &MAINSelection::BuildingPaneel)
        .field("DustPaneelAnim", &MAINSelection::DustPaneelAnim)
        .field("ArmyPaneel", &MAINSelection::ArmyPaneel)
        .field("Army_Sub_levels_Paneel", &MAINSelection::Army_Sub_levels_Paneel)
        .field("building_Sub_levels_Paneel", &MAINSelection::building_Sub_levels_Paneel)
        .field("Dsut_Sub_levels_Paneel", &MAINSelection::Dsut_Sub_levels_Paneel)
        .field("jungle_Sub_levels_Paneel", &MAINSelection::jungle_Sub_levels_Paneel)
        .field("audio_source", &MAINSelection::audio_source)
        .field("audioclip", &MAINSelection::audioclip)
        .handler("Dust", &MAINSelection::Dust)
        .handler("building", &MAINSelection::building)
        .handler("jungle", &MAINSelection::jungle)
        .handler("city", &MAINSelection::city)
        .handler("Play_clip", &MAINSelection::Play_clip)
        .handler("gotomain", &MAINSelection::gotomain)
        .handler("Goto_menu", &MAINSelection::Goto_menu);
}

}  // namespace pounce::game
