#pragma once
// The game menu panel: Play leads to the weapon screen; settings, three external links, exit.
#include <string>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class AudioSource;
}

namespace pounce::game {

class GameMenu : public Component {
  public:
    Ref<GameObject> Game_Menu;
    Ref<AudioSource> audio_source;
    const AudioClip* audioclip = nullptr;
    // Link addresses are settings of the scene.
    std::string developerPageUrl;
    std::string privacyPolicyUrl;
    std::string otherGameUrl;

    void start() override;
    void Play();
    void Settings_btn();
    void Close_Settings_btn();
    void BACKMENu();
    void More();
    void Ploicy();
    void ORVENDALE();
    void Exit();
    void Joy_Settings() {}
    void rewared_video() {}
    void Play_clip();

    static void describe(TypeBuilder<GameMenu>& t);
};

}  // namespace pounce::game
