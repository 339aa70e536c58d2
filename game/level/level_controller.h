#pragma once
// The level controller of every level scene: dresses the hero, shows the level number and the
// balance, applies the level's master volume, and runs the level's flow (pause, resume,
// restart, the cleared dialog, the next level in the same scene, game over, back to the menu).
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class AudioSource;
class Image;
class Text;
}  // namespace pounce

namespace pounce::game {

class PlayerHealth;

class InGamelevleGreen : public Component {
  public:
    Ref<GameObject> clrad;
    Ref<GameObject> pausead;
    Ref<GameObject> GameOverad;
    Ref<PlayerHealth> palyerh;
    Ref<GameObject> PlayerMesh;
    std::vector<const Texture*> playerTexture;
    std::vector<Ref<GameObject>> clearedObjects;
    std::vector<Ref<GameObject>> clearedObjectsoff;
    std::vector<Ref<GameObject>> PauseObjects;
    Ref<GameObject> LoadingObject;
    Ref<Image> ProgressBar;
    Ref<Text> progressTextl;
    static inline int totalEnemies = 0;  // kill target of the current level
    Ref<GameObject> Dialog_Over;
    std::vector<Ref<GameObject>> Dialog_Oversoff;
    Ref<GameObject> Dialog_Cleared;
    Ref<Text> coinz;
    Ref<Text> Level_no;
    bool admobsss = false;                     // the current game over's ad has been requested
    static inline bool isGameStopped = false;  // suspends the cleared test
    Ref<AudioSource> audioS;
    const AudioClip* ButtonClip = nullptr;

    static constexpr float kClearedDelay = 2.0f;

    void start() override;
    void update() override;

    void Pause_button();
    void Resume_Pause();
    void Restrat_levelMode();
    void Next_LevelMode();
    void Menu();
    void DelayGameCleare();
    void PlayClick();
    void CloseClrAd();
    void ClosePauseAd();
    void CloseOverAd();
    Routine AsynchronousLoad(std::string scene);

    static void describe(TypeBuilder<InGamelevleGreen>& t);

  private:
    void dressHero();
    void levelAdvance();  // the part of a next level that the debug key repeats
    void showLevel(int level);
    void gameOverTest();
    void clearedTest();

    bool announced_ = false;
    // Restart asked for the scene again: until it replaces this one, the hero's health is still
    // nought, and that is the game over already told, not a new one.
    bool restarting_ = false;
};

}  // namespace pounce::game
