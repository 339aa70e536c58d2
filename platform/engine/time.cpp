/*
 * Gives game code its clock as static calls: each one looks up the running engine's TimeState
 * afresh and narrows its doubles to float, so an engine must be current whenever one is called.
 */
#include "engine/time.h"

#include "engine/engine.h"

namespace pounce {

namespace {
TimeState& t() {
    return Engine::current().time();
}
}  // namespace

float Time::deltaTime() {
    return static_cast<float>(t().inFixedStep ? t().fixedDeltaTime : t().deltaTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(t().unscaledDeltaTime);
}
float Time::time() {
    return static_cast<float>(t().time);
}
float Time::unscaledTime() {
    return static_cast<float>(t().unscaledTime);
}
float Time::fixedDeltaTime() {
    return static_cast<float>(t().fixedDeltaTime);
}
float Time::timeScale() {
    return static_cast<float>(t().timeScale);
}
void Time::setTimeScale(float scale) {
    // Negative scales become 0, so -1 pauses game time. Only a real change is traced.
    if (scale < 0.0f) scale = 0.0f;
    if (t().timeScale != scale) Engine::current().trace().event("timescale", {{"value", scale}});
    t().timeScale = scale;
}
std::int64_t Time::frameCount() {
    return t().frameCount;
}

}  // namespace pounce
