#include "kits/shooter/shooter_player.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "physics/collider.h"

namespace pounce {

namespace {
constexpr float kBarScale = 100.0f;  // a full bar is 100 hit points, whatever the maximum
constexpr const char* kUsableTag = "Usable";
}  // namespace

ShooterPlayer::Hooks& ShooterPlayer::hooks() {
    static Hooks h;
    return h;
}

void ShooterPlayer::awake() {
    // The flag is static and outlives the player object, so a new player clears what the last one
    // left.
    isHostage_picking = false;
}

void ShooterPlayer::start() {
    curr_health = 100.0f;
}

void ShooterPlayer::ApplyDamage(float damage, Transform*, bool) {
    if (isDead()) return;
    hitPoints -= damage;
}

void ShooterPlayer::HealPlayer(float amount) {
    if (isDead() || amount <= 0.0f) return;
    // A player at 90 of 100 healed by 30 ends at 100. Healing does not revive, as the dead are
    // turned away above.
    hitPoints = std::min(maximumHitPoints, hitPoints + amount);
}

void ShooterPlayer::TakeDamage(const DamageHit& hit) {
    ApplyDamage(hit.amount, hit.attacker ? &hit.attacker->transform() : nullptr, hit.melee);
}

ShotRay ShooterPlayer::aim() const {
    ShotRay ray;
    ray.origin = transform().position() + glm::vec3(0.0f, aimHeight, 0.0f);
    ray.direction = transform().forward();
    ray.shooter = &gameObject();
    return ray;
}

void ShooterPlayer::update() {
    if (hitPoints > 0.0f) {
        if (Health_bar) Health_bar->setFillAmount(hitPoints / kBarScale);
    } else if (auto& down = hooks().down) {
        down(*this);
    }
    copyHealth();
    useRay();
}

// Every frame asks for a copy of the hit points five seconds of game time on; a frame in which
// one or more of those requests fall due takes the copy. Frames at one game time (paused, or a
// frame step of nought) ask for the same moment: it is kept once, so the queue holds at most
// the distinct game times of five seconds however long the game stands.
void ShooterPlayer::copyHealth() {
    const double now = Engine::current().time().time;
    const double due = now + kHealthCopyDelay;
    if (copiesDue_.empty() || copiesDue_.back() < due) copiesDue_.push_back(due);
    bool fallsDue = false;
    while (!copiesDue_.empty() && copiesDue_.front() <= now) {
        copiesDue_.pop_front();
        fallsDue = true;
    }
    if (fallsDue) curr_health = hitPoints;
}

namespace {

// What the use-ray's first hit makes of the pick-up flag: nothing met clears it, an object
// tagged "Usable" sets it, anything else leaves it as it was.
enum class UseSight { Nothing, Usable, Other };

UseSight sightOf(const GameObject* o) {
    return o && o->compareTag(kUsableTag) ? UseSight::Usable : UseSight::Other;
}

// The sight told from the shapes along the ray, without a full cast, when every shape that may
// come first (or none) gives the same one.
bool sightWithoutCast(const ShotRay& ray, UseSight& sight) {
    thread_local std::vector<ShotTarget> mayBeFirst;
    bool maybeNothing = false;
    if (!shotCandidates(ray, mayBeFirst, maybeNothing)) return false;
    if (mayBeFirst.empty()) {
        sight = UseSight::Nothing;
        return maybeNothing;
    }
    if (maybeNothing) return false;
    sight = sightOf(&mayBeFirst[0].collider->gameObject());
    return std::all_of(mayBeFirst.begin(), mayBeFirst.end(), [&](const ShotTarget& t) {
        return sightOf(&t.collider->gameObject()) == sight;
    });
}

UseSight sightByCast(const ShotRay& ray) {
    ShotHit hit;
    return castShot(ray, hit) ? sightOf(hit.hit.gameObject()) : UseSight::Nothing;
}

// Whether some collider a ray can meet may be on an object tagged "Usable": every collider in
// the world is on an active object of the running scene, which the search by tag looks through.
bool usableInReach() {
    static const std::string tag = kUsableTag;
    return Object::FindWithTag(tag) != nullptr;
}

}  // namespace

void ShooterPlayer::useRay() {
    ShotRay ray = aim();
    ray.range = useRange;
    ray.layerMask = useMask;
    if (!isHostage_picking && !usableInReach()) {
        // Nothing the ray could meet sets the flag, and whatever it meets leaves a clear flag
        // clear: the ray is not cast. The frame goes on from the world brought up to date as
        // the ray would have brought it (as opening a batch does).
        if (shotLooks(ray)) {
            const Physics::QueryBatch upToDate;
        }
        return;
    }
    UseSight sight = UseSight::Nothing;
    if (!sightWithoutCast(ray, sight)) sight = sightByCast(ray);
    if (sight != UseSight::Other) isHostage_picking = sight == UseSight::Usable;
}

void ShooterPlayer::describe(TypeBuilder<ShooterPlayer>& t) {
    t.field("hitPoints", &ShooterPlayer::hitPoints)
        .field("maximumHitPoints", &ShooterPlayer::maximumHitPoints)
        .field("Health_bar", &ShooterPlayer::Health_bar)
        .field("aimHeight", &ShooterPlayer::aimHeight)
        .field("useRange", &ShooterPlayer::useRange)
        .field("useMask", &ShooterPlayer::useMask)
        .staticField("isHostage_picking", &ShooterPlayer::isHostage_picking)
        .staticField("curr_health", &ShooterPlayer::curr_health)
        .property("dead", &ShooterPlayer::isDead)
        .handler("ApplyDamage", &ShooterPlayer::applyDamageHandler)
        .handler("HealPlayer", &ShooterPlayer::HealPlayer);
}

}  // namespace pounce
