// Settings, agents coming and going, and building the mesh from the physics world.
#include "navigation/navigation_system.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/nav_mesh_settings.h"
#include "physics/box_collider.h"
#include "physics/capsule_collider.h"
#include "physics/ground_collider.h"
#include "physics/physics_system.h"
#include "physics/sphere_collider.h"
#include "physics/transform_pose.h"

namespace pounce {

NavigationSystem::NavigationSystem() = default;

NavigationSystem::~NavigationSystem() {
    for (NavMeshSettings* s : settings_)
        s->system_ = nullptr;
    for (NavMeshAgent* a : agents_) {
        a->system_ = nullptr;
        a->slot_ = -1;
    }
}

NavigationSystem* NavigationSystem::find() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->system<NavigationSystem>() : nullptr;
}

void installNavigation(Engine& engine) {
    if (!engine.system<NavigationSystem>()) engine.addSystem(std::make_unique<NavigationSystem>());
}

void NavigationSystem::add(NavMeshSettings& s) {
    if (s.system_) return;
    s.system_ = this;
    settings_.push_back(&s);
    dirty_ = true;
}

void NavigationSystem::remove(NavMeshSettings& s) {
    if (s.system_ != this) return;
    s.system_ = nullptr;
    const bool wasActive = !settings_.empty() && settings_.front() == &s;
    std::erase(settings_, &s);
    if (wasActive) dirty_ = true;
}

void NavigationSystem::add(NavMeshAgent& a) {
    if (a.system_) return;
    a.system_ = this;
    agents_.push_back(&a);
    if (!dirty_ && crowd_) enter(a);
}

void NavigationSystem::remove(NavMeshAgent& a) {
    if (a.system_ != this) return;
    leave(a);
    a.system_ = nullptr;
    std::erase(agents_, &a);
}

void NavigationSystem::sceneActivated(Scene&) {
    if (dirty_) rebuild();
}

const nav::NavMesh* NavigationSystem::mesh() {
    if (dirty_) rebuild();
    return mesh_.get();
}

namespace {

bool onAgent(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->getComponent<NavMeshAgent>()) return true;
    return false;
}

nav::SolidBox solidOf(const Collider& c, glm::vec3 halfExtents) {
    const Transform& t = c.transform();
    const glm::vec3 scale = lossyScale(t);
    nav::SolidBox box;
    box.rotation = t.rotation();
    box.center = t.position() + box.rotation * (c.center * scale);
    box.halfExtents = halfExtents;
    return box;
}

}  // namespace

nav::BuildInput NavigationSystem::gather(const NavMeshSettings& s) const {
    nav::BuildInput in;
    if (glm::all(glm::greaterThan(s.boundsSize, glm::vec3(0.0f)))) {
        in.boundsMin = s.boundsCenter - s.boundsSize * 0.5f;
        in.boundsMax = s.boundsCenter + s.boundsSize * 0.5f;
    }
    PhysicsSystem* physics = PhysicsSystem::find();
    if (!physics) return in;
    const Scene* scene = s.gameObject().scene();
    for (Collider* c : physics->colliders()) {
        const GameObject& o = c->gameObject();
        if (c->isTrigger || c->selfMoved() || c->attachedRigidbody() || o.scene() != scene ||
            onAgent(o))
            continue;
        const glm::vec3 scale = glm::abs(lossyScale(c->transform()));
        if (auto* g = dynamic_cast<GroundCollider*>(c)) {
            const glm::vec3 at = c->transform().position();
            in.floors.push_back({glm::vec3(at.x, at.y + g->center.y * scale.y, at.z),
                                 glm::vec2(g->size.x * scale.x, g->size.z * scale.z)});
        } else if (auto* b = dynamic_cast<BoxCollider*>(c)) {
            in.boxes.push_back(solidOf(*c, glm::abs(b->size) * scale * 0.5f));
        } else if (auto* sp = dynamic_cast<SphereCollider*>(c)) {
            const float r = std::abs(sp->radius) * std::max({scale.x, scale.y, scale.z});
            in.boxes.push_back(solidOf(*c, glm::vec3(r)));
        } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
            const float r = std::abs(cap->radius) * std::max(scale.x, scale.z);
            const float h = std::max(std::abs(cap->height) * scale.y * 0.5f, r);
            in.boxes.push_back(solidOf(*c, glm::vec3(r, h, r)));
        }
    }
    return in;
}

bool NavigationSystem::rebuild() {
    dirty_ = false;
    struct Kept {
        NavMeshAgent* agent;
        bool hasPath;
        glm::vec3 destination;
    };
    std::vector<Kept> kept;
    for (NavMeshAgent* a : agents_) {
        kept.push_back({a, a->hasPath_, a->destination_});
        leave(*a);
    }
    crowd_.reset();
    mesh_.reset();
    lastError_.clear();
    if (settings_.empty()) return false;

    const NavMeshSettings& s = *settings_.front();
    mesh_ = nav::NavMesh::build(gather(s), s.buildSettings(), &lastError_);
    if (!mesh_) {
        Debug::LogWarning("navigation mesh not built: " + lastError_);
        return false;
    }
    crowd_ = std::make_unique<nav::Crowd>(*mesh_, std::max(s.maxAgents, 1));
    for (const Kept& k : kept) {
        enter(*k.agent);
        if (k.hasPath) setDestination(*k.agent, k.destination);
    }
    return true;
}

}  // namespace pounce
