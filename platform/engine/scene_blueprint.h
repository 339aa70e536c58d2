#pragma once
// A scene or template as checked by the loader: everything resolved but references, which are
// object indexes in depth-first order, so building it can no longer fail. Its lists live in
// the arena of the scene or template they belong to (see blueprint_list.h).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/blueprint_list.h"
#include "engine/value.h"

namespace pounce {

struct TypeInfo;
struct FieldInfo;
class GameObject;
class Scene;

struct ValueBlueprint {
    enum class Kind { Literal, ObjectRef, Array, Record, Listeners } kind = Kind::Literal;
    Value literal;
    int object = -1;                      // ObjectRef: index of the object in depth-first order
    BlueprintList<ValueBlueprint> items;  // Array entries, or Record field values
    BlueprintList<std::string> names;     // Record: the field of each item
    struct Listener {
        int target = -1;
        std::string component;
        std::string handler;
        Value arg;
    };
    BlueprintList<Listener> listeners;
};

struct ComponentBlueprint {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    BlueprintList<std::pair<const FieldInfo*, ValueBlueprint>> fields;
};

struct ObjectBlueprint {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler degrees
    glm::vec3 scale{1.0f};
    BlueprintList<ComponentBlueprint> components;
    BlueprintList<ObjectBlueprint> children;
};

struct SceneBlueprint {
    std::unique_ptr<BlueprintArena> arena = std::make_unique<BlueprintArena>();  // outlives roots
    std::string name;
    std::string file;
    BlueprintList<ObjectBlueprint> roots;
    int objectCount = 0;
};

// A template's object tree with the arena its lists live in; shared as its root.
struct ObjectTree {
    BlueprintArena arena;
    ObjectBlueprint root;
    // The root, keeping the whole tree alive.
    static std::shared_ptr<const ObjectBlueprint> share(std::shared_ptr<ObjectTree> tree) {
        const ObjectBlueprint* root = &tree->root;
        return std::shared_ptr<const ObjectBlueprint>(std::move(tree), root);
    }
};

// Builds a blueprint into objects in slices: first the objects and components, then the field
// values, so a large scene can be spread over several frames. Nothing is awoken here.
class BlueprintBuilder {
  public:
    // Builds the roots of a scene, outside any scene until they are taken.
    explicit BlueprintBuilder(const SceneBlueprint& blueprint);
    // Builds one object tree (a template).
    explicit BlueprintBuilder(std::shared_ptr<const ObjectBlueprint> root);

    // Does up to `budget` units of work; true when everything is built.
    bool step(int budget);
    bool done() const { return phase_ == Phase::Done; }
    float fraction() const;
    GameObject* firstRoot() const { return objects_.empty() ? nullptr : objects_.front(); }
    // The roots built so far, until they are moved into a scene.
    std::vector<GameObject*> roots() const;
    // Moves the built roots into `scene`; a live scene wakes them at once.
    void moveInto(Scene& scene);

  private:
    enum class Phase { Objects, Fields, Done };
    void buildObject(const ObjectBlueprint& blueprint, GameObject* parent);

    std::vector<const ObjectBlueprint*> order_;  // depth-first
    std::vector<int> parentIndex_;
    std::vector<GameObject*> objects_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::shared_ptr<const ObjectBlueprint> keepAlive_;
    Phase phase_ = Phase::Objects;
    std::size_t next_ = 0;
};

// Applies a value blueprint to an object list (references resolved by index).
Value resolveValue(const ValueBlueprint& v, const std::vector<GameObject*>& objects);

}  // namespace pounce
