/*
 * Turns changes in the scene into short-lived particles. The observe method compares shot counts,
 * animation clips and newly active objects with what seen_ holds from the frame before, then calls
 * shot, sparks, coins or blast, which append to particles_. It runs step first, so what it adds
 * leaves the call unaged. The weather method appends snow to the same list around the camera.
 * Scatter in all of them is drawn from seed_, which random() advances.
 */
#include "view/effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "kits/shooter/weapon.h"
#include "physics/transform_pose.h"
#include "view/models/library.h"
#include "view/palette.h"

namespace pounce::view {

namespace {

// Where a held gun's muzzle is, in its object's space (the models hold it at the right paw).
const glm::vec3 kMuzzle(0.2f, 0.38f, 0.75f);
// Upper bound on a tracer's length in metres: a weapon with a range of 60 still draws 25, one with
// a range of 10 draws 10.
constexpr float kTracerReach = 25.0f;
// Applied in step, before new effects are added, so the list can be longer than this until the
// next step.
constexpr std::size_t kMostParticles = 4000;

// Depth first, a parent before its children. An inactive or pending-removal object ends the walk
// there, so its whole subtree is skipped too.
template <class F>
void eachActive(const GameObject& o, F&& f) {
    if (!o.activeInHierarchy() || o.pendingRemoval()) return;
    f(o);
    for (const auto& child : o.children())
        eachActive(*child, f);
}

}  // namespace

// The state must not be zero, since the shifts would keep it zero for good. The top 24 bits of the
// product are divided by 2^24, which a float holds exactly, so the result reaches 0 but stays
// below 1.
float Effects::random() {
    // xorshift64*: the view's own scatter, never the game's random source.
    seed_ ^= seed_ >> 12;
    seed_ ^= seed_ << 25;
    seed_ ^= seed_ >> 27;
    return static_cast<float>((seed_ * 2685821657736338717ull) >> 40) / 16777216.0f;
}

// Draws points in a cube and keeps those inside the unit ball, so directions are spread evenly
// instead of crowding towards the cube's corners. Points very near the centre are drawn again
// because dividing by a tiny length is inaccurate.
glm::vec3 Effects::randomDirection() {
    for (;;) {
        const glm::vec3 v(random() * 2 - 1, random() * 2 - 1, random() * 2 - 1);
        const float l = glm::length(v);
        if (l > 0.05f && l <= 1.0f) return v / l;
    }
}

// Drops the remembered shot counts and clips along with the particles; the frame count, the random
// state and the snow still due carry on.
void Effects::clear() {
    particles_.clear();
    seen_.clear();
}

void Effects::shot(glm::vec3 muzzle, glm::vec3 to) {
    Particle flash;
    flash.position = muzzle;
    flash.color = {1.0f, 0.85f, 0.35f, 1.0f};
    flash.size = 0.7f;
    flash.life = 0.07f;
    flash.glow = true;
    particles_.push_back(flash);
    // The streak has no velocity: it spans the whole line at once and goes when its tenth of a
    // second is over.
    Particle tracer;
    tracer.position = muzzle;
    tracer.to = to;
    tracer.streak = true;
    tracer.color = {1.0f, 0.95f, 0.6f, 0.9f};
    tracer.size = 0.1f;
    tracer.life = 0.1f;
    tracer.glow = true;
    particles_.push_back(tracer);
}

void Effects::sparks(glm::vec3 at, glm::vec4 color, int count) {
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = at;
        // Speeds run from 1.5 to 4 m/s in any direction, with 1 m/s upwards added.
        p.velocity = randomDirection() * (1.5f + 2.5f * random()) + glm::vec3(0, 1.0f, 0);
        p.color = color;
        p.size = 0.08f + 0.08f * random();
        p.gravity = 9.0f;
        p.life = 0.25f + 0.25f * random();
        // Bright yellowish colours are added to the background, others are laid over it: the
        // impact colour (1, 0.8, 0.35) glows, the hit red (0.85, 0.1, 0.08) does not.
        p.glow = color.r > 0.9f && color.g > 0.6f;
        particles_.push_back(p);
    }
    // One soft cloud in a darker shade of the same colour, growing from 0.3 m to about 0.72 m in
    // its 0.35 s.
    Particle puff;
    puff.position = at;
    puff.color = {color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, 0.6f};
    puff.size = 0.3f;
    puff.grow = 1.2f;
    puff.life = 0.35f;
    particles_.push_back(puff);
}

void Effects::coins(glm::vec3 at) {
    for (int i = 0; i < 14; ++i) {
        Particle p;
        p.position = at;
        const float a = random() * 6.2831853f;
        // Horizontal speed is the same for all coins, so they open as a ring; upward speeds of 4
        // to 6 m/s against a gravity of 12 lift them about 0.7 to 1.5 m.
        p.velocity = glm::vec3(std::cos(a) * 1.6f, 4.0f + 2.0f * random(), std::sin(a) * 1.6f);
        p.color = {1.0f, 0.8f, 0.15f, 1.0f};
        p.size = 0.16f;
        p.gravity = 12.0f;
        p.life = 0.9f;
        p.glow = true;
        particles_.push_back(p);
    }
}

void Effects::blast(glm::vec3 at) {
    Particle flash;
    flash.position = at + glm::vec3(0, 1.0f, 0);
    flash.color = {1.0f, 0.9f, 0.6f, 0.7f};
    flash.size = 3.0f;
    flash.grow = 5.0f;
    flash.life = 0.15f;
    flash.glow = true;
    particles_.push_back(flash);
    for (int i = 0; i < 26; ++i) {
        Particle fire;
        fire.position = at + glm::vec3(0, 0.8f, 0) + randomDirection() * 0.4f;
        fire.velocity = randomDirection() * (2.0f + 3.0f * random()) + glm::vec3(0, 1.5f, 0);
        fire.color = {1.0f, 0.35f + 0.3f * random(), 0.05f, 0.45f};
        fire.size = 0.8f + 0.6f * random();
        fire.grow = 1.5f;
        fire.life = 0.45f + 0.3f * random();
        fire.glow = true;
        particles_.push_back(fire);
    }
    // Smoke outlives the fire, 1.6 to 2.4 s against at most 0.75 s, and has no gravity, so it
    // keeps rising after the flames are gone.
    for (int i = 0; i < 18; ++i) {
        Particle smoke;
        smoke.position = at + glm::vec3(0, 1.0f, 0) + randomDirection() * 0.8f;
        smoke.velocity = randomDirection() * 0.8f + glm::vec3(0, 1.6f + random(), 0);
        const float g = 0.25f + 0.2f * random();
        smoke.color = {g, g, g, 0.7f};
        smoke.size = 1.0f + 0.5f * random();
        smoke.grow = 1.4f;
        smoke.life = 1.6f + 0.8f * random();
        particles_.push_back(smoke);
    }
    for (int i = 0; i < 16; ++i) {
        Particle debris;
        debris.position = at + glm::vec3(0, 0.5f, 0);
        debris.velocity = randomDirection() * 6.0f + glm::vec3(0, 5.0f, 0);
        debris.color = {0.22f, 0.18f, 0.15f, 1.0f};
        debris.size = 0.15f + 0.1f * random();
        debris.gravity = 14.0f;
        debris.life = 1.0f + 0.4f * random();
        particles_.push_back(debris);
    }
    // Grows from 1 m to 8 m across in half a second; the 0.05 m lift keeps it off the height of
    // the blast point itself.
    Particle ring;
    ring.position = at + glm::vec3(0, 0.05f, 0);
    ring.color = {1.0f, 0.7f, 0.3f, 0.8f};
    ring.size = 1.0f;
    ring.grow = 14.0f;
    ring.life = 0.5f;
    ring.flat = true;
    ring.glow = true;
    particles_.push_back(ring);
}

// Velocity is updated before position, so gravity already counts in the step where it is applied.
void Effects::step(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= p.gravity * dt;
        p.position += p.velocity * dt;
        p.size += p.grow * dt;
        // The floor is taken to be at height 0. Only particles with gravity land on it; each step
        // there cuts the speed to 30 percent, so debris and coins soon lie still, while smoke and
        // snow are not stopped.
        if (p.gravity > 0 && p.position.y < 0.02f) {
            p.position.y = 0.02f;
            p.velocity *= 0.3f;
        }
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    // New particles are appended and erase_if keeps their order, so the front holds the oldest,
    // and those go first.
    if (particles_.size() > kMostParticles)
        particles_.erase(
            particles_.begin(),
            particles_.begin() + static_cast<std::ptrdiff_t>(particles_.size() - kMostParticles));
}

void Effects::weather(const WorldFrame& world, float dt) {
    if (!world.map || !world.map->snowfall || !world.camera || dt <= 0) return;
    // Flakes over a patch of ground where the camera looks, falling slowly and drifting.
    const CameraPose& c = *world.camera;
    const glm::vec3 forward = c.rotation * glm::vec3(0, 0, 1);
    // Distance along the view line to height 0: a camera 10 m up with forward.y of -0.5 gives 20
    // m. Near level or upwards the line meets the ground very far off or not at all, so 20 is
    // used.
    const float down = forward.y < -0.05f ? c.position.y / -forward.y : 20.0f;
    const glm::vec3 centre = c.position + forward * std::min(down, 30.0f);
    constexpr float kFlakesPerSecond = 120.0f;
    // The fraction left over is carried to the next call, which keeps the rate the same at any
    // frame rate: a dt of 0.02 owes 2.4 flakes, so two start and 0.4 waits.
    for (snowDue_ += dt * kFlakesPerSecond; snowDue_ >= 1.0f; snowDue_ -= 1.0f) {
        Particle p;
        p.position =
            centre + glm::vec3(random() * 36 - 18, 6.0f + random() * 6, random() * 30 - 15);
        p.velocity = glm::vec3(0.4f + 0.3f * random(), -1.6f - 0.6f * random(), 0.1f);
        p.color = {1.0f, 1.0f, 1.0f, 0.85f};
        p.size = 0.07f + 0.05f * random();
        // Falling at 1.6 to 2.2 m/s for 6 s covers about 10 to 13 m, against a starting height of
        // 6 to 12 m above the centre.
        p.life = 6.0f;
        particles_.push_back(p);
    }
}

void Effects::observe(const Scene& scene, float dt) {
    step(dt);
    ++frame_;
    // Where the newest shot marks are this frame: a tracer ends at the one nearest its line.
    std::vector<glm::vec3> newMarks;
    struct Shot {
        glm::vec3 muzzle, forward;
        float range;
    };
    std::vector<Shot> shots;
    for (const auto& root : scene.roots())
        eachActive(*root, [&](const GameObject& o) {
            // The address serves as a key and is not followed later, so an entry may outlast its
            // object.
            Seen& s = seen_[&o];
            // Must be worked out before s.frame is overwritten below. An object that was hidden
            // for a frame counts as fresh when it returns.
            const bool fresh = s.frame != frame_ - 1;  // not seen active last frame
            s.frame = frame_;
            const std::string_view name = baseName(o.name());
            if (name == "ImpactMark" && fresh) {
                const glm::vec3 at = worldPose(o.transform()).position;
                newMarks.push_back(at);
                sparks(at, {1.0f, 0.8f, 0.35f, 1.0f}, 6);
            }
            if (name == "Explosion" && fresh) blast(worldPose(o.transform()).position);
            if (const Weapon* w = o.getComponent<Weapon>()) {
                const int fired = w->shotsFired();
                // A fresh weapon only has its count recorded, so drawing one that has already
                // fired 12 times makes no flash. Several shots within one frame give a single
                // tracer.
                if (!fresh && fired > s.shots && !w->melee) {
                    const phys::Pose pose = worldPose(o.transform());
                    shots.push_back({pose.position + pose.rotation * kMuzzle,
                                     pose.rotation * glm::vec3(0, 0, 1),
                                     std::min(w->range, kTracerReach)});
                }
                s.shots = fired;
            }
            for (const Animation* a : o.componentsOf<Animation>()) {
                const AnimationClip* clip = a->shownClip();
                // A clip that starts over keeps its pointer, so time running backwards shows it:
                // from 0.4 to 0.02 s means a second hit while the first was still playing.
                const bool restarted = clip && (clip != s.clip || a->time() < s.time);
                if (restarted && !fresh) {
                    const glm::vec3 at = worldPose(o.transform()).position;
                    if (clip->name.ends_with("_hit"))
                        sparks(at + glm::vec3(0, 1.2f, 0), {0.85f, 0.1f, 0.08f, 1.0f}, 10);
                    else if (clip->name.ends_with("_death"))
                        coins(at + glm::vec3(0, 1.0f, 0));
                }
                // Recorded for fresh objects too, as the base for the next frame. The break below
                // means that just the first Animation of an object is followed.
                s.clip = clip;
                s.time = a->time();
                break;
            }
        });
    // Done after the walk, because a mark may come later in the scene than the weapon that made
    // it.
    for (const Shot& shot : shots) {
        glm::vec3 to = shot.muzzle + shot.forward * shot.range;
        float best = shot.range;
        for (const glm::vec3& m : newMarks) {
            // Distance of the mark along the line of fire. From the origin facing +z, a mark at
            // (0.5, 0, 8) gives 8 and lies 0.5 m off the line, so it is taken if no nearer one is.
            const float along = glm::dot(m - shot.muzzle, shot.forward);
            if (along > 0 && along < best &&
                glm::length(m - (shot.muzzle + shot.forward * along)) < 2.0f) {
                best = along;
                to = m;
            }
        }
        // The loop variable hides the method of the same name, hence this->.
        this->shot(shot.muzzle, to);
    }
    // Forget objects gone for a while.
    if (frame_ % 120 == 0)
        std::erase_if(seen_, [this](const auto& e) { return e.second.frame < frame_ - 60; });
}

}  // namespace pounce::view
