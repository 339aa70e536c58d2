#pragma once
// Agents moving on a navigation mesh, steering around each other (Detour's crowd). Agents are
// known by slot; slots are handed out lowest first, so the same calls give the same slots.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "navigation/core/nav_mesh.h"
#include "navigation/core/still_agents.h"

class dtCrowd;

namespace pounce::nav {

struct AgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;
    float acceleration = 8.0f;
    bool operator==(const AgentParams&) const = default;
};

class Crowd {
  public:
    // Room for `maxAgents` (1 to kMaxCrowdAgents); null with the reason in `error` when the
    // count is out of range or Detour cannot set the crowd up (out of memory).
    static std::unique_ptr<Crowd> create(const NavMesh& mesh, int maxAgents, std::string& error);
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // The agent's slot, or -1 when the point is off the mesh or the crowd is full.
    int add(glm::vec3 position, const AgentParams& params);
    void remove(int slot);
    void setParams(int slot, const AgentParams& params);

    // Sets out for the point of the mesh nearest `target`; false when there is none.
    bool setTarget(int slot, glm::vec3 target);
    // Steers at a velocity instead of along a path. Zero: stand, steering by separation alone
    // (no avoidance sampling, no path optimisation) until given a target or a velocity again,
    // still in the neighbour grid so that others go round it.
    void setVelocity(int slot, glm::vec3 velocity);
    bool standing(int slot) const;
    void update(float dt);
    // Agents the last update left out, standing where nothing could reach them (still_agents.h).
    int leftOut() const { return still_.leftOut(); }
    // Walkers the last update spared the search for a shortcut: their way lies within the
    // polygon their target is in, where the search finds none and changes nothing.
    int shortcutsSpared() const { return static_cast<int>(spared_.size()); }
    // Off: every agent goes through every update with all of its work, the same frames at a
    // higher cost.
    void setSparingWork(bool on) {
        sparing_ = on;
        still_.setEnabled(on);
    }

    glm::vec3 position(int slot) const;
    glm::vec3 velocity(int slot) const;
    // The path is still being worked out.
    bool pending(int slot) const;
    // Along the agent's path to its target; negative while the path is not known.
    float remainingDistance(int slot) const;
    // A length the way along the agent's path cannot be shorter than (the straight line from the
    // agent to its target), at no search's cost; negative while the path is not known or is too
    // long for remainingDistance to follow to its end.
    float leastRemainingDistance(int slot) const;

  private:
    Crowd(const NavMesh& mesh, int maxAgents);
    void setStanding(int slot, bool standing);
    // Before the update: takes the shortcut search off the walkers that have none to find.
    void spareShortcuts();
    void restoreShortcuts();

    const NavMesh& mesh_;
    dtCrowd* crowd_ = nullptr;
    StillAgents still_;
    std::vector<int> slots_;   // the slots agents are in, lowest first
    std::vector<int> spared_;  // walkers spared the shortcut search in this update
    bool sparing_ = true;
};

}  // namespace pounce::nav
