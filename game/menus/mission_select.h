#pragma once
// The mission screen: four mission panels, one shown at a time, and the way back to the first
// scene of the build.
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class AudioSource;
class UIPanelAnim;
}  // namespace pounce

namespace pounce::game {

class MissionSelect : public Component {
  public:
    Ref<UIPanelAnim> Dust_hostage;
    Ref<UIPanelAnim> Dust_bombgs;
    Ref<UIPanelAnim> Dust_levelg;
    Ref<UIPanelAnim> Dust_Zombiesgg;
    Ref<AudioSource> audio_source;
    const AudioClip* audioclip = nullptr;

    void start() override;
    void hostage();
    void bomb();
    void level_mode();
    void Zombies_level();
    void Back_menu();
    void Play_clip();

    static void describe(TypeBuilder<MissionSelect>& t);

  private:
    void only(UIPanelAnim* shown);
};

}  // namespace pounce::game
