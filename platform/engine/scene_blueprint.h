#pragma once
// A scene or template as checked by the loader: everything resolved but references, which are
// object indexes in depth-first order, so building it can no longer fail. Its lists live in
// the arena of the scene or template they belong to (see blueprint_list.h).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/blueprint_list.h"
#include "engine/value.h"

namespace pounce {

struct TypeInfo;
struct FieldInfo;
struct Asset;
class GameObject;
class Scene;

// A literal value as the loader checked it: plain data, its text in the blueprint's arena,
// made a Value when the object is built.
struct LiteralBlueprint {
    enum class Kind : std::uint8_t { None, Bool, Int, Float, Text, Vec3, Vec4, Asset, Enum };
    Kind kind = Kind::None;
    struct Text {
        const char* data;
        std::uint32_t size;
        std::int32_t value;  // an Enum's
    };
    union {
        bool boolean;
        std::int64_t integer;
        double number;
        float vector[4];  // Vec3 in the first three
        const Asset* asset;
        Text text;  // Text, and an Enum's name
    };

    LiteralBlueprint() : integer(0) {}
    // The value; Text and Enum names copied into `arena`, which must outlive the literal.
    static LiteralBlueprint of(const Value& v, BlueprintArena& arena);
    static LiteralBlueprint of(bool b) {
        LiteralBlueprint out;
        out.kind = Kind::Bool;
        out.boolean = b;
        return out;
    }
    static LiteralBlueprint ofInt(std::int64_t i) {
        LiteralBlueprint out;
        out.kind = Kind::Int;
        out.integer = i;
        return out;
    }
    static LiteralBlueprint ofFloat(double d) {
        LiteralBlueprint out;
        out.kind = Kind::Float;
        out.number = d;
        return out;
    }
    static LiteralBlueprint ofText(std::string_view text, BlueprintArena& arena);
    static LiteralBlueprint of(glm::vec3 v) {
        LiteralBlueprint out;
        out.kind = Kind::Vec3;
        out.vector[0] = v.x, out.vector[1] = v.y, out.vector[2] = v.z, out.vector[3] = 0.0f;
        return out;
    }
    static LiteralBlueprint of(glm::vec4 v) {
        LiteralBlueprint out;
        out.kind = Kind::Vec4;
        out.vector[0] = v.x, out.vector[1] = v.y, out.vector[2] = v.z, out.vector[3] = v.w;
        return out;
    }
    static LiteralBlueprint of(const Asset* a) {
        LiteralBlueprint out;
        out.kind = Kind::Asset;
        out.asset = a;
        return out;
    }
    Value value() const;
    bool isNull() const { return kind == Kind::None; }
    bool isBool() const { return kind == Kind::Bool; }
};

// Text kept in a blueprint's arena.
std::string_view arenaText(std::string_view text, BlueprintArena& arena);

// The parts of a blueprint are plain data in its arena, dropped with it without being visited.
struct ValueBlueprint {
    enum class Kind : std::uint8_t { Literal, ObjectRef, Array, Record, Listeners };
    Kind kind = Kind::Literal;
    int object = -1;  // ObjectRef: index of the object in depth-first order
    LiteralBlueprint literal;
    BlueprintList<ValueBlueprint> items;    // Array entries, or Record field values
    BlueprintList<std::string_view> names;  // Record: the field of each item
    struct Listener {
        int target = -1;
        std::string_view component;
        std::string_view handler;
        LiteralBlueprint arg;
    };
    BlueprintList<Listener> listeners;
};

struct ComponentBlueprint {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    BlueprintList<std::pair<const FieldInfo*, ValueBlueprint>> fields;
};

struct ObjectBlueprint {
    std::string_view name;
    std::string_view tag = "Untagged";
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
