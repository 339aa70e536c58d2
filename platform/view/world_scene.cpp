#include "view/world_scene.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "physics/box_collider.h"
#include "physics/collider.h"
#include "physics/ground_collider.h"
#include "physics/transform_pose.h"
#include "view/component_lookup.h"
#include "view/models/library.h"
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

// The texture name the first active renderer in the subtree draws with.
std::string subtreeTexture(const GameObject& o) {
    if (!o.activeInHierarchy()) return {};
    if (const Renderer* r = firstEnabled<Renderer>(o))
        if (const Texture* t = r->drawnTexture()) return t->name;
    for (const auto& child : o.children()) {
        std::string name = subtreeTexture(*child);
        if (!name.empty()) return name;
    }
    return {};
}

// How long a hit shows as a red flash, in seconds of its clip.
constexpr float kHitFlash = 0.25f;

class Collector {
  public:
    Collector(WorldFrame& out, const CollectOptions& options)
        : out_(out), options_(options), main_(Camera::main()) {}

    void root(const GameObject& r) {
        rootColliders_ = 0;
        markers_.clear();
        visit(r, colorForName(baseName(r.name())), false, false);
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

    // `dressedAbove`: a model drawn for an object above stands for this one's shapes too.
    void visit(const GameObject& o, glm::vec4 inherited, bool parentInWorld, bool dressedAbove) {
        if (!o.activeInHierarchy() || o.pendingRemoval()) return;
        const Parts p = partsOf(o);
        const std::optional<glm::vec4> own = subtreeColor(o);
        const glm::vec4 color = own.value_or(inherited);
        const bool world = parentInWorld || p.hasCollider || p.renderer;
        bool dressed = dressedAbove;
        // Names dress world objects and objects that are not widgets (a turret, the weapon on
        // its display): a button called "M4" stays a button.
        const bool dressable = world || !(p.image || p.text || firstEnabled<Button>(o) ||
                                          firstEnabled<Toggle>(o) || firstEnabled<Slider>(o));
        if (const models::ModelRecipe* model = dressable ? modelFor(o, p) : nullptr) {
            addModel(o, *model, dressedAbove);
            dressed = true;
        }
        if (!p.colliders.empty()) {
            const glm::vec3 scale = lossyScale(o.transform());
            const phys::Pose pose = worldPose(o.transform());
            for (const Collider* c : p.colliders) {
                if (dressed && !options_.debugShapes) {
                    ++rootColliders_;
                    continue;
                }
                addCollider(*c, pose, scale, color, own.has_value());
                if (dressed) out_.shapes.back().trigger = true;  // see-through over the model
            }
        }
        if (p.renderer && !dressed) markers_.emplace_back(&o, color);
        if (const Camera* c = firstEnabled<Camera>(o)) consider(*c);
        if (parentInWorld && (p.image || p.text)) addLabel(o, p);
        for (const auto& child : o.children())
            visit(*child, color, world, dressed);
    }

    // The model a renderer's mesh names, else the one that dresses objects of this name.
    const models::ModelRecipe* modelFor(const GameObject& o, const Parts& p) const {
        if (!options_.library) return nullptr;
        // A renderer of its own switched off hides the object (a rocket that has gone off).
        if (!p.renderer && !o.componentsOf<Renderer>().empty()) return nullptr;
        if (p.renderer && p.renderer->mesh)
            if (const auto* m = options_.library->forMesh(p.renderer->mesh->name)) return m;
        return options_.library->forObject(std::string(baseName(o.name())));
    }

    // `carried`: something dressed above holds it, where its `held` says.
    void addModel(const GameObject& o, const models::ModelRecipe& model, bool carried) {
        WorldModel w;
        w.model = &model;
        w.object = &o;
        const std::string texture = subtreeTexture(o);
        if (model.skins.count(texture)) w.skin = texture;
        w.texture = texture;
        // A state machine's state wins over a plain player's clip.
        const AnimationClip* shown = nullptr;
        for (const Animator* a : o.componentsOf<Animator>())
            if ((shown = a->shownClip())) {
                w.time = a->clipTime();
                break;
            }
        if (!shown)
            for (const Animation* a : o.componentsOf<Animation>())
                if ((shown = a->shownClip())) {
                    w.time = a->time();
                    break;
                }
        if (shown) {
            w.clip = model.clip(shown->name);
            if (shown->name.ends_with("_hit") && w.time < kHitFlash)
                w.flash = 1.0f - w.time / kHitFlash;
        }
        const phys::Pose pose = worldPose(o.transform());
        w.position = pose.position;
        const glm::mat4 base =
            glm::translate(glm::mat4(1.0f), pose.position) * glm::mat4_cast(pose.rotation);
        const glm::vec3 scale = lossyScale(o.transform());
        const BoxCollider* box = nullptr;
        if (model.fit != models::Fit::None)
            for (const Collider* c : o.componentsOf<Collider>())
                if ((box = dynamic_cast<const BoxCollider*>(c))) break;
        if (!box) {
            w.placement = glm::scale(carried ? glm::translate(base, model.held) : base, scale);
            out_.models.push_back(w);
            return;
        }
        // Fitted to the box: the model's rest extent stretched over it, standing on its floor.
        const phys::Shape s = box->shape(scale);
        const models::Bounds& b = options_.library->bounds(model);
        const glm::vec3 from = glm::max(b.size(), glm::vec3(1e-3f));
        const glm::vec3 restFloor((b.min.x + b.max.x) * 0.5f, b.min.y, (b.min.z + b.max.z) * 0.5f);
        const glm::mat4 boxSpace =
            base * glm::translate(glm::mat4(1.0f), s.offset) * glm::mat4_cast(s.rotation);
        const glm::vec3 size = s.halfExtents * 2.0f;
        if (model.fit == models::Fit::Box) {
            w.placement = glm::translate(boxSpace, glm::vec3(0, -s.halfExtents.y, 0)) *
                          glm::scale(glm::mat4(1.0f), size / from) *
                          glm::translate(glm::mat4(1.0f), -restFloor);
            out_.models.push_back(w);
            return;
        }
        // Tiled: copies side by side along the box's longer side, each fitted to its share. A
        // tile is built along its x: along a box's z it is turned a quarter.
        const int along = size.x >= size.z ? 0 : 2;
        const int count =
            std::max(1, static_cast<int>(std::lround(size[along] / model.tileLength)));
        glm::vec3 piece = size;
        piece[along] = size[along] / static_cast<float>(count);
        const glm::mat4 turn =
            along == 0 ? glm::mat4(1.0f)
                       : glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(0, 1, 0));
        const glm::vec3 tile = along == 0 ? piece : glm::vec3(piece.z, piece.y, piece.x);
        for (int i = 0; i < count; ++i) {
            glm::vec3 centre(0, -s.halfExtents.y, 0);
            centre[along] = -s.halfExtents[along] + piece[along] * (static_cast<float>(i) + 0.5f);
            w.placement = glm::translate(boxSpace, centre) * turn *
                          glm::scale(glm::mat4(1.0f), tile / from) *
                          glm::translate(glm::mat4(1.0f), -restFloor);
            out_.models.push_back(w);
        }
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
    const CollectOptions& options_;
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

void collectWorld(const Scene& scene, WorldFrame& out, const CollectOptions& options) {
    out.clear();
    if (options.library) out.map = options.library->map(scene.name());
    Collector collect(out, options);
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
