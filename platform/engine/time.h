#pragma once
// Game time: scaled frame time, unscaled time, the fixed step and the frame count.
#include <cstdint>

namespace pounce {

struct TimeState {
    double frameTime = 1.0 / 60.0;  // the headless frame's unscaled duration
    double fixedDeltaTime = 0.02;
    double timeScale = 1.0;
    double time = 0.0;  // game time, advances by frame time x time scale
    double unscaledTime = 0.0;
    double deltaTime = 0.0;  // this frame's scaled duration
    double unscaledDeltaTime = 0.0;
    double fixedAccumulator = 0.0;
    double fixedTime = 0.0;
    bool inFixedStep = false;
    std::int64_t frameCount = 0;
};

// The game's view of time (reads the running engine).
struct Time {
    static float deltaTime();  // the fixed step's duration inside a fixed step
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static std::int64_t frameCount();
};

}  // namespace pounce
