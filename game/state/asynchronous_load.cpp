/*
 * Loads a scene across frames with activation held back, and releases it when progress reaches the
 * hold point. The routine polls the operation once a frame; with a label or bar it leaves both the
 * display and the decision to showLoadProgress().
 */
#include "game/state/asynchronous_load.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <memory>

#include "engine/scene_manager.h"
#include "engine/ui.h"

namespace pounce::game {

std::string roundedPercent(float ratio) {
    const float scaled = ratio * 100.0f;
    // nearbyint rounds in the current mode, which is to-nearest-even unless someone changed it.
    const int prev = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const float r = std::nearbyint(scaled);
    // Put back at once, so that later arithmetic on this thread keeps its rounding mode.
    std::fesetround(prev);
    return std::to_string(static_cast<long long>(r)) + "%";
}

std::string truncatedPercent(float ratio) {
    return std::to_string(static_cast<long long>(std::trunc(ratio * 100.0f))) + "%";
}

bool showLoadProgress(float progress, const LoadDisplay& display) {
    // Stretches the range up to the hold point over the whole display: 0.45 shows as 50% and 0.9
    // as 100%.
    const float p = std::clamp(progress / 0.9f, 0.0f, 1.0f);
    if (display.label) display.label->text = roundedPercent(p);
    if (display.bar) display.bar->setFillAmount(p);
    // Tests the raw progress, since the clamped p is 1 for higher values too.
    return progress == 0.9f;
}

Routine AsynchronousLoad(std::string scene, LoadDisplay display) {
    co_await NextFrame{};
    std::shared_ptr<AsyncOperation> op = SceneManagement::LoadSceneAsync(scene);
    if (!op) co_return;  // not in the build: logged by the loader, the current scene stays
    op->setAllowSceneActivation(false);
    const bool showing = display.label || display.bar;
    while (true) {
        if (op->isDone()) co_return;
        const bool hold =
            showing ? showLoadProgress(op->progress(), display) : op->progress() == 0.9f;
        if (hold) op->setAllowSceneActivation(true);
        co_await NextFrame{};
    }
}

}  // namespace pounce::game
