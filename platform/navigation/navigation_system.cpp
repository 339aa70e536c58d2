// Settings, agents coming and going, and building the mesh from the physics world.
#include "navigation/navigation_system.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "navigation/core/recast_build.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/nav_mesh_settings.h"
#include "physics/box_collider.h"
#include "physics/capsule_collider.h"
#include "physics/ground_collider.h"
#include "physics/physics_system.h"
#include "physics/rigidbody.h"
#include "physics/sphere_collider.h"
#include "physics/transform_pose.h"

namespace pounce {

NavigationSystem::NavigationSystem(std::filesystem::path cacheFolder)
    : tiles_(std::move(cacheFolder)) {}

// Components may outlive the system. Clearing system_ turns their later leave() calls into
// nothing, and slot_ at -1 makes isOnNavMesh() false.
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
    if (engine.system<NavigationSystem>()) return;
    const auto& dir = engine.options().cacheDir;
    // An empty folder has to stay empty, since that means memory only; appending to it would give
    // the relative path "navmesh" in the working directory.
    engine.addSystem(std::make_unique<NavigationSystem>(dir.empty() ? dir : dir / "navmesh"));
}

void NavigationSystem::add(NavMeshSettings& s) {
    if (s.system_) return;
    s.system_ = this;
    settings_.push_back(&s);
    // Only marks the build as due, so several settings waking with one scene cost a single build.
    dirty_ = true;
}

void NavigationSystem::remove(NavMeshSettings& s) {
    if (s.system_ != this) return;
    s.system_ = nullptr;
    // The mesh is built from the front settings alone, so this has to be asked before the erase.
    // With A and B registered in that order, removing B keeps the mesh, while removing A puts B in
    // front and makes a build due.
    const bool wasActive = !settings_.empty() && settings_.front() == &s;
    std::erase(settings_, &s);
    if (wasActive) dirty_ = true;
}

void NavigationSystem::add(NavMeshAgent& a) {
    if (a.system_) return;
    a.system_ = this;
    agents_.push_back(&a);
    // While a build is due, or when there is no crowd, the agent only joins the list; rebuild()
    // enters the whole list once it has a new crowd.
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

// Looks up through the parents, so a collider on a child of an agent's object counts as the
// agent's own.
bool onAgent(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->getComponent<NavMeshAgent>()) return true;
    return false;
}

// Places the collider's box in the world. The scale keeps its sign for the center, so mirroring an
// object also mirrors the offset; the half extents arrive already scaled. An unrotated object at
// (10, 0, 0) with scale 2 and center (0, 1, 0) gives a box centered at (10, 2, 0).
nav::SolidBox solidOf(const Collider& c, glm::vec3 halfExtents) {
    const Transform& t = c.transform();
    const glm::vec3 scale = lossyScale(t);
    nav::SolidBox box;
    box.rotation = t.rotation();
    box.center = t.position() + box.rotation * (c.center() * scale);
    box.halfExtents = halfExtents;
    return box;
}

}  // namespace

namespace {

void boundsOf(const NavMeshSettings& s, nav::BuildInput& in) {
    // All three sizes must be above zero, otherwise the bounds of the input stay as they were:
    // (20, 0, 20) counts as not set. A size of (20, 10, 20) around the origin gives (-10, -5, -10)
    // to (10, 5, 10).
    if (glm::all(glm::greaterThan(s.boundsSize, glm::vec3(0.0f)))) {
        in.boundsMin = s.boundsCenter - s.boundsSize * 0.5f;
        in.boundsMax = s.boundsCenter + s.boundsSize * 0.5f;
    }
}

// What a static collider adds to the mesh: the ground as a floor, anything else as a box.
void addSolid(const Collider& c, nav::BuildInput& in) {
    const glm::vec3 scale = glm::abs(lossyScale(c.transform()));
    if (auto* g = dynamic_cast<const GroundCollider*>(&c)) {
        const glm::vec3 at = c.transform().position();
        in.floors.push_back({glm::vec3(at.x, at.y + g->center().y * scale.y, at.z),
                             glm::vec2(g->size.x * scale.x, g->size.z * scale.z)});
    } else if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        in.boxes.push_back(solidOf(c, glm::abs(b->size()) * scale * 0.5f));
    } else if (auto* sp = dynamic_cast<const SphereCollider*>(&c)) {
        // The largest scale counts for every axis: radius 0.5 under scale (1, 2, 1) gives r = 1, a
        // cube with sides of 2.
        const float r = std::abs(sp->radius()) * std::max({scale.x, scale.y, scale.z});
        in.boxes.push_back(solidOf(c, glm::vec3(r)));
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        const float r = std::abs(cap->radius()) * std::max(scale.x, scale.z);
        // Half the height is never less than the radius, so a capsule of height 1 and radius 1 at
        // scale 1 gets h = 1, not 0.5.
        const float h = std::max(std::abs(cap->height()) * scale.y * 0.5f, r);
        in.boxes.push_back(solidOf(c, glm::vec3(r, h, r)));
    }
}

bool staticSolid(const Collider& c) {
    return !c.isTrigger() && !c.selfMoved();
}

// Objects as they will wake: depth first, inactive ones (and all beneath them) left out.
template <class F>
void forEachActive(GameObject& o, F&& f) {
    if (!o.activeSelf() || o.pendingRemoval()) return;
    f(o);
    for (const auto& child : o.children())
        forEachActive(*child, f);
}

// Does for objects not yet in the physics world what attachedRigidbody() does in forEachSolid(). A
// disabled body does not count.
bool underRigidbody(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        for (Rigidbody* rb : p->componentsOf<Rigidbody>())
            if (rb->enabled()) return true;
    return false;
}

}  // namespace

template <class F>
void NavigationSystem::forEachSolid(const NavMeshSettings& s, F&& f) const {
    PhysicsSystem* physics = PhysicsSystem::find();
    if (!physics) return;
    // The physics world can hold colliders of other scenes too, and only those in the scene of the
    // settings belong in the mesh.
    const Scene* scene = s.gameObject().scene();
    for (Collider* c : physics->colliders()) {
        const GameObject& o = c->gameObject();
        if (!staticSolid(*c) || c->attachedRigidbody() || o.scene() != scene || onAgent(o))
            continue;
        f(*c);
    }
}

nav::BuildInput NavigationSystem::gather(const NavMeshSettings& s) const {
    nav::BuildInput in;
    boundsOf(s, in);
    forEachSolid(s, [&](const Collider& c) { addSolid(c, in); });
    return in;
}

namespace {

void reportContentError(const GameObject& where, const std::string& what) {
    if (Engine* engine = Engine::currentOrNull()) {
        engine->scenes().reportError(where, what);
    } else {
        Debug::LogError(where.path() + ": " + what);
    }
}

}  // namespace

// Tries each solid alone against the same bounds and build settings; the first that fails by
// itself takes the blame, with its own reason in place of the one for the whole.
void NavigationSystem::reportOversized(const NavMeshSettings& s, const std::string& why) const {
    // Named after the one solid too wide on its own (the ground, most often), else the settings:
    // the geometry as a whole spreads too far.
    const nav::BuildSettings build = s.buildSettings();
    const Collider* culprit = nullptr;
    std::string reason = why;
    forEachSolid(s, [&](const Collider& c) {
        // forEachSolid() cannot be stopped early, so later solids pass through here and the first
        // culprit stands.
        if (culprit) return;
        nav::BuildInput one;
        boundsOf(s, one);
        addSolid(c, one);
        std::string alone;
        if (!nav::checkBuildSize(one, build, alone)) {
            culprit = &c;
            reason = alone;
        }
    });
    if (culprit) {
        reportContentError(culprit->gameObject(), "too large for the navigation mesh: " + reason);
    } else {
        reportContentError(s.gameObject(), "NavMeshSettings: the navigation mesh spans " + reason);
    }
}

// Has to choose the same solids as gather(). Tiles are kept by their exact input, so a filter
// changed in only one of the two makes the prepared tile useless and moves the build back to
// activation.
nav::BuildInput NavigationSystem::gatherBuilt(const NavMeshSettings& s,
                                              const std::vector<GameObject*>& roots) {
    nav::BuildInput in;
    boundsOf(s, in);
    for (GameObject* root : roots)
        forEachActive(*root, [&](GameObject& o) {
            for (Collider* c : o.componentsOf<Collider>())
                if (c->enabled() && staticSolid(*c) && !underRigidbody(o) && !onAgent(o))
                    addSolid(*c, in);
        });
    return in;
}

void NavigationSystem::sceneBuilt(const std::vector<GameObject*>& roots) {
    // The settings that will be the scene's: the first to wake.
    const NavMeshSettings* settings = nullptr;
    for (GameObject* root : roots)
        forEachActive(*root, [&](GameObject& o) {
            // The walk has no early end either; once settings are found, the remaining objects are
            // passed over.
            if (settings) return;
            for (NavMeshSettings* s : o.componentsOf<NavMeshSettings>())
                if (s->enabled()) {
                    settings = s;
                    break;
                }
        });
    if (!settings) return;
    nav::BuildInput input = gatherBuilt(*settings, roots);
    std::string tooLarge;
    // A grid too large is refused when the scene comes up; nothing is built for it here.
    if (nav::checkBuildSize(input, settings->buildSettings(), tooLarge))
        tiles_.prepare(input, settings->buildSettings());
}

// Replaces mesh and crowd from the front settings and puts the agents back. Each failure returns
// early, after the old mesh is gone, so agents are then left outside a crowd but stay in agents_
// for the next build.
bool NavigationSystem::rebuild() {
    // Cleared before the work, so a failed build is not tried again on each mesh() call, only once
    // something marks it due.
    dirty_ = false;
    struct Kept {
        NavMeshAgent* agent;
        bool hasPath;
        glm::vec3 destination;
    };
    std::vector<Kept> kept;
    // The path is noted before leave(), and the agents leave while the old crowd still exists. The
    // crowd, created on the mesh, is then dropped ahead of it.
    for (NavMeshAgent* a : agents_) {
        kept.push_back({a, a->hasPath_, a->destination_});
        leave(*a);
    }
    crowd_.reset();
    mesh_.reset();
    lastError_.clear();
    if (settings_.empty()) return false;

    const NavMeshSettings& s = *settings_.front();
    const nav::BuildSettings build = s.buildSettings();
    const nav::BuildInput input = gather(s);
    // sceneBuilt() makes the same check but skips an oversized grid silently; this is where it
    // gets reported.
    if (!nav::checkBuildSize(input, build, lastError_)) {
        reportOversized(s, lastError_);
        return false;
    }
    if (auto tile = tiles_.take(input, build, lastError_))
        mesh_ = nav::NavMesh::fromTile(*tile, build, &lastError_);
    // Covers both a tile that could not be had and one that fromTile() did not accept; either way
    // the reason is in lastError_.
    if (!mesh_) {
        // Running out of memory is reported as a content error on the settings; other reasons,
        // such as nothing to walk on, only give a warning.
        if (lastError_.starts_with(nav::kOutOfMemory)) {
            reportContentError(s.gameObject(), "NavMeshSettings: " + lastError_);
        } else {
            Debug::LogWarning("navigation mesh not built: " + lastError_);
        }
        return false;
    }
    crowd_ = nav::Crowd::create(*mesh_, s.maxAgents, lastError_);
    // The mesh stays in place here, so mesh() still returns it although no agent can enter.
    if (!crowd_) {
        reportContentError(s.gameObject(), "NavMeshSettings.maxAgents: " + lastError_);
        return false;
    }
    // Entering comes first because a destination is refused for an agent that is not on the mesh.
    // The path is asked for anew, since the old one belonged to the old mesh.
    for (const Kept& k : kept) {
        enter(*k.agent);
        if (k.hasPath) setDestination(*k.agent, k.destination);
    }
    return true;
}

}  // namespace pounce
