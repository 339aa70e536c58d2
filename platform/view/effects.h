#pragma once
// What the game's events look like, in the view only: a muzzle flash and a tracer for every shot
// a weapon fires, sparks where a shot lands, a puff of red on an enemy that is hit, coins
// bursting from one that dies, a blast (flash, fireball, smoke, debris and a ring on the
// ground) where an explosion appears. The game never sees any of it, so a window run and a
// headless run stay the same; the sparks' scatter comes from a random source of the view's own.
#include <cstdint>
#include <map>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "view/world_scene.h"

namespace pounce {
class Scene;
}

namespace pounce::view {

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};
    float size = 0.1f;     // metres across
    float grow = 0.0f;     // metres a second
    float gravity = 0.0f;  // metres a second squared, down
    float age = 0.0f, life = 1.0f;
    bool glow = false;   // added to what is behind (fire, sparks), or laid over it (smoke)
    bool flat = false;   // lies on the ground (a ring), instead of facing the camera
    glm::vec3 to{0.0f};  // a tracer's far end; a streak from position to it
    bool streak = false;
};

class Effects {
  public:
    // Looks at the scene after a game frame of `dt` seconds and starts what its events show;
    // moves and ages what is already there.
    void observe(const Scene& scene, float dt);
    // The map's weather around where the camera looks: light snowfall where the map has it.
    void weather(const WorldFrame& world, float dt);
    const std::vector<Particle>& particles() const { return particles_; }
    void clear();

    // For tests and tools: the effects themselves.
    void blast(glm::vec3 at);
    void shot(glm::vec3 muzzle, glm::vec3 to);
    void sparks(glm::vec3 at, glm::vec4 color, int count);
    void coins(glm::vec3 at);

  private:
    float random();  // 0 to 1
    glm::vec3 randomDirection();
    void step(float dt);

    std::vector<Particle> particles_;
    std::uint64_t seed_ = 0x9e3779b97f4a7c15ull;
    // What each object showed when last seen, to tell what is new.
    struct Seen {
        int shots = 0;
        const void* clip = nullptr;
        float time = 0.0f;
        bool active = false;
        int frame = 0;
    };
    std::map<const void*, Seen> seen_;
    float snowDue_ = 0.0f;
    int frame_ = 0;
};

}  // namespace pounce::view
