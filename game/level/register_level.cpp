/*
 * Makes the level components known to the shared registry, each under a text name equal to its
 * class name, and connects the level code to the shooter kit. Components carry their own field and
 * handler descriptions; here only the type and its name are paired. The same call also installs
 * the kill rewards and the reaction to a downed player, so both take effect only once it has run.
 */
#include "engine/registry.h"
#include "game/game_setup.h"
#include "game/level/auto_shoot.h"
#include "game/level/display_timer.h"
#include "game/level/enemy_health.h"
#include "game/level/enemy_hit_receiver.h"
#include "game/level/explosive_rocket.h"
#include "game/level/follow_player.h"
#include "game/level/kill_rewards.h"
#include "game/level/level_controller.h"
#include "game/level/level_spawner.h"
#include "game/level/mission_clock.h"
#include "game/level/player_attack.h"
#include "game/level/player_health.h"
#include "game/level/rocket_launcher.h"
#include "game/level/rocket_object.h"
#include "game/level/spawner_list.h"
#include "game/level/trigger_hostage.h"
#include "game/level/turning_guns.h"
#include "kits/shooter/shooter_player.h"

namespace pounce::game {

// The down hook ignores which ShooterPlayer it is given, so any of them going down is reported to
// DisplayTimer. It is a plain assignment: a later one replaces it.
void registerLevelTypes() {
    Registry& r = Registry::instance();
    r.add<InGamelevleGreen>("InGamelevleGreen");
    r.add<PlayerHealth>("PlayerHealth");
    r.add<Level1>("Level1");
    r.add<PlayerAttack>("PlayerAttack");
    r.add<EnemyHealth>("EnemyHealth");
    r.add<SpawnerList>("SpawnerList");
    r.add<DisplayTimer>("DisplayTimer");
    r.add<AutoShoot>("AutoShoot");
    r.add<rotatorGuns>("rotatorGuns");
    r.add<RotationGun>("RotationGun");
    r.add<EnemyHitReceiver>("EnemyHitReceiver");
    r.add<followPlayer>("followPlayer");
    r.add<TriggerHostage>("TriggerHostage");
    r.add<ControllerHostage>("ControllerHostage");
    r.add<GetHostage>("GetHostage");
    r.add<Explosiverocket>("Explosiverocket");
    r.add<RocketObject>("RocketObject");
    r.add<RocketLauncher>("RocketLauncher");
    r.add<MissionClock>("MissionClock");
    installKillRewards();
    // The shooter kit's player down ends a timed mission.
    ShooterPlayer::hooks().down = [](ShooterPlayer&) { DisplayTimer::playerDown(); };
}

}  // namespace pounce::game
