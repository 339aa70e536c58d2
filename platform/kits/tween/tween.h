#pragma once
// The tween stand-in: moves an object to a position at a speed with an easing, in game time,
// then sends a named message to a receiver object: every component of the receiver that has a
// handler of that name is called.
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/lifetime.h"
#include "engine/system.h"

namespace pounce {

class GameObject;

enum class Ease { Linear, EaseInQuad, EaseOutQuad, EaseInOutQuad, EaseInOutSine };
std::span<const char* const> enumNames(Ease);
// The eased fraction of a move for a linear fraction t in [0, 1].
float easeValue(Ease ease, float t);

struct TweenMove {
    glm::vec3 position{0.0f};
    float speed = 1.0f;  // units per second; not positive: arrive at the next frame
    Ease ease = Ease::Linear;
    std::string message;             // handler called on arrival; empty: none
    GameObject* receiver = nullptr;  // null: the moved object itself
};

class TweenSystem : public System {
  public:
    // Starts a move; a move already running on the same object is replaced (no message).
    void moveTo(GameObject& target, const TweenMove& move);
    bool isMoving(const GameObject& target) const;
    void stop(const GameObject& target);
    std::size_t running() const { return tweens_.size(); }

    void frameUpdate(double dt) override;

  private:
    struct Running {
        Handle<GameObject> target;
        Handle<GameObject> receiver;
        glm::vec3 from;
        glm::vec3 to;
        double duration;
        double elapsed;
        Ease ease;
        std::string message;
    };
    std::vector<Running> tweens_;
};

// The game's calls into the tween package (the running engine's tween system).
struct Tween {
    static void MoveTo(GameObject* target, const TweenMove& move);
    static bool IsMoving(const GameObject* target);
    static void Stop(const GameObject* target);
};

// Calls the handler named `message` (no argument) on every component of `receiver` that has
// one; the number of handlers called.
int sendMessage(GameObject& receiver, const std::string& message);

}  // namespace pounce
