#pragma once
// Agents that stand still, with nobody near enough to touch them within the frame, are left out
// of Detour's update: for the update they are marked as in no valid state, so it spends no
// neighbour search, steering, collision passes or move along the mesh on them, and they stay
// in its neighbour grid, where the others see them and go round them as before.
//
// For such an agent that update would change nothing: it wants no velocity and has none (so it
// does not move by itself, and separation is scaled to its wanted speed of zero), it is not
// sampling avoidance, it stood unmoved through the last update with the same corridor, and no
// other agent can come within touching distance before the update's collision passes end (a
// bound from every agent's speed and the largest push those passes can give). A frame with
// agents left out is the same, to the bit, as the frame with all of them in.
//
// Most of a horde stands like this, out of the hero's range: the neighbour searches and moves
// it saves are most of the crowd's frame. The room each standing agent has is measured in a
// grid of our own and kept between frames, less twice the farthest step anyone took since, so
// a quiet agent is looked at again only when that room could have run out.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

class dtCrowd;

namespace pounce::nav {

class StillAgents {
  public:
    explicit StillAgents(int maxAgents);

    // The agent in this slot changed (added, removed, sent somewhere, given a velocity or new
    // parameters): it must stand through a whole update again before it is left out.
    void forget(int slot);
    // Agents were placed anew (added, or given another radius): every gap is measured again.
    void moved();
    // Before the crowd's update: marks the agents it would leave as they are. `slots` are the
    // crowd's agents, lowest first (a crowd has room for many more than it holds, most frames).
    void setAside(dtCrowd& crowd, const std::vector<int>& slots, float dt);
    // After it: puts them back as walking agents, and notes who stood unmoved.
    void putBack(dtCrowd& crowd, float dt);

    // How many agents the last update left out.
    int leftOut() const { return static_cast<int>(aside_.size()); }
    // Off: every agent goes through every update (to compare the two).
    void setEnabled(bool on) { enabled_ = on; }

  private:
    struct Watched {
        int slot;
        glm::vec3 position;
        std::uint64_t poly;
    };
    // An active agent as the grid holds it.
    struct Placed {
        float x, z, radius;
        int slot;
        bool still;
    };
    // Sorts the active agents into the grid's buckets, cells `cell` wide.
    void fillGrid(float cell);
    // A lower bound of the room between this agent and any other (past touching), from the
    // grid; `radius` is the largest of any agent. The search stops at the first other agent
    // within `reach` and calls the room unknown: the agent is not left out, and is looked at
    // again at the next update, as it would be after any room that small.
    double gapAround(const Placed& a, float cell, float radius, float reach) const;

    bool enabled_ = true;
    std::vector<unsigned char> settled_;  // stood unmoved through the last update, per slot
    // Per slot, the gap to the nearest other agent when last measured, plus travelled_ then.
    std::vector<double> gapAt_;
    // How much closer any two agents may have come, summed over every update so far.
    double travelled_ = 0.0;
    std::vector<Placed> active_;    // this update's active agents, by slot
    std::vector<int> aside_;        // slots left out of this update
    std::vector<Watched> watched_;  // still slots that go through this update
    // The grid: the active agents sorted by bucket, and where each bucket starts.
    std::vector<std::uint32_t> bucketStart_;
    std::vector<Placed> bucketed_;
    std::vector<std::uint32_t> bucketOf_;  // each active agent's bucket
    std::vector<std::uint32_t> cursor_;    // where the next agent of each bucket goes
    std::uint32_t bucketMask_ = 0;
};

}  // namespace pounce::nav
