#pragma once
// A subsystem that the frame loop drives without the engine knowing it: physics and navigation
// plug in here, so the engine layer depends on neither.

#include <vector>

namespace pounce {

class Scene;
class GameObject;

class System {
  public:
    virtual ~System() = default;
    // Once per frame, right after the engine samples its own input.
    virtual void frameStart(double unscaledDt) { (void)unscaledDt; }
    // Once per fixed step, after the components' fixed-step work: step the world and deliver
    // contact and trigger callbacks.
    virtual void fixedStep(double dt) { (void)dt; }
    // Once per frame, after per-frame updates and before routines.
    virtual void frameUpdate(double dt) { (void)dt; }
    // Once per frame at its very end, after removals and a scene swap: the state a front end
    // shows for this frame.
    virtual void frameEnd() {}
    // A scene being loaded in the background has all its objects built, not yet awake: work
    // that depends only on what the scene holds can start here, ahead of its activation.
    virtual void sceneBuilt(const std::vector<GameObject*>& roots) { (void)roots; }
    // A scene has become the running scene (its objects are awake).
    virtual void sceneActivated(Scene& scene) { (void)scene; }
    // A scene is about to be torn down.
    virtual void sceneUnloading(Scene& scene) { (void)scene; }
};

}  // namespace pounce
