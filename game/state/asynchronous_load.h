#pragma once
// The background scene load that most scene changes go through: wait a frame, request the scene
// with activation held back, let it replace the current scene once loading reaches its hold
// point. The progress form also shows a percentage and a bar.
#include <string>

#include "engine/routine.h"

namespace pounce {
class Text;
class Image;
class AsyncOperation;
}  // namespace pounce

namespace pounce::game {

// Where the progress form shows the load; both null for the plain form.
struct LoadDisplay {
    Text* label = nullptr;
    Image* bar = nullptr;
};

// Start with owner.startRoutine(AsynchronousLoad(...)); it ends with its owner's scene.
Routine AsynchronousLoad(std::string scene, LoadDisplay display = {});

// One step of the progress form after the request: the label and bar, and whether activation
// is allowed now (the progress has reached exactly 0.9).
bool showLoadProgress(float progress, const LoadDisplay& display);

// p x 100 rounded to a whole number, ties to the even neighbour (12.5 gives 12), then "%".
std::string roundedPercent(float ratio);
// The whole part of p x 100, fraction dropped toward zero (0.999 gives 99), then "%".
std::string truncatedPercent(float ratio);

}  // namespace pounce::game
