/*
 * Starts scene loads and shows their progress. LevelLoader holds activation back until progress
 * reaches 0.9, while ProgressSceneLoader sets no hold and keeps its operation in a field. Both
 * first show their loading object, then start a routine that polls the operation once a frame
 * until it is done. loadlevel goes straight to its scene.
 */
#include "game/state/scene_loaders.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "engine/ui.h"
#include "game/state/asynchronous_load.h"
#include "game/state/full_screen_ads.h"

namespace pounce::game {

void LevelLoader::start() {
    if (Loading_Gameobject) Loading_Gameobject->SetActive(false);
}

void LevelLoader::laod_scen(int levelName) {
    if (sliderBar) sliderBar->gameObject().SetActive(true);
    if (Loading_Gameobject) Loading_Gameobject->SetActive(true);
    startRoutine(AsynchronousLoad(levelName));
    if (FullScreenAds* ads = FullScreenAds::find()) ads->AdmobVexaShow();
}

Routine LevelLoader::AsynchronousLoad(int scene) {
    std::shared_ptr<AsyncOperation> op = SceneManagement::LoadSceneAsync(scene);
    if (!op) co_return;
    // Set before the first wait, so the scene cannot take over ahead of the 0.9 test.
    op->setAllowSceneActivation(false);
    while (!op->isDone()) {
        const float progress = op->progress();
        // The label is scaled to the 0.9 hold point and the bar is not: progress 0.45 fills the
        // bar to 0.45 and reads "50%".
        if (sliderBar) sliderBar->setFillAmount(progress);
        if (loadingText) loadingText->text = roundedPercent(progress / 0.9f);
        if (progress >= 0.9f) op->setAllowSceneActivation(true);
        co_await NextFrame{};
    }
}

void LevelLoader::describe(TypeBuilder<LevelLoader>& t) {
    t.field("Loading_Gameobject", &LevelLoader::Loading_Gameobject)
        .field("loadingText", &LevelLoader::loadingText)
        .field("sliderBar", &LevelLoader::sliderBar)
        .handler("laod_scen", &LevelLoader::laod_scen);
}

void ProgressSceneLoader::awake() {
    if (laodingBK) laodingBK->SetActive(false);
}

void ProgressSceneLoader::LoadScene(std::string sceneName) {
    if (laodingBK) laodingBK->SetActive(true);
    // Clears what an earlier load may have left on the slider and label.
    UpdateProgressUI(0.0f);
    startRoutine(BeginLoad(std::move(sceneName)));
}

void ProgressSceneLoader::UpdateProgressUI(float progress) {
    if (slider) slider->setValue(progress);
    if (progressText) progressText->text = truncatedPercent(progress);
}

Routine ProgressSceneLoader::BeginLoad(std::string sceneName) {
    operation = SceneManagement::LoadSceneAsync(sceneName);
    if (!operation) co_return;
    while (true) {
        // Read before the drawing, so the pass that ends the loop still shows the last progress.
        const bool done = operation->isDone();
        UpdateProgressUI(operation->progress());
        if (done) {
            operation.reset();
            co_return;
        }
        co_await NextFrame{};
    }
}

// operation is left out; BeginLoad sets it at run time.
void ProgressSceneLoader::describe(TypeBuilder<ProgressSceneLoader>& t) {
    t.field("progressText", &ProgressSceneLoader::progressText)
        .field("slider", &ProgressSceneLoader::slider)
        .field("laodingBK", &ProgressSceneLoader::laodingBK)
        .handler("LoadScene", &ProgressSceneLoader::LoadScene);
}

void loadlevel::start() {
    SceneManagement::LoadScene(7);
}

}  // namespace pounce::game
