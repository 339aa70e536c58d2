// Moving agents: joining the crowd, steering to a stop, and carrying their objects along.
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/game_object.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/navigation_system.h"
#include "physics/rigidbody.h"

namespace pounce {

namespace {

// Close enough to count as there.
constexpr float kArrival = 0.01f;
// Past this much more than the braking stretch, an agent is surely not near its goal: far more
// than the rounding of a way's length or than where its ends sit on the mesh.
constexpr float kSurelyFar = 0.5f;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

glm::vec3 offsetOf(const NavMeshAgent& a) {
    return kUp * a.baseOffset;
}

float yawOf(glm::quat q) {
    const glm::vec3 f = q * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

void NavigationSystem::enter(NavMeshAgent& a) {
    if (!crowd_ || a.slot_ >= 0) return;
    Transform& t = a.transform();
    a.applied_ = a.params();
    a.slot_ = crowd_->add(t.position() - offsetOf(a), a.applied_);
    a.version_ = t.version();
    if (a.slot_ < 0) return;
    if (a.updatePosition) {
        t.setPosition(crowd_->position(a.slot_) + offsetOf(a));
        a.version_ = t.version();
    }
    a.stopped_ = false;
}

void NavigationSystem::leave(NavMeshAgent& a) {
    if (crowd_ && a.slot_ >= 0) crowd_->remove(a.slot_);
    a.slot_ = -1;
    a.hasPath_ = false;
    a.braking_ = false;
    a.arrived_ = false;
    a.velocity_ = glm::vec3(0.0f);
}

bool NavigationSystem::setDestination(NavMeshAgent& a, glm::vec3 target) {
    if (dirty_) rebuild();
    if (!crowd_) return false;
    if (a.slot_ < 0) enter(a);
    if (a.slot_ < 0) return false;
    glm::vec3 on;
    if (!mesh_->nearest(target, mesh_->searchExtents() * 2.0f, on)) return false;
    a.destination_ = on;
    a.hasPath_ = true;
    a.braking_ = false;
    a.arrived_ = false;
    a.stopped_ = a.isStopped;
    if (a.isStopped) {
        crowd_->setVelocity(a.slot_, glm::vec3(0.0f));
    } else {
        crowd_->setTarget(a.slot_, on);
    }
    return true;
}

bool NavigationSystem::warp(NavMeshAgent& a, glm::vec3 position) {
    if (dirty_) rebuild();
    if (!crowd_) return false;
    leave(a);
    a.transform().setPosition(position + offsetOf(a));
    enter(a);
    return a.slot_ >= 0;
}

void NavigationSystem::resetPath(NavMeshAgent& a) {
    a.hasPath_ = false;
    a.braking_ = false;
    a.arrived_ = false;
    if (crowd_ && a.slot_ >= 0) crowd_->setVelocity(a.slot_, glm::vec3(0.0f));
}

bool NavigationSystem::pathPending(const NavMeshAgent& a) const {
    return crowd_ && a.slot_ >= 0 && a.hasPath_ && !a.braking_ && !a.arrived_ &&
           crowd_->pending(a.slot_);
}

float NavigationSystem::remainingDistance(const NavMeshAgent& a) const {
    if (!a.hasPath_) return 0.0f;
    if (!crowd_ || a.slot_ < 0) return NavMeshAgent::Infinity;
    const glm::vec3 at = crowd_->position(a.slot_);
    if (a.arrived_ || a.braking_) return glm::length(a.destination_ - at);
    if (const float d = crowd_->remainingDistance(a.slot_); d >= 0.0f) return d;
    // The crowd is still planning (or the agent stands still): work the way out here.
    std::vector<glm::vec3> corners;
    bool complete = false;
    if (!mesh_->findPath(at, a.destination_, corners, &complete)) return NavMeshAgent::Infinity;
    return nav::NavMesh::length(corners);
}

void NavigationSystem::arrive(NavMeshAgent& a) {
    a.arrived_ = true;
    a.braking_ = false;
    crowd_->setVelocity(a.slot_, glm::vec3(0.0f));
}

// Before the crowd moves: follow code that moved the object, apply changed fields, and take
// over from the crowd for the last straight so the agent stops where it should.
void NavigationSystem::steer(NavMeshAgent& a, float dt) {
    Transform& t = a.transform();
    // A dynamic body writes its pose back every step; only other moves come from code. Most
    // frames nothing moved the object, and there is no body to look for.
    const auto carried = [&] {
        const Rigidbody* rb = a.getComponent<Rigidbody>();
        return rb && !rb->isKinematic();
    };
    // Turning the object from code leaves the agent where it is and keeps its speed.
    if (t.version() != a.version_ && !carried() &&
        glm::length(t.position() - offsetOf(a) - crowd_->position(a.slot_)) <= kArrival * 0.1f)
        a.version_ = t.version();
    if (t.version() != a.version_ && !carried()) {
        const bool hadPath = a.hasPath_;
        const glm::vec3 dest = a.destination_;
        leave(a);
        enter(a);
        if (a.slot_ < 0) return;
        if (hadPath) setDestination(a, dest);
    }
    if (a.params() != a.applied_) {
        a.applied_ = a.params();
        crowd_->setParams(a.slot_, a.applied_);
    }
    if (a.isStopped != a.stopped_) {
        a.stopped_ = a.isStopped;
        if (a.isStopped) {
            crowd_->setVelocity(a.slot_, glm::vec3(0.0f));
        } else if (a.hasPath_ && !a.arrived_) {
            a.braking_ = false;
            crowd_->setTarget(a.slot_, a.destination_);
        }
    }
    if (!a.hasPath_ || a.arrived_ || a.isStopped) return;

    const glm::vec3 at = crowd_->position(a.slot_);
    const glm::vec3 toGoal = a.destination_ - at;
    const float straight = glm::length(toGoal);
    const float stop = std::max(a.stoppingDistance, kArrival);
    if (!a.braking_) {
        // The crowd slows to a crawl near the goal; a straight last stretch is ours.
        const float brakeRange = a.speed * a.speed / (2.0f * std::max(a.acceleration, 0.01f));
        const float takeOver = std::max(brakeRange, 2.0f * a.radius) + 0.1f;
        // Far from the end of the way (most of a horde, most of the time) there is nothing to
        // decide, and no need to follow the way to know it.
        if (crowd_->leastRemainingDistance(a.slot_) > stop + takeOver + kSurelyFar) return;
        const float d = crowd_->remainingDistance(a.slot_);
        if (d < 0.0f) return;  // path still being planned
        if (d <= stop) {
            arrive(a);
            return;
        }
        if (straight > d - 1e-3f && d - stop <= takeOver) a.braking_ = true;
    }
    if (!a.braking_) return;
    const float left = straight - stop;
    const float frameStep = glm::length(crowd_->velocity(a.slot_)) * dt;
    if (left <= std::max(kArrival, frameStep)) {
        arrive(a);
        return;
    }
    const float v =
        a.autoBraking ? std::min(a.speed, std::sqrt(2.0f * a.acceleration * left)) : a.speed;
    crowd_->setVelocity(a.slot_, toGoal / straight * v);
}

// After the crowd moved: carry the object along and turn it toward where it is going.
void NavigationSystem::follow(NavMeshAgent& a, float dt) {
    Transform& t = a.transform();
    a.velocity_ = crowd_->velocity(a.slot_);
    // An agent that did not move leaves its transform alone: a move, even to where it stands,
    // puts its colliders through the physics broadphase again and wakes what is near them.
    if (a.updatePosition) {
        const glm::vec3 next = crowd_->position(a.slot_) + offsetOf(a);
        if (next != t.position()) t.setPosition(next);
    }
    const glm::vec2 flat(a.velocity_.x, a.velocity_.z);
    if (a.updateRotation && glm::length(flat) > 0.05f) {
        const float current = yawOf(t.rotation());
        const float wanted = glm::degrees(std::atan2(flat.x, flat.y));
        const float delta = std::remainder(wanted - current, 360.0f);
        const float turn = std::clamp(delta, -a.angularSpeed * dt, a.angularSpeed * dt);
        t.setRotation(glm::angleAxis(glm::radians(current + turn), kUp));
    }
    if (auto* rb = a.getComponent<Rigidbody>(); rb && !rb->isKinematic())
        rb->setVelocity(a.velocity_);
    a.version_ = t.version();
}

void NavigationSystem::frameUpdate(double dt) {
    if (dirty_) rebuild();
    if (!crowd_) return;
    for (NavMeshAgent* a : agents_) {
        if (a->slot_ < 0) {
            enter(*a);
        } else {
            steer(*a, static_cast<float>(dt));
        }
    }
    if (dt <= 0.0) return;
    crowd_->update(static_cast<float>(dt));
    for (NavMeshAgent* a : agents_)
        if (a->slot_ >= 0) follow(*a, static_cast<float>(dt));
}

}  // namespace pounce
