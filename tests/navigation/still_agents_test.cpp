// Leaving standing agents out of the crowd's update, and sparing walkers work that finds
// nothing, changes nothing: the same calls on two crowds, one that spares and one that does all
// the work for everyone, give the same agents, to the bit, frame after frame.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <DetourPathCorridor.h>
#include <gtest/gtest.h>

#include "navigation/core/crowd.h"
#include "navigation/core/nav_mesh.h"
#include "walled_floor.h"

namespace pounce::nav {
namespace {

bool sameBits(glm::vec3 a, glm::vec3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One step of a run: what is done to the crowd before the frame's update.
struct Step {
    int frame;
    enum Kind { Add, Remove, Target, Velocity } kind;
    int agent;  // index into the run's agents, in the order they are added
    glm::vec3 at;
    float speed = AgentParams{}.speed;
    float acceleration = AgentParams{}.acceleration;
};

// A block of 20 standing agents south of the wall, 3.2 to 3.5 m apart: near enough to be swayed
// by separation from walkers, or pushed by them, if standing were not kept still.
constexpr int kBlock = 20;
std::vector<Step> block() {
    std::vector<Step> steps;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            steps.push_back({0,
                             Step::Add,
                             static_cast<int>(steps.size()),
                             {-8.0f + 3.5f * static_cast<float>(i) + (j % 2) * 0.5f, 0,
                              3.0f + 3.2f * static_cast<float>(j)}});
    return steps;
}

// Walkers through the block, along it at a distance and round the wall; standers sent off and
// stopped again, a walker stopped dead among them, a newcomer dropped onto a stander, one taken
// away, one drifting by velocity and then stopped.
std::vector<Step> busyBlock() {
    std::vector<Step> steps = block();
    int next = kBlock;
    const glm::vec3 walkers[][2] = {{{-12, 0, 6.5f}, {10, 0, 6.5f}},
                                    {{10, 0, 9}, {-12, 0, 8}},
                                    {{-2, 0, 14}, {-2, 0, 2}},
                                    {{-10, 0, -6}, {-4, 0, 10}},
                                    {{6, 0, 13}, {-9, 0, 13}}};
    for (const auto& w : walkers) {
        steps.push_back({0, Step::Add, next, w[0]});
        steps.push_back({1, Step::Target, next++, w[1]});
    }
    steps.push_back({120, Step::Target, 6, {4, 0, 12}});
    steps.push_back({200, Step::Velocity, 6, glm::vec3(0.0f)});
    steps.push_back({150, Step::Velocity, kBlock, glm::vec3(0.0f)});
    steps.push_back({260, Step::Add, next++, {-4.5f, 0, 6.5f}});
    steps.push_back({300, Step::Remove, 11, {}});
    steps.push_back({320, Step::Velocity, 14, {0.8f, 0, 0.3f}});
    steps.push_back({380, Step::Velocity, 14, glm::vec3(0.0f)});
    steps.push_back({420, Step::Target, kBlock, {-9, 0, 4}});
    steps.push_back({430, Step::Target, 2, {9, 0, 5}});
    return steps;
}

// Once the block has stood a while with nothing moving: a newcomer dropped onto a stander.
std::vector<Step> droppedOntoQuietBlock() {
    std::vector<Step> steps = block();
    steps.push_back({100, Step::Add, kBlock, {-7.6f, 0, 3.2f}});
    return steps;
}

// Walkers from well away all sent to beside a stander, where they jostle each other; and
// fast ones that cannot turn in time, which run into the standers.
std::vector<Step> walkedIntoQuietBlock(float speed, float acceleration) {
    std::vector<Step> steps = block();
    for (int k = 0; k < 6; ++k) {
        const glm::vec3 from(-10.0f + 1.2f * static_cast<float>(k), 0, 14.5f);
        steps.push_back({100, Step::Add, kBlock + k, from, speed, acceleration});
        steps.push_back({101, Step::Target, kBlock + k, {-7.0f, 0, 9.4f - 3.0f * (k % 3)}});
    }
    return steps;
}

struct Scenario {
    const char* name;
    std::vector<Step> steps;
    int frames;
    double leftOutShare;  // of the block's agent-frames, at least
    long sparedAtLeast;   // walker-frames spared the shortcut search
};

TEST(StillAgents, LeavingThemOutGivesTheSameFrames) {
    auto mesh = NavMesh::build(walledFloor(), BuildSettings{});
    ASSERT_NE(mesh, nullptr);
    const Scenario scenarios[] = {
        {"walkers through a standing block", busyBlock(), 1200, 0.3, 1000},
        {"a newcomer dropped onto a quiet block", droppedOntoQuietBlock(), 300, 0.5, 0},
        {"walkers into a quiet block", walkedIntoQuietBlock(3.5f, 8.0f), 400, 0.5, 500},
        {"runners into a quiet block", walkedIntoQuietBlock(12.0f, 1.0f), 400, 0.3, 500},
    };
    for (const Scenario& sc : scenarios) {
        SCOPED_TRACE(sc.name);
        std::string why;
        auto leaving = Crowd::create(*mesh, 64, why);
        auto everyone = Crowd::create(*mesh, 64, why);
        ASSERT_NE(leaving, nullptr) << why;
        everyone->setSparingWork(false);
        Crowd* crowds[] = {leaving.get(), everyone.get()};
        std::vector<int> slots;
        long leftOut = 0;
        long spared = 0;
        for (int frame = 0; frame < sc.frames; ++frame) {
            for (const Step& s : sc.steps) {
                if (s.frame != frame) continue;
                if (s.kind == Step::Add) slots.resize(static_cast<std::size_t>(s.agent) + 1, -1);
                int& slot = slots.at(static_cast<std::size_t>(s.agent));
                for (Crowd* c : crowds) {
                    switch (s.kind) {
                        case Step::Add: {
                            AgentParams params;
                            params.speed = s.speed;
                            params.acceleration = s.acceleration;
                            slot = c->add(s.at, params);
                            ASSERT_GE(slot, 0) << "agent " << s.agent;
                            break;
                        }
                        case Step::Remove:
                            c->remove(slot);
                            break;
                        case Step::Target:
                            ASSERT_TRUE(c->setTarget(slot, s.at));
                            break;
                        case Step::Velocity:
                            c->setVelocity(slot, s.at);
                            break;
                    }
                }
                if (s.kind == Step::Remove) slot = -1;
            }
            for (Crowd* c : crowds)
                c->update(1.0f / 60.0f);
            leftOut += leaving->leftOut();
            spared += leaving->shortcutsSpared();
            ASSERT_EQ(everyone->leftOut(), 0);
            ASSERT_EQ(everyone->shortcutsSpared(), 0);
            for (std::size_t a = 0; a < slots.size(); ++a) {
                const int s = slots[a];
                if (s < 0) continue;
                ASSERT_TRUE(sameBits(leaving->position(s), everyone->position(s)))
                    << "agent " << a << " at frame " << frame;
                ASSERT_TRUE(sameBits(leaving->velocity(s), everyone->velocity(s)))
                    << "agent " << a << " at frame " << frame;
                ASSERT_EQ(leaving->remainingDistance(s), everyone->remainingDistance(s))
                    << "agent " << a << " at frame " << frame;
            }
        }
        // The comparison covered leaving out and sparing.
        EXPECT_GT(static_cast<double>(leftOut), sc.leftOutShare * kBlock * sc.frames);
        EXPECT_GE(spared, sc.sparedAtLeast);
    }
}

// What sparing walkers the shortcut search rests on: from anywhere in a polygon, toward any
// point, the search keeps a corridor of that one polygon as it is.
TEST(StillAgents, TheShortcutSearchKeepsACorridorOfOnePolygon) {
    auto mesh = NavMesh::build(walledFloor(), BuildSettings{});
    ASSERT_NE(mesh, nullptr);
    dtPathCorridor corridor;
    ASSERT_TRUE(corridor.init(256));
    int searched = 0;
    for (float x = -14.0f; x <= 14.0f; x += 2.3f) {
        for (float z = -14.0f; z <= 14.0f; z += 2.3f) {
            glm::vec3 at;
            unsigned poly = 0;
            if (!mesh->nearest({x, 0, z}, mesh->searchExtents(), at, &poly)) continue;
            for (int k = 0; k < 8; ++k) {
                const float angle = 0.785f * static_cast<float>(k);
                for (const float reach : {0.5f, 3.0f, 12.0f}) {
                    const glm::vec3 next =
                        at + reach * glm::vec3(std::cos(angle), 0.0f, std::sin(angle));
                    corridor.reset(poly, &at.x);
                    corridor.optimizePathVisibility(&next.x, 12.0f, &mesh->query(),
                                                    &mesh->filter());
                    ASSERT_EQ(corridor.getPathCount(), 1) << x << ", " << z << " toward " << k;
                    ASSERT_EQ(corridor.getFirstPoly(), poly);
                    ++searched;
                }
            }
        }
    }
    EXPECT_GT(searched, 1000);
}

}  // namespace
}  // namespace pounce::nav
