#include "view/world_scene.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "physics/collider.h"
#include "physics/ground_collider.h"
#include "physics/transform_pose.h"
#include "view/component_lookup.h"
#include "view/palette.h"

namespace pounce::view {

glm::mat4 CameraPose::view() const {
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    // The engine's axes are left-handed: x right, y up, z forward.
    return glm::lookAtLH(position, position + forward, up);
}

glm::mat4 CameraPose::projection(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

std::optional<glm::vec2> CameraPose::project(glm::vec3 world, glm::vec2 screen) const {
    const glm::vec4 clip = projection(screen.x / screen.y) * view() * glm::vec4(world, 1.0f);
    if (clip.w <= 1e-6f) return std::nullopt;
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return glm::vec2((ndc.x + 1.0f) * 0.5f * screen.x, (1.0f - ndc.y) * 0.5f * screen.y);
}

namespace {

const glm::vec4 kFloor{0.80f, 0.76f, 0.64f, 1.0f};

// The parts of an object the view cares about.
struct Parts {
    std::vector<const Collider*> colliders;
    const Renderer* renderer = nullptr;
    const Image* image = nullptr;
    const Text* text = nullptr;
    bool hasCollider = false;  // enabled or not: it still makes the object a world object
};

Parts partsOf(const GameObject& o) {
    Parts p;
    const auto& colliders = o.componentsOf<Collider>();
    p.hasCollider = !colliders.empty();
    for (const Collider* c : colliders)
        if (c->isActiveAndEnabled()) p.colliders.push_back(c);
    p.renderer = firstEnabled<Renderer>(o);
    p.image = firstEnabled<Image>(o);
    p.text = firstEnabled<Text>(o);
    return p;
}

// What the renderer draws with: its texture's colour tinted by its material, the material's
// colour without a texture, a colour for its object's name without either.
glm::vec4 rendererColor(const Renderer& r) {
    const Texture* texture = r.drawnTexture();
    const glm::vec4 tint = r.material ? r.material->color : glm::vec4(1.0f);
    if (texture) return textureColor(*texture) * tint;
    if (r.material) return tint;
    return colorForName(baseName(r.gameObject().name()));
}

// The colour of the first active renderer in the object's subtree, in scene order.
std::optional<glm::vec4> subtreeColor(const GameObject& o) {
    if (!o.activeInHierarchy()) return std::nullopt;
    if (const Renderer* r = firstEnabled<Renderer>(o)) return rendererColor(*r);
    for (const auto& child : o.children())
        if (auto color = subtreeColor(*child)) return color;
    return std::nullopt;
}

class Collector {
  public:
    explicit Collector(WorldFrame& out) : out_(out), main_(Camera::main()) {}

    void root(const GameObject& r) {
        rootColliders_ = 0;
        markers_.clear();
        visit(r, colorForName(baseName(r.name())), false);
        // A renderer with no collider anywhere in its tree still marks where its object is.
        if (rootColliders_ == 0)
            for (const auto& [object, color] : markers_)
                addMarker(*object, color);
    }

    // The camera the screen shows: the one that draws last, of the highest depth; between
    // equals the main camera, then the first in scene order.
    const Camera* shownCamera() const { return shown_; }

  private:
    void consider(const Camera& c) {
        if (!shown_ || c.depth > shown_->depth || (c.depth == shown_->depth && &c == main_))
            shown_ = &c;
    }

    void visit(const GameObject& o, glm::vec4 inherited, bool parentInWorld) {
        if (!o.activeInHierarchy() || o.pendingRemoval()) return;
        const Parts p = partsOf(o);
        const std::optional<glm::vec4> own = subtreeColor(o);
        const glm::vec4 color = own.value_or(inherited);
        const bool world = parentInWorld || p.hasCollider || p.renderer;
        if (!p.colliders.empty()) {
            const glm::vec3 scale = lossyScale(o.transform());
            const phys::Pose pose = worldPose(o.transform());
            for (const Collider* c : p.colliders)
                addCollider(*c, pose, scale, color, own.has_value());
        }
        if (p.renderer) markers_.emplace_back(&o, color);
        if (const Camera* c = firstEnabled<Camera>(o)) consider(*c);
        if (parentInWorld && (p.image || p.text)) addLabel(o, p);
        for (const auto& child : o.children())
            visit(*child, color, world);
    }

    // `coloured`: a renderer in the collider's own object or below gives `color`.
    void addCollider(const Collider& c, const phys::Pose& pose, glm::vec3 scale, glm::vec4 color,
                     bool coloured) {
        ++rootColliders_;
        const phys::Shape s = c.shape(scale);
        WorldShape w;
        w.object = &c.gameObject();
        w.color = color;
        w.trigger = s.trigger;
        // Upright shapes keep world up whatever their object's rotation.
        const glm::quat rot = c.upright() ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : pose.rotation;
        w.position = pose.position + rot * s.offset;
        w.rotation = rot * s.rotation;
        switch (s.kind) {
            case phys::ShapeKind::Box:
                w.kind = ShapeKind::Box;
                w.halfExtents = s.halfExtents;
                break;
            case phys::ShapeKind::Sphere:
                w.kind = ShapeKind::Sphere;
                w.radius = s.radius;
                break;
            case phys::ShapeKind::Capsule:
                w.kind = ShapeKind::Capsule;
                w.radius = s.radius;
                w.height = std::max(s.height, 2.0f * s.radius);
                break;
            case phys::ShapeKind::Plane: {
                w.kind = ShapeKind::Ground;
                w.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
                glm::vec3 size(100.0f);
                if (auto* g = dynamic_cast<const GroundCollider*>(&c)) size = g->size;
                w.halfExtents =
                    glm::vec3(size.x > 0 ? size.x : 100.0f, 0.0f, size.z > 0 ? size.z : 100.0f) *
                    0.5f;
                // A floor is sand unless a renderer colours it, so what stands on it stands out.
                if (!coloured) w.color = kFloor;
                break;
            }
        }
        out_.shapes.push_back(w);
    }

    void addMarker(const GameObject& o, glm::vec4 color) {
        WorldShape w;
        w.kind = ShapeKind::Marker;
        w.object = &o;
        w.color = color;
        const phys::Pose pose = worldPose(o.transform());
        w.position = pose.position;
        w.rotation = pose.rotation;
        w.halfExtents = glm::abs(lossyScale(o.transform())) * 0.5f;
        out_.shapes.push_back(w);
    }

    void addLabel(const GameObject& o, const Parts& p) {
        WorldLabel l;
        l.position = o.transform().position();
        if (p.image) {
            l.kind = WorldLabel::Kind::Bar;
            l.fill = p.image->fillAmount();
            l.color = p.image->color;
            if (l.color.a <= 0.01f) return;  // faded out
        } else {
            l.kind = WorldLabel::Kind::Text;
            l.text = p.text->text;
            if (l.text.empty()) return;
        }
        out_.labels.push_back(std::move(l));
    }

    WorldFrame& out_;
    const Camera* main_;
    const Camera* shown_ = nullptr;
    int rootColliders_ = 0;
    std::vector<std::pair<const GameObject*, glm::vec4>> markers_;
};

}  // namespace

bool inWorld(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (!o->componentsOf<Renderer>().empty() || !o->componentsOf<Collider>().empty())
            return true;
    return false;
}

void collectWorld(const Scene& scene, WorldFrame& out) {
    out.clear();
    Collector collect(out);
    for (const auto& r : scene.roots())
        collect.root(*r);
    if (const Camera* cam = collect.shownCamera()) {
        CameraPose pose;
        pose.position = cam->transform().position();
        pose.rotation = cam->transform().rotation();
        pose.fieldOfView = std::clamp(cam->fieldOfView, 1.0f, 179.0f);
        out.camera = pose;
    }
}

}  // namespace pounce::view
