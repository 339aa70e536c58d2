#include "fighter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/lifetime.h"
#include "engine/random.h"
#include "game/level/level_controller.h"
#include "game/level/level_spawner.h"
#include "game/level/player_health.h"
#include "kits/enemy_ai/enemy_ai.h"
#include "kits/enemy_ai/enemy_ai_system.h"
#include "kits/shooter/self_or_parents.h"
#include "kits/shooter/shot_ray.h"
#include "kits/shooter/weapon.h"
#include "kits/shooter/weapon_holder.h"
#include "kits/virtual_input/virtual_input.h"
#include "navigation/core/nav_mesh.h"
#include "navigation/navigation_system.h"
#include "physics/collider.h"
#include "physics/physics.h"

namespace pounce::app {

namespace {

constexpr float kPi = 3.14159265358979f;
// The hero's attack objects reach about two units ahead; closer than that it stops walking.
constexpr float kStrikeDistance = 2.1f;
constexpr float kStopDistance = 1.4f;
constexpr float kStrikeAngle = 60.0f;  // degrees off the hero's facing
constexpr float kWalkAngle = 45.0f;
constexpr float kTurnGain = 1.0f / 4.0f;  // "Horizontal" per degree still to turn
// Path corners nearer than this count as reached: the hero heads for the next one.
constexpr float kCornerReached = 0.5f;
const char* const kFireButton = "Fire1";
const char* const kReloadButton = "Reload";
const char* const kSwitchButton = "Next Weapon";
constexpr int kClawMouseButton = 1;
// How long a dodging player steps back from a blow.
constexpr double kDodgeSeconds = 0.4;

glm::vec3 flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}
float yawOf(glm::vec3 v) {
    return std::atan2(v.x, v.z) * 180.0f / kPi;
}
float wrapDegrees(float d) {
    while (d > 180.0f)
        d -= 360.0f;
    while (d < -180.0f)
        d += 360.0f;
    return d;
}

bool targetMet() {
    return game::InGamelevleGreen::totalEnemies > 0 &&
           game::Level1::death_counter >= game::InGamelevleGreen::totalEnemies;
}

struct Aim {
    EnemyAI* enemy = nullptr;
    float distance = 0.0f;
    float off = 0.0f;  // degrees to turn to face it
};

// Whom to go for: an enemy already in front within reach, else the nearest live hostile one.
// The turn toward an enemy is worked out only where it counts: within reach, and for the
// nearest once it is known.
Aim chooseTarget(Engine& engine, const Transform& hero) {
    Aim nearest, inFront;
    auto* roster = engine.system<EnemyAiSystem>();
    if (!roster) return nearest;
    const glm::vec3 at = hero.position();
    const float facing = yawOf(flat(hero.forward()));
    glm::vec3 toNearest{0.0f};
    for (EnemyAI* e : roster->enemies()) {
        if (e->isDead() || !isHostile(e->behavior)) continue;
        const glm::vec3 to = flat(e->transform().position() - at);
        const Aim aim{e, glm::length(to), 0.0f};
        if (!nearest.enemy || aim.distance < nearest.distance) nearest = aim, toNearest = to;
        if (aim.distance >= kStrikeDistance) continue;
        const float off = wrapDegrees(yawOf(to) - facing);
        if (std::abs(off) < kStrikeAngle &&
            (!inFront.enemy || std::abs(off) < std::abs(inFront.off)))
            inFront = {e, aim.distance, off};
    }
    if (inFront.enemy) return inFront;
    if (nearest.enemy) nearest.off = wrapDegrees(yawOf(toNearest) - facing);
    return nearest;
}

// What the fighter does in one frame, all of it through the virtual input layer and the
// mouse buttons, as a player's fingers would.
struct Move {
    float turn = 0.0f;
    float walk = 0.0f;
    bool claw = false;    // the hero's own attack (mouse button 1)
    bool fire = false;    // the held gun's trigger
    bool reload = false;  // a press goes down when this turns true
    bool next = false;    // the next carried weapon
};

class Hands {
  public:
    Hands(Engine& engine, VirtualInputSystem& input) : engine_(engine), input_(input) {}
    ~Hands() { set(Move{}); }
    void set(const Move& m) {
        input_.setAxis("Horizontal", m.turn);
        input_.setAxis("Vertical", m.walk);
        engine_.input().setMouseButton(kClawMouseButton, m.claw);
        input_.setButton(kFireButton, m.fire);
        input_.setButton(kReloadButton, m.reload);
        input_.setButton(kSwitchButton, m.next);
    }

  private:
    Engine& engine_;
    VirtualInputSystem& input_;
};

// Where to head for on the way to `goal`: round the obstacles along the navigation mesh when
// the scene has one, else straight at it.
glm::vec3 nextStop(glm::vec3 from, glm::vec3 goal) {
    auto* navigation = NavigationSystem::find();
    const nav::NavMesh* mesh = navigation ? navigation->mesh() : nullptr;
    std::vector<glm::vec3> corners;
    if (!mesh || !mesh->findPath(from, goal, corners)) return goal;
    for (const glm::vec3& c : corners)
        if (glm::length(flat(c - from)) > kCornerReached) return c;
    return goal;
}

// A weapon that can shoot now or after a reload: a gun with rounds left.
bool loaded(const Weapon* w) {
    return w && !w->melee && w->carried && w->hasAmmo();
}

// Damage a gun deals in a second of steady fire.
float firepower(const Weapon& w) {
    return w.damage * static_cast<float>(std::max(1, w.pellets)) / std::max(w.fireInterval, 0.01f);
}

// A rocket's blast reaches the hero too: the launcher is for when nothing else shoots.
bool launcher(const Weapon& w) {
    return w.gameObject().getComponent<ShotLauncher>() != nullptr;
}

// How much a gun is worth at this distance: none out of its range or with nothing to shoot
// now; a gun that must reload first counts for little.
float worth(const Weapon* w, float distance) {
    if (!loaded(w) || w->range < distance) return 0.0f;
    float v = launcher(*w) ? 1.0f : firepower(*w);
    if (w->magazine <= 0) v *= 0.1f;
    return v;
}

// The place of the best carried gun for this distance, or -1 when the one in hand is as good:
// a player switches for a clearly better gun, not for every small difference.
int betterGun(const WeaponHolder& holder, float distance) {
    constexpr float kClearlyBetter = 1.25f;
    const float held = worth(holder.current(), distance);
    int best = -1;
    float bestWorth = held * kClearlyBetter;
    const auto& weapons = holder.weapons();
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        const float v = worth(weapons[i].get(), distance);
        if (v > bestWorth) best = static_cast<int>(i), bestWorth = v;
    }
    return best;
}

// Another carried gun with rounds, when the one in hand has none.
bool otherGunLoaded(const WeaponHolder& holder) {
    for (const Weapon* w : holder.weapons())
        if (w != holder.current() && loaded(w)) return true;
    return false;
}

// The live enemy that a ray from the gun's aim meets first, or null. Most rays need no full
// cast: when every collider that may come first names the same enemy (or none), that is the
// answer castShot would give.
EnemyAI* enemyAlong(const ShotRay& aim, const Weapon& gun, glm::vec3 direction) {
    ShotRay ray = aim;
    ray.direction = direction;
    ray.range = gun.range;
    ray.layerMask = gun.hitMask;
    const auto enemyOf = [](const ShotTarget& t) -> EnemyAI* {
        if (!t.receiver || !t.collider) return nullptr;
        EnemyAI* e = inSelfOrParents<EnemyAI>(t.collider->gameObject());
        return e && !e->isDead() ? e : nullptr;
    };
    static std::vector<ShotTarget> mayBeFirst;
    bool maybeNothing = false;
    if (shotCandidates(ray, mayBeFirst, maybeNothing)) {
        EnemyAI* const named =
            maybeNothing || mayBeFirst.empty() ? nullptr : enemyOf(mayBeFirst[0]);
        if (std::all_of(mayBeFirst.begin(), mayBeFirst.end(),
                        [&](const ShotTarget& t) { return enemyOf(t) == named; }))
            return named;
    }
    ShotHit hit;
    if (!castShot(ray, hit)) return nullptr;
    return enemyOf({hit.hit.collider, hit.receiver});
}

// With a gun in hand: take the best carried gun for the distance, reload an empty magazine, switch
// away from a spent gun, and otherwise, with a clear line to the enemy, face it from a distance and
// pull the trigger while the aim is on it. False when there is no gun to fight with (the claws take
// over) or when something stands in the line (the hero walks round as it would with its claws).
// With a gun the hero keeps its distance: it walks on only while the enemy is farther than the
// style's distance, or while something stands between them. A fighter not `ready` to fire
// does not look down its aim.
bool gunMove(WeaponHolder* holder, const Aim& aim, Move& m, const FighterStyle& style, bool ready) {
    if (!holder) return false;
    // The best gun for the distance in hand first, as a player taps its slot.
    if (const int better = betterGun(*holder, aim.distance); better >= 0)
        holder->SelectWeapon(better);
    const Weapon* gun = holder->current();
    if (!loaded(gun)) {
        m.next = otherGunLoaded(*holder);
        return m.next;
    }
    if (gun->magazine <= 0) {
        m.reload = !gun->isReloading();
        m.turn = std::clamp(aim.off * kTurnGain, -1.0f, 1.0f);
        return true;
    }
    const Transform& enemy = aim.enemy->transform();
    const ShotRay along = holder->aim();
    const glm::vec3 from = along.origin;
    const glm::vec3 toEnemy = enemy.position() + glm::vec3(0.0f, from.y - enemy.position().y, 0.0f);
    if (aim.distance > gun->range) {
        // Nothing to shoot at yet: a careful player fills a half-spent magazine now.
        m.reload = style.earlyReload && gun->magazine * 2 < gun->magazineSize && gun->reserve > 0 &&
                   !gun->isReloading();
        return false;
    }
    // Both rays look at the world as it stands now: it is brought up to date once, for both.
    const Physics::QueryBatch batch;
    if (enemyAlong(along, *gun, toEnemy - from) != aim.enemy) return false;
    m.turn = std::clamp(aim.off * kTurnGain, -1.0f, 1.0f);
    m.fire = ready && enemyAlong(along, *gun, along.direction) != nullptr;
    m.walk = std::abs(aim.off) < kWalkAngle && aim.distance > style.gunDistance ? 1.0f : 0.0f;
    return true;
}

// What a player's reflexes carry from frame to frame: the target it has seen, since when, how
// far off its aim is, and a step back from a blow.
struct Reflexes {
    // Held as a handle: a new enemy may take the memory of one gone, and must not pass for it.
    Handle<EnemyAI> target;
    double seenAt = 0.0;
    float aimOffset = 0.0f;
    double dodgeUntil = -1.0;
    int health = -1;
    double lapseUntil = -1.0;
    double lapseLookedAt = -1.0;  // the second of the fight whose lapse was last drawn
};

Move steer(Engine& engine, GameObject& hero, WeaponHolder* holder, const FighterStyle& style,
           Reflexes& r) {
    Move m;
    Aim aim = chooseTarget(engine, hero.transform());
    const double now = engine.time().time;
    if (auto* health = hero.getComponent<game::PlayerHealth>()) {
        if (r.health >= 0 && health->CurrentHealth < r.health && style.dodge > 0.0f &&
            Random::value() < style.dodge)
            r.dodgeUntil = now + kDodgeSeconds;
        r.health = health->CurrentHealth;
    }
    if (!aim.enemy) return m;
    if (style.lapseChance > 0.0f && now >= r.lapseLookedAt + 1.0) {
        // Once a second of the fight: does the player's attention slip?
        r.lapseLookedAt = now;
        if (Random::value() < style.lapseChance) r.lapseUntil = now + style.lapseSeconds;
    }
    if (now < r.lapseUntil) return m;
    if (aim.enemy != r.target.get()) {
        r.target = Handle<EnemyAI>(aim.enemy);
        r.seenAt = now;
        r.aimOffset = style.aimError > 0.0f ? Random::Range(-style.aimError, style.aimError) : 0.0f;
    }
    aim.off = wrapDegrees(aim.off + r.aimOffset);
    // Ready once it has reacted to the target, and then only in its share of each second.
    const bool ready = now - r.seenAt >= style.reaction &&
                       (style.attackShare >= 1.0f ||
                        std::fmod(now - r.seenAt, 1.0) < static_cast<double>(style.attackShare));
    if (now < r.dodgeUntil) {
        // Backing off from the blow, still facing the enemy.
        m.turn = std::clamp(aim.off * kTurnGain, -1.0f, 1.0f);
        m.walk = -1.0f;
        return m;
    }
    // The claws strike whatever is in reach, gun or not.
    m.claw = ready && aim.distance < kStrikeDistance && std::abs(aim.off) < kStrikeAngle;
    if (style.guns && gunMove(holder, aim, m, style, ready)) return m;
    // Out of reach, the hero walks the way round; within reach, it faces the enemy.
    float off = aim.off;
    if (aim.distance >= kStrikeDistance) {
        const Transform& t = hero.transform();
        const glm::vec3 to =
            flat(nextStop(t.position(), aim.enemy->transform().position()) - t.position());
        off = wrapDegrees(yawOf(to) - yawOf(flat(t.forward())));
    }
    m.turn = std::clamp(off * kTurnGain, -1.0f, 1.0f);
    m.walk = std::abs(off) < kWalkAngle && aim.distance > kStopDistance ? 1.0f : 0.0f;
    return m;
}

// One frame of a walk to `goal`: head for the next corner of the way, claws out for whatever
// enemy comes in reach.
Move walkMove(Engine& engine, const Transform& hero, glm::vec3 goal) {
    Move m;
    const glm::vec3 to = flat(nextStop(hero.position(), goal) - hero.position());
    const float off = wrapDegrees(yawOf(to) - yawOf(flat(hero.forward())));
    m.turn = std::clamp(off * kTurnGain, -1.0f, 1.0f);
    m.walk = std::abs(off) < kWalkAngle ? 1.0f : 0.0f;
    const Aim aim = chooseTarget(engine, hero);
    m.claw = aim.enemy && aim.distance < kStrikeDistance && std::abs(aim.off) < kStrikeAngle;
    return m;
}

}  // namespace

bool walkTo(Engine& engine, glm::vec3 goal, float within, double maxGameSeconds,
            const std::function<void()>& afterFrame) {
    auto* input = engine.system<VirtualInputSystem>();
    if (!input) return false;
    Hands hands(engine, *input);
    const double start = engine.time().time;
    for (;;) {
        GameObject* hero = Object::FindWithTag("Player");
        if (!hero) return false;
        if (glm::length(flat(goal - hero->transform().position())) <= within) return true;
        auto* health = hero->getComponent<game::PlayerHealth>();
        if ((health && health->CurrentHealth < 1) || engine.time().timeScale <= 0.0 ||
            engine.time().time - start >= maxGameSeconds || engine.application().quitRequested())
            return false;
        hands.set(walkMove(engine, hero->transform(), goal));
        engine.frame();
        if (afterFrame) afterFrame();
    }
}

const char* fightEndName(FightEnd e) {
    switch (e) {
        case FightEnd::TargetMet:
            return "the kill target is met";
        case FightEnd::HeroDown:
            return "the hero is down";
        case FightEnd::TimeUp:
            return "time is up";
        case FightEnd::NoHero:
            return "no hero in the scene";
        case FightEnd::Stalled:
            return "the fight has stalled";
    }
    return "?";
}

bool StallWatch::stalled(Engine& engine, const GameObject* hero) {
    long long enemyHealth = 0;
    if (auto* roster = engine.system<EnemyAiSystem>())
        for (const EnemyAI* e : roster->enemies())
            if (!e->isDead()) enemyHealth += e->health;
    long long heroHealth = 0;
    if (hero)
        if (auto* health = hero->getComponent<game::PlayerHealth>())
            heroHealth = health->CurrentHealth;
    const long long kills = game::Level1::death_counter;
    const double now = engine.time().time;
    // Enemies come and go as they spawn and die: only health lost by those standing, a kill or
    // the hero's health changing counts as something achieved.
    const bool changed =
        !seen_ || kills != kills_ || heroHealth != heroHealth_ || enemyHealth < enemyHealth_;
    if (changed || enemyHealth != enemyHealth_) {
        if (changed) since_ = now;
        seen_ = true;
        kills_ = kills;
        heroHealth_ = heroHealth;
        enemyHealth_ = enemyHealth;
    }
    return now - since_ >= seconds_;
}

FightResult fight(Engine& engine, double maxGameSeconds, StallWatch* stall,
                  const FighterStyle& style) {
    FightResult r;
    auto* input = engine.system<VirtualInputSystem>();
    if (!input) {
        r.message = "no virtual input layer";
        return r;
    }
    Hands hands(engine, *input);
    Reflexes reflexes;
    const double start = engine.time().time;
    // Frames are counted too: game time stands still at time scale 0.
    const auto frameLimit = static_cast<long long>(
        std::ceil(std::max(0.0, maxGameSeconds) / engine.time().frameTime) * 2.0 + 60.0);
    for (long long frame = 0;; ++frame) {
        r.seconds = engine.time().time - start;
        GameObject* hero = Object::FindWithTag("Player");
        if (!hero) {
            r.end = FightEnd::NoHero;
            return r;
        }
        auto* health = hero->getComponent<game::PlayerHealth>();
        if (health && health->CurrentHealth < 1) {
            r.end = FightEnd::HeroDown;
            return r;
        }
        if (targetMet()) {
            r.end = FightEnd::TargetMet;
            return r;
        }
        if (stall && stall->stalled(engine, hero)) {
            r.end = FightEnd::Stalled;
            return r;
        }
        r.end = FightEnd::TimeUp;
        if (r.seconds >= maxGameSeconds || frame >= frameLimit) return r;
        if (engine.time().timeScale <= 0.0) {
            r.message = "the game stands still";
            return r;
        }
        if (engine.application().quitRequested()) {
            r.message = "the game quit";
            return r;
        }
        hands.set(steer(engine, *hero, hero->getComponentInChildren<WeaponHolder>(true), style,
                        reflexes));
        engine.frame();
    }
}

}  // namespace pounce::app
