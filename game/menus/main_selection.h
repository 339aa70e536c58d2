#pragma once
// The map screen: four map buttons, each showing its own panels and hiding the others'. The
// buttons inside the shown panels lead on; nothing is recorded here.
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class AudioSource;
class UIPanelAnim;
}  // namespace pounce

namespace pounce::game {

using PanelList = std::vector<Ref<UIPanelAnim>>;

class MAINSelection : public Component {
  public:
    PanelList mainSelectionAnim;
    PanelList GreenPaneel;     // shown by building()
    PanelList BuildingPaneel;  // shown by jungle()
    PanelList DustPaneelAnim;  // shown by Dust()
    PanelList ArmyPaneel;      // shown by city()
    PanelList Army_Sub_levels_Paneel;
    PanelList building_Sub_levels_Paneel;
    PanelList Dsut_Sub_levels_Paneel;
    PanelList jungle_Sub_levels_Paneel;
    Ref<AudioSource> audio_source;
    const AudioClip* audioclip = nullptr;

    void start() override;
    void Dust();
    void building();
    void jungle();
    void city();
    void Play_clip();
    void gotomain() {}
    void Goto_menu() {}

    static void describe(TypeBuilder<MAINSelection>& t);

  private:
    // Shows each entry of `driving` and hides the sub-level entries of the same index.
    void showWithSubLevels(const PanelList& driving, const char* drivingName);
    void choose(const PanelList& driving, const char* drivingName,
                std::initializer_list<const PanelList*> hidden);
};

}  // namespace pounce::game
