#pragma once
// Position, rotation and scale of an object, local to its parent.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace pounce {

class GameObject;
class Lifetime;
class Transform;

enum class Space { Self, World };

// Told of every change to a transform it watches, made through that transform's setters or an
// ancestor's (and of its object's layer), so a system that mirrors transforms elsewhere (the
// physics world) keeps a list of what changed instead of looking at every object it mirrors.
class TransformWatcher {
  public:
    virtual ~TransformWatcher() = default;
    virtual void transformChanged(Transform& t) = 0;
};

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    // A transform lives and dies with its object.
    const Lifetime& lifetime() const;
    Transform* parent() const { return parent_; }

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalPosition(glm::vec3 p);
    void setLocalRotation(glm::quat q);
    void setLocalScale(glm::vec3 s);

    // A root's world pose is its local one: asked for every frame by most of the game, it is
    // answered here without a call.
    glm::vec3 position() const { return parent_ ? positionUnderParent() : localPosition_; }
    glm::quat rotation() const { return parent_ ? rotationUnderParent() : localRotation_; }
    void setPosition(glm::vec3 p);
    void setRotation(glm::quat q);
    glm::vec3 eulerAngles() const;  // degrees, world rotation
    void setEulerAngles(glm::vec3 degrees);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    // Turns by Euler angles in degrees about the object's own axes or the world's.
    void rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
    void rotate(glm::vec3 axis, float degrees, Space space = Space::Self);
    void translate(glm::vec3 delta, Space space = Space::Self);
    void lookAt(glm::vec3 worldTarget, glm::vec3 worldUp = glm::vec3(0, 1, 0));

    glm::vec3 transformDirection(glm::vec3 localDir) const { return rotation() * localDir; }
    glm::vec3 inverseTransformDirection(glm::vec3 worldDir) const;
    glm::vec3 transformPoint(glm::vec3 localPoint) const;
    glm::vec3 inverseTransformPoint(glm::vec3 worldPoint) const;

    // Changes on every change made through this transform's or one of its ancestors' setters,
    // and when it changes parent, so systems that mirror transforms (physics bodies) can tell
    // when code moved an object. Only its changes mean something, not its value: it is the sum
    // of the counters along the parent chain, so a move bumps one counter however many
    // objects hang beneath.
    std::uint64_t version() const { return parent_ ? version_ + parent_->version() : version_; }

    // One watcher a transform (null: none); whoever sets it clears it before it goes.
    void setWatcher(TransformWatcher* w);
    TransformWatcher* watcher() const { return watcher_; }

  private:
    friend class GameObject;
    glm::vec3 positionUnderParent() const;
    glm::quat rotationUnderParent() const;
    void touch();
    void tellWatchersBelow();
    // For GameObject, as the object changes parent: its version goes on, one further.
    void setParent(Transform* p);
    // Whether a watcher sits beneath this transform (besides its own).
    bool watchedBelow() const { return watchedBelow_ > (watcher_ ? 1u : 0u); }
    // Something its watcher mirrors besides the pose changed (the object's layer).
    void tellWatcher() {
        if (watcher_) watcher_->transformChanged(*this);
    }

    GameObject& owner_;
    Transform* parent_ = nullptr;  // the parent object's transform, kept by GameObject
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t version_ = 0;  // this transform's own counter (see version())
    TransformWatcher* watcher_ = nullptr;
    // Watchers on this transform and beneath it: a move tells only the branches that have one.
    std::uint32_t watchedBelow_ = 0;
};

// Quaternion from Euler angles in degrees, applied in the order z, x, y (the engine's convention).
glm::quat quatFromEuler(glm::vec3 degrees);
glm::vec3 eulerFromQuat(glm::quat q);

}  // namespace pounce
