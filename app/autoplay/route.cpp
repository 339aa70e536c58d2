// The route through the scenes: the main menu, the map and its level selector, the game menu
// with its help dialog, and each scene handed to the part of the driver that plays it.
#include <fmt/format.h>

#include "autoplay.h"
#include "game/state/keys.h"
#include "kitten_screen.h"
#include "level_fight.h"
#include "narration.h"
#include "player_model.h"
#include "scenes.h"
#include "session.h"
#include "shops.h"
#include "toolkit.h"
#include "videos.h"

namespace pounce::app {

namespace {

using namespace road;

// Scene visits before the driver gives up on ever reaching the end of the road.
constexpr int kMaxVisits = 60;
// ...and more for each level: a trip to the shops between two levels takes a few scenes.
constexpr int kVisitsPerLevel = 8;

class Road {
  public:
    Road(Session& session, std::ostream& out, RunTally& tally, std::ostream* err,
         const DriverSettings& driver, int levels)
        : t_(session, out, err, tally),
          player_(driver),
          videos_(t_, driver),
          kittens_(t_),
          shops_(t_, videos_, kittens_, player_.shopper()),
          fight_(t_, shops_, player_.style(), levels, player_.linger(),
                 player_.shopper().tripEvery),
          levels_(levels) {
        tally.driver = player_.describe();
    }

    int run() {
        const long long maxVisits = kMaxVisits + static_cast<long long>(kVisitsPerLevel) * levels_;
        for (long long visit = 0; visit < maxVisits; ++visit) {
            if (t_.code() || finished_ || !t_.contentLoads()) break;
            if (t_.engine().application().quitRequested()) return t_.endedEarly("the game quit");
            const std::string scene = t_.sceneName();
            if (scene == kMainMenu)
                mainMenu();
            else if (scene.rfind("LevelSelector", 0) == 0)
                levelSelector();
            else if (scene == kGameMenu)
                gameMenu();
            else if (scene == kWeaponScreen)
                shops_.weaponScreen();
            else if (scene == kSelection)
                kittens_.play();
            else if (scene == kPurchasePanels)
                shops_.purchasePanels();
            else if (scene == kWeaponSelector)
                shops_.weaponSelector();
            else if (scene == kHostageLevel)
                fight_.hostageLevel();
            else if (!fight_.inLevel())
                // The yards outside the build have a hero but no level to clear.
                t_.stuck(
                    "it holds no level to play; a yard is tried with a script (pounce play "
                    "--scene NAME --script FILE)");
            else
                fight_.level();
        }
        if (!t_.code() && !finished_)
            t_.stuck(fmt::format("still playing after {} scenes", maxVisits));
        if (finished_)
            t_.say(fmt::format("finished: {} cleared, back in the game menu with {}",
                               count(fight_.cleared(), "level", "levels"),
                               count(t_.balance(), "coin", "coins")));
        return t_.code();
    }

  private:
    void mainMenu() {
        t_.glance();
        t_.say(
            fmt::format("main menu, {} coins on the label", t_.labelText("Canvas/TopBar/Coins")));
        // The second map opens from level 10 on; before it, the first map.
        const bool secondMap = t_.engine().prefs().GetInt(game::keys::currlevel1) >= 10;
        if (!t_.press("Canvas/MainPanel/Play")) return;
        t_.glance();
        if (!t_.press(secondMap ? "Canvas/Maps/Map2" : "Canvas/Maps/Map1")) return;
        t_.leaveScene();
    }

    void levelSelector() {
        t_.glance();
        if (!t_.press("Canvas/MapScreen/Dust")) return;
        t_.glance();
        if (!t_.press("Canvas/DustMap/LevelMode")) return;
        t_.glance();
        if (!t_.press("Canvas/LevelMission/Play")) return;
        t_.leaveScene();
    }

    void gameMenu() {
        t_.glance();
        if (GameObject* help = t_.find("Help/Dialog"); help && help->activeInHierarchy()) {
            // Read once; the second time it opens, a player asks never to see it again.
            const bool seen = helpSeen_;
            helpSeen_ = true;
            t_.say(seen ? "the help dialog again; asking never to show it"
                        : "the help dialog is open; closing it");
            if (seen && t_.find("Help/Dialog/NeverShow") && !t_.press("Help/Dialog/NeverShow"))
                return;
            if (!t_.press("Help/Dialog/Exit")) return;
            t_.glance();
        }
        if (shops_.visitAShop()) return;
        if (fight_.done()) {
            finished_ = true;
            return;
        }
        if (!t_.press("Canvas/GameMenu/Play")) return;
        t_.leaveScene();
    }

    Toolkit t_;
    PlayerModel player_;
    CoinVideos videos_;
    KittenScreen kittens_;
    Shops shops_;
    LevelFight fight_;
    int levels_;
    bool helpSeen_ = false;
    bool finished_ = false;  // back in the game menu after the last level
};

}  // namespace

int autoplay(Session& session, int levels, std::ostream& out, RunTally& tally, std::ostream* err,
             const DriverSettings& driver) {
    Road road(session, out, tally, err, driver, levels);
    return road.run();
}

}  // namespace pounce::app
