#pragma once
// The main menu: coin balance, menu and settings panels, music and sound switches, the quit
// dialog, and the map buttons that lead into play and record the map choice.
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class AudioSource;
class Text;
class Toggle;
class UIPanelAnim;
}  // namespace pounce

namespace pounce::game {

class ControlBackground : public Component {
  public:
    Ref<Text> score_text;
    std::vector<Ref<UIPanelAnim>> menuAnims;
    Ref<UIPanelAnim> setting_pannel_anim;
    Ref<AudioSource> audio_source;
    const AudioClip* audioclip = nullptr;
    Ref<AudioSource> musicBk;
    Ref<Toggle> musicOnTogglebtn;
    Ref<GameObject> MusicOn;
    Ref<GameObject> MusicOff;
    Ref<Toggle> SoundOnTogglebtn;
    Ref<GameObject> SoundOn;
    Ref<GameObject> SoundOff;

    // The first map was chosen; read by the weapon screen to pick the level scene. Every new
    // main menu starts it again from false.
    static inline bool isDryScene = false;

    void awake() override;
    void start() override;

    void OpenSettings();
    void closeSettings();
    void Play_clip();
    void QuitGAme();
    void QuitNo();
    void QuitYes();
    void exit();
    void StartGame();
    void CloseScenePannel();
    void weaponSceneLoadDry(bool sceneName);
    void weaponSceneLoadSnowGreen(std::string sceneName);
    void MusicOn_toggle();
    void SoundOn_toggle();

    static void describe(TypeBuilder<ControlBackground>& t);

  private:
    void showMenus();
    void hideMenus();
    void applyMusic(bool on);
    void applySound(bool on);
};

}  // namespace pounce::game
