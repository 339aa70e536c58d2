#pragma once
// What the window shows of the world, read from the running scene without drawing anything: the
// camera the screen shows (the enabled one of the highest depth, the main camera between equals)
// and the colliders of active objects as boxes, spheres, capsules and
// the ground, each coloured from the nearest renderer's texture (a colour per name where there is
// none). Widgets that live under world objects (an enemy's health bar) come as labels at their
// world position. Whatever a scene holds shows up without the view knowing the game.
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace pounce {
class GameObject;
class Scene;
}  // namespace pounce

namespace pounce::view {

namespace models {
struct ModelRecipe;
struct ClipRecipe;
struct MapLook;
class Library;
}  // namespace models

enum class ShapeKind { Box, Sphere, Capsule, Ground, Marker };

struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 position{0.0f};  // centre; the ground: the middle of its top face
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.5f};  // box and marker; the ground: half its size along x and z
    float radius = 0.5f;          // sphere and capsule
    float height = 2.0f;          // capsule, caps included, along its y axis
    glm::vec4 color{1.0f};
    bool trigger = false;  // a trigger is drawn see-through
    const GameObject* object = nullptr;
};

// A widget under a world object, drawn over the world where its object is.
struct WorldLabel {
    enum class Kind { Bar, Text } kind = Kind::Bar;
    glm::vec3 position{0.0f};
    float fill = 1.0f;
    glm::vec4 color{1.0f};
    std::string text;
};

// An object dressed by one of our models, posed at its animation's time.
struct WorldModel {
    const models::ModelRecipe* model = nullptr;
    std::string skin;     // a skin of the model, or empty for its own colours
    std::string texture;  // the texture its renderer draws with (its fur wears it), or empty
    const models::ClipRecipe* clip = nullptr;
    float time = 0.0f;
    glm::mat4 placement{1.0f};  // model space to world
    glm::vec3 position{0.0f};   // of its object, for its shadow
    float flash = 0.0f;         // a red flash while it is hit, 0 to 1
    const GameObject* object = nullptr;
};

struct CameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, in degrees
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;

    glm::mat4 view() const;
    glm::mat4 projection(float aspect) const;
    // The pixel (origin at the top left) a world point lands on; nothing behind the camera.
    std::optional<glm::vec2> project(glm::vec3 world, glm::vec2 screen) const;
};

struct WorldFrame {
    std::optional<CameraPose> camera;
    std::vector<WorldShape> shapes;
    std::vector<WorldLabel> labels;
    std::vector<WorldModel> models;
    const models::MapLook* map = nullptr;  // the scene's ground and sky, when it has a look

    void clear() {
        camera.reset();
        shapes.clear();
        labels.clear();
        models.clear();
        map = nullptr;
    }
};

struct CollectOptions {
    // Objects a model dresses are drawn as that model instead of their colliders.
    const models::Library* library = nullptr;
    // Colliders of dressed objects too, see-through over their models.
    bool debugShapes = false;
};

// Fills `out` from the active objects of `scene`.
void collectWorld(const Scene& scene, WorldFrame& out, const CollectOptions& options = {});

// True when the object or one above it carries a collider or a renderer: its widgets belong to
// the world, not to the screen.
bool inWorld(const GameObject& object);

}  // namespace pounce::view
