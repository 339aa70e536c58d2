#include "autoplay.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui.h"
#include "fighter.h"
#include "game/ads/rewarded_videos.h"
#include "game/level/display_timer.h"
#include "game/level/follow_player.h"
#include "game/level/level_controller.h"
#include "game/level/player_health.h"
#include "game/level/trigger_hostage.h"
#include "game/state/keys.h"
#include "narration.h"
#include "session.h"

namespace pounce::app {

namespace {

// The road's scenes by name, as the build lists them.
const char* const kMainMenu = "Main Menu";
const char* const kGameMenu = "Game menu";
const char* const kWeaponScreen = "weaponPannel";
const char* const kSelection = "selection";
const char* const kPurchasePanels = "Purchase panels";
const char* const kWeaponSelector = "Weapon selector";
const char* const kHostageLevel = "hostage";

// The purchase panels' five slots in the order a person reads them, and the buy buttons that a
// slot may show (the AK's video button carries no price and is passed by).
const char* const kPanelSlots[] = {"AK", "M4", "Sniper", "Bow", "MP5"};
const char* const kPanelBuyButtons[] = {"AK", "M4", "Sniper", "MP5"};
// The weapon selector's view buttons and the buy buttons that a view may show.
const char* const kSelectorViews[] = {"ShotGun", "M4", "Sniper", "AK47", "M1911", "MP5"};
const char* const kSelectorBuyButtons[] = {"GetShotgun", "GetM4", "GetSniper"};
// The weapon screen's button to the kitten screen, and the kitten screen's buttons.
const char* const kKittensButton = "Canvas/BottomBar/Characters";
const char* const kKittenToggle = "Canvas/Toggle";
const char* const kKittenRight = "Canvas/Right";
const char* const kKittenLeft = "Canvas/Left";
const char* const kKittenName = "Canvas/Shop/Name";
const char* const kKittenPrice = "Canvas/Shop/Price";
const char* const kKittenMoney = "Canvas/Shop/Money";
const char* const kKittenBuy = "Canvas/Shop/Buy";
const char* const kKittenStart = "Canvas/Shop/Start";
const char* const kKittenSelect = "Canvas/Select";

// The shops' coin dialogs, where reward buttons play videos for coins: the button that opens
// one, the dialog, and its button back to the shop.
struct CoinDialog {
    const char* scene;
    const char* open;
    const char* dialog;
    const char* close;
};
const CoinDialog kCoinDialogs[] = {
    {kWeaponScreen, "Canvas/BottomBar/Store", "Canvas/Store", "Canvas/Store/Close"},
    {kPurchasePanels, "Canvas/Border/FreeCoins", "Canvas/Coins", "Canvas/Coins/Close"},
    {kWeaponSelector, "Canvas/Border/FreeCoins", "Canvas/Coins", "Canvas/Coins/Close"},
};
// Videos in a row on one visit to a coin dialog, at most: a player short of coins tries a few.
constexpr int kVideosPerVisit = 3;
// What a reward button shows must have ended by then (a video or a rewarded ad closes a second
// after it shows).
constexpr double kVideoLimit = 5.0;

// How long a person looks at a screen before the next press: long enough for panels to play
// their in-animations.
constexpr double kGlance = 0.5;
// A scene change asked for by a button must have happened by then.
constexpr double kSceneChangeLimit = 15.0;
// Long enough for the kitten carousel's row to finish a slide (2 s by default).
constexpr double kKittenSlide = 2.5;
// More kittens than any carousel holds: the walk along the row stops at its end before.
constexpr int kMaxKittens = 32;
// Game time the fighter may spend on one level.
constexpr double kFightLimit = 240.0;
// Leading hostages: how near the pick-up zone's centre the hero goes, and the game time it
// gives the hostages to come up to it, the walk to the zone and the hostages to come in.
constexpr float kZoneReach = 1.0f;
constexpr double kGatherLimit = 15.0;
constexpr double kLeadLimit = 40.0;
constexpr double kPickLimit = 15.0;
// Game time between two looks at a timed level's clock while fighting.
constexpr double kClockLook = 0.5;
// A hostage this near the hero is with it (it stands idle within 4 units).
constexpr float kWithHero = 4.5f;
// Scene visits before the driver gives up on ever reaching the end of the road.
constexpr int kMaxVisits = 60;
// ...and more for each level: a trip to the shops between two levels takes a few scenes.
constexpr int kVisitsPerLevel = 8;
// A dialog that a level's end opens must show by then (the cleared one opens 2 s after the
// last kill).
constexpr double kDialogLimit = 10.0;
// Game overs on one level, in a row, that a player puts up with before giving up.
constexpr int kMaxLossesPerLevel = 20;
const char* const kPauseButton = "Canvas/Pause_button";
// A level that starts with less than this share of the hero's full health is restarted.
constexpr double kFreshStartShare = 0.6;

// What the ad stand-ins have shown and ended, as the trace tells it: the watching of a video
// waits for its end. Shared with the trace's listener, which outlives the driver.
struct AdWatch {
    int ended = 0;      // rewarded ads and videos closed, or failed to show
    std::string shown;  // the kind of the last one shown: "video" or "rewarded"
};

class Road {
  public:
    Road(Session& session, std::ostream& out, RunTally& tally, std::ostream* err,
         const DriverSettings& driver)
        : session_(session),
          e_(session.engine()),
          out_(out),
          err_(err),
          tally_(tally),
          driver_(driver) {
        if (driver_.videos == Videos::Never) return;
        tally_.videoSetting = videosName(driver_.videos);
        e_.trace().addListener(
            [watch = adWatch_](const std::string& kind, const nlohmann::json& d) {
                const std::string ad = d.is_object() ? d.value("kind", "") : "";
                if (ad != "video" && ad != "rewarded") return;
                if (kind == "ad.show") watch->shown = ad;
                if (kind == "ad.close" || kind == "ad.show.fail") ++watch->ended;
            });
    }

    int run(int levels) {
        levels_ = levels;
        const long long maxVisits = kMaxVisits + static_cast<long long>(kVisitsPerLevel) * levels;
        for (long long visit = 0; visit < maxVisits; ++visit) {
            if (code_ || finished_ || !contentLoads()) break;
            if (e_.application().quitRequested()) return endedEarly("the game quit");
            const std::string scene = sceneName();
            if (scene == kMainMenu)
                mainMenu();
            else if (scene.rfind("LevelSelector", 0) == 0)
                levelSelector();
            else if (scene == kGameMenu)
                gameMenu();
            else if (scene == kWeaponScreen)
                weaponScreen();
            else if (scene == kSelection)
                selection();
            else if (scene == kPurchasePanels)
                purchasePanels();
            else if (scene == kWeaponSelector)
                weaponSelector();
            else if (scene == kHostageLevel)
                hostageLevel();
            else if (!controller())
                // The yards outside the build have a hero but no level to clear.
                stuck(
                    "it holds no level to play; a yard is tried with a script (pounce play "
                    "--scene NAME --script FILE)");
            else
                level();
        }
        if (!code_ && !finished_) stuck(fmt::format("still playing after {} scenes", maxVisits));
        if (finished_)
            say(fmt::format("finished: {} cleared, back in the game menu with {}",
                            count(cleared_, "level", "levels"), count(balance(), "coin", "coins")));
        return code_;
    }

  private:
    // What the driver knows of a shop: nothing before its first look, then the cheapest price
    // still on sale there (none: nothing left to buy).
    struct ShopVisit {
        const char* entry;  // the game menu's button to it
        const char* where;  // as the narration names it
        bool looked = false;
        std::optional<int> cheapest;
    };
    // One look round a shop.
    struct ShopLook {
        std::vector<std::string> bought;
        std::optional<int> cheapestLeft;
        std::string cheapestName;
    };

    // ---- the scenes of the road

    void mainMenu() {
        glance();
        say(fmt::format("main menu, {} coins on the label", labelText("Canvas/TopBar/Coins")));
        // The second map opens at level 10 exactly; otherwise the first map.
        const bool secondMap = e_.prefs().GetInt(game::keys::currlevel1) == 10;
        if (!press("Canvas/MainPanel/Play")) return;
        glance();
        if (!press(secondMap ? "Canvas/Maps/Map2" : "Canvas/Maps/Map1")) return;
        leaveScene();
    }

    void levelSelector() {
        glance();
        if (!press("Canvas/MapScreen/Dust")) return;
        glance();
        if (!press("Canvas/DustMap/LevelMode")) return;
        glance();
        if (!press("Canvas/LevelMission/Play")) return;
        leaveScene();
    }

    void gameMenu() {
        glance();
        if (GameObject* help = find("Help/Dialog"); help && help->activeInHierarchy()) {
            // Read once; the second time it opens, a player asks never to see it again.
            const bool seen = helpSeen_;
            helpSeen_ = true;
            say(seen ? "the help dialog again; asking never to show it"
                     : "the help dialog is open; closing it");
            if (seen && find("Help/Dialog/NeverShow") && !press("Help/Dialog/NeverShow")) return;
            if (!press("Help/Dialog/Exit")) return;
            glance();
        }
        if (visitAShop()) return;
        if (done_) {
            finished_ = true;
            return;
        }
        if (!press("Canvas/GameMenu/Play")) return;
        leaveScene();
    }

    void weaponScreen() {
        glance();
        if (std::exchange(backFromKittens_, false) && shown("Canvas/BottomBar/Play")) {
            // The weapons were looked at on the way to the kitten screen moments ago.
            say("back on the weapon screen with the kitten chosen");
            if (!press("Canvas/BottomBar/Play")) return;
            leaveScene();
            return;
        }
        say(fmt::format("weapon screen, {}", count(balance(), "coin", "coins")));
        if (!videoOnEntry()) return;
        say("browsing the weapons with Next");
        ShopLook look;
        if (!browseWeapons(look)) return;
        if (GameObject* dialog = find("Canvas/NotEnough"); dialog && dialog->activeInHierarchy())
            if (!press("Canvas/NotEnough/OK")) return;
        endLook(weapons_, look);
        if (!videosWhenShort(weapons_, look, [this](ShopLook& again) {
                say("browsing the weapons again");
                if (!browseWeapons(again)) return false;
                endLook(weapons_, again);
                return true;
            }))
            return;
        if (!kittensVisited_ && shown(kKittensButton)) {
            say("off to the kitten screen before playing");
            if (!press(kKittensButton)) return;
            leaveScene();
            return;
        }
        if (!press("Canvas/BottomBar/Play")) return;
        leaveScene();
    }

    // Once round the weapon screen's catalogue, buying each weapon on sale that the balance
    // allows; false when the road cannot go on.
    bool browseWeapons(ShopLook& look) {
        for (int step = 0; step < 9 && !code_; ++step) {
            if (buyButtonShown()) {
                const auto price = number(labelText("Canvas/WeaponPanel/Buy/Price"));
                const std::size_t before = look.bought.size();
                if (price && !offer(weapons_, look, labelText("Canvas/WeaponPanel/Title/Name"),
                                    *price, "Canvas/WeaponPanel/Buy"))
                    return false;
                if (look.bought.size() > before) glance();
            }
            if (!press("Canvas/WeaponPanel/Next", false)) return false;
            glance();
        }
        return !code_;
    }

    // The purchase panels: open the five-slot panel, go through its slots and buy what the
    // balance allows, then back to the game menu.
    void purchasePanels() {
        glance();
        say(fmt::format("purchase panels, {}", count(balance(), "coin", "coins")));
        if (!videoOnEntry()) return;
        ShopLook look;
        if (!browsePanels(look)) return;
        if (!videosWhenShort(panels_, look,
                             [this](ShopLook& again) { return browsePanels(again); }))
            return;
        if (!press("Canvas/TopBar/Back")) return;
        leaveScene();
    }

    // The five-slot panel opened, its slots gone through, and closed again.
    bool browsePanels(ShopLook& look) {
        if (!press("Canvas/Border/Choose")) return false;
        glance();
        for (const char* slot : kPanelSlots) {
            if (!press(std::string("Canvas/Main/Selection/Slots/") + slot, false)) return false;
            e_.runFrames(1);  // the panel draws the stored slot on its next frame
            for (const char* buy : kPanelBuyButtons) {
                const std::string path = std::string("Canvas/Main/Selection/Buy/") + buy;
                if (!shown(path)) continue;
                const auto price = lastNumber(labelText(path + "/Label"));
                if (!price) continue;
                if (!offer(panels_, look, labelText("Canvas/Main/Selection/Name"), *price, path))
                    return false;
            }
        }
        endLook(panels_, look);
        if (!press("Canvas/Main/Selection/Close")) return false;
        glance();
        return true;
    }

    // The weapon selector: view each weapon, buy the ones for coins that the balance allows,
    // then back to the game menu.
    void weaponSelector() {
        glance();
        say(fmt::format("weapon selector, {}", count(balance(), "coin", "coins")));
        if (!videoOnEntry()) return;
        ShopLook look;
        if (!browseSelector(look)) return;
        endLook(selector_, look);
        if (!videosWhenShort(selector_, look, [this](ShopLook& again) {
                if (!browseSelector(again)) return false;
                endLook(selector_, again);
                return true;
            }))
            return;
        if (!press("Canvas/TopBar/Back")) return;
        leaveScene();
    }

    bool browseSelector(ShopLook& look) {
        for (const char* view : kSelectorViews) {
            if (!press(std::string("Canvas/Weapons/Views/") + view, false)) return false;
            for (const char* buy : kSelectorBuyButtons) {
                const std::string path = std::string("Canvas/Weapons/Own/") + buy;
                if (!shown(path)) continue;
                const auto price = lastNumber(labelText("Canvas/Weapons/NeedCoins"));
                if (!price) continue;
                if (!offer(selector_, look, labelText("Canvas/Weapons/Name"), *price, path))
                    return false;
            }
        }
        return true;
    }

    // The kitten screen: open the carousel and walk along it, buying the first kitten the
    // shop's own money pays for; then Start with it, or back where the walk began and Back.
    void selection() {
        glance();
        kittensVisited_ = true;
        backFromKittens_ = true;
        const auto money = lastNumber(labelText(kKittenMoney));
        say(fmt::format("kitten screen, {} of the shop's money to spend", money ? *money : 0));
        if (labelText(kKittenToggle + std::string("/Label")) == "Open" &&
            !press(kKittenToggle, false))
            return;
        glance();
        std::string bought;
        int steps = 0;
        for (; steps < kMaxKittens && !code_; ++steps) {
            const std::string name = labelText(kKittenName);
            const auto price = number(labelText(kKittenPrice));
            if (shown(kKittenBuy) && price && money && *price <= *money) {
                say(fmt::format("the kitten {} costs {}, buying it", name, *price));
                if (!press(kKittenBuy)) return;
                bought = name;
                glance();
                break;
            }
            if (!shown(kKittenRight)) break;
            if (!press(kKittenRight, false)) return;
            e_.runFor(kKittenSlide);
            if (labelText(kKittenName) == name) break;  // the end of the row refused the press
        }
        if (code_) return;
        if (bought.empty()) {
            say("no kitten the shop's money pays for; keeping the one I had");
            for (; steps > 0 && shown(kKittenLeft) && !code_; --steps) {
                if (!press(kKittenLeft, false)) return;
                e_.runFor(kKittenSlide);
            }
        } else if (shown(kKittenSelect)) {
            if (!press(kKittenSelect)) return;
        }
        if (!shown(kKittenStart)) {
            if (!press("Canvas/Back")) return;
            leaveScene();
            return;
        }
        say(fmt::format("playing as {}", labelText(kKittenName)));
        if (!press(kKittenStart)) return;
        leaveScene();
    }

    // What the hero wears in the level: the texture on the renderer of the object tagged
    // "Player".
    std::string heroSkin() const {
        GameObject* hero = Object::FindWithTag("Player");
        Renderer* r = hero ? hero->getComponentInChildren<Renderer>(true) : nullptr;
        return r && r->mainTexture ? r->mainTexture->name : std::string();
    }

    // A level scene: fight until the kill target is met, then take the cleared dialog's next
    // level; after a game over press Restart on its dialog, as a player would, and fight the
    // level again from the start with full health.
    void level() {
        const std::string scene = sceneName();
        glance();
        if (const std::string skin = heroSkin(); !skin.empty())
            say(fmt::format("the hero wears the {} skin", skin));
        int fullHealth = heroHealth().value_or(0);
        bool fresh = true;  // the hero has not fought since the scene loaded
        auto reloaded = [&] {
            fullHealth = heroHealth().value_or(0);
            fresh = true;
        };
        while (!code_ && sceneName() == scene) {
            const int number = e_.prefs().GetInt(game::keys::currlevel1);
            if (gameOverShown()) {
                if (!restartAfterGameOver(number)) return;
                reloaded();
                continue;
            }
            // A level that starts with the hero worn down by the last one is better started
            // again from the pause dialog, with full health.
            if (const auto health = heroHealth();
                !fresh && health && *health < fullHealth * kFreshStartShare) {
                say(
                    fmt::format("the hero starts level {} with {} of {} health; restarting it "
                                "from the pause dialog",
                                number, *health, fullHealth));
                if (!restartFromPause()) return;
                reloaded();
                continue;
            }
            fresh = false;
            say(fmt::format("fighting level {} in \"{}\"", number, scene));
            // A timed level is fought against its clock, and is over when the clock runs out.
            const bool timed = firstInScene<game::DisplayTimer>() != nullptr;
            const FightResult r = timed ? fightAgainstClock() : fight(e_, kFightLimit);
            if (r.end == FightEnd::NoHero)
                return (void)stuck(fmt::format("cannot fight: {}", fightEndName(r.end)));
            if (timed && r.end == FightEnd::TimeUp && game::DisplayTimer::isGameOver)
                return (void)endedEarly(fmt::format(
                    "the mission clock ran out ({}) before the kill target was met", clockText()));
            if (r.end == FightEnd::TimeUp && !gameOverShown()) {
                // Out of time with the hero standing: start the level again from the pause
                // dialog.
                say(fmt::format(
                    "level {} is not cleared after {:.0f} s of fighting{}; restarting "
                    "it from the pause dialog",
                    number, r.seconds, r.message.empty() ? "" : " (" + r.message + ")"));
                if (!losing(number) || !restartFromPause()) return;
                reloaded();
                continue;
            }
            if (r.end == FightEnd::TargetMet) {
                say(
                    fmt::format("every enemy of the level is down after {:.1f} s of fighting; {} "
                                "in the run, {}",
                                r.seconds, count(tally_.kills, "kill", "kills"),
                                count(balance(), "coin", "coins")));
                // The cleared dialog opens a little later and stops time, unless the hero goes
                // down first: then the game-over dialog is what the player sees.
                if (Button* next = awaitClearedOrGameOver()) {
                    if (!levelCleared(number, *next)) return;
                    if (done_ || sceneName() != scene) return;
                    continue;
                }
                if (code_) return;
                if (!gameOverShown())
                    return (void)stuck("neither the cleared nor the game-over dialog showed");
            }
            // The hero is down: the game-over dialog shows, and the loop's next turn restarts.
            if (!awaitGameOver()) return;
        }
    }

    // The game-over dialog of level `number`: Restart, and the level loads again.
    bool restartAfterGameOver(int number) {
        if (!losing(number)) return false;
        Button* restart = boundButton("InGamelevleGreen", "Restrat_levelMode", true,
                                      controller()->Dialog_Over.get());
        if (!restart) return stuck("the game-over dialog has no restart button");
        say(fmt::format("game over on level {} ({} on this level); pressing Restart", number,
                        count(lossesHere_, "loss", "losses")));
        return pressButton(*restart) && awaitReload();
    }

    // Pause, then the pause dialog's restart: the level again from its start, full health.
    bool restartFromPause() {
        if (!press(kPauseButton)) return false;
        Button* restart = awaitButton("InGamelevleGreen", "Restrat_levelMode", 5.0);
        if (!restart) return stuck("the pause dialog has no restart button");
        return pressButton(*restart) && awaitReload();
    }

    // Pause, then the pause dialog's way back to the game menu, where the shops are.
    bool menuFromPause() {
        // A hero already down leaves only the game-over dialog, which has the same way back.
        if (!gameOverShown() && !press(kPauseButton)) return false;
        Button* menu = awaitButton("InGamelevleGreen", "Menu", 5.0);
        if (!menu) return stuck("the pause dialog has no button back to the menu");
        if (!pressButton(*menu)) return false;
        leaveScene();
        return !code_;
    }

    std::optional<int> heroHealth() const {
        GameObject* hero = Object::FindWithTag("Player");
        auto* health = hero ? hero->getComponent<game::PlayerHealth>() : nullptr;
        return health ? std::optional<int>(health->CurrentHealth) : std::nullopt;
    }

    // The cleared dialog's next-level button, or null once the game-over dialog shows instead
    // (or neither came).
    Button* awaitClearedOrGameOver() {
        for (double t = 0; t < kDialogLimit; t += kGlance / 5) {
            if (Button* b = boundButton("InGamelevleGreen", "Next_LevelMode", true)) return b;
            if (gameOverShown()) return nullptr;
            e_.runFor(kGlance / 5);
        }
        return boundButton("InGamelevleGreen", "Next_LevelMode", true);
    }

    bool awaitGameOver() {
        for (double t = 0; t < kDialogLimit && !gameOverShown(); t += kGlance / 5)
            e_.runFor(kGlance / 5);
        return gameOverShown() || stuck("the hero is down but the game-over dialog never showed");
    }

    // One more loss of the level being played; false, ending the run, past the driver's
    // patience with one level.
    bool losing(int number) {
        if (number != lossLevel_) lossLevel_ = number, lossesHere_ = 0;
        if (++lossesHere_ <= kMaxLossesPerLevel) return true;
        endedEarly(fmt::format("level {} was lost {} times in a row", number, kMaxLossesPerLevel));
        return false;
    }

    // The cleared dialog of level `number`: on to the next level, or back to the menu after the
    // last one.
    bool levelCleared(int number, Button& next) {
        ++cleared_;
        lossLevel_ = 0;
        if (cleared_ >= levels_) {
            Button* menu =
                boundButton("InGamelevleGreen", "Menu", true, next.gameObject().parent());
            if (!menu) return stuck("the cleared dialog has no button back to the menu");
            done_ = true;
            if (!pressButton(*menu)) return false;
            leaveScene();
            return false;
        }
        if (!pressButton(next)) return false;
        // Coins enough for something on sale: go shopping from the next level's pause dialog
        // at once (the level is already counted as reached).
        if (const ShopVisit* shop = worthAVisit()) {
            say(fmt::format("{} buy something in {}; going back to the menu after level {}",
                            count(balance(), "coin", "coins"), shop->where, number));
            menuFromPause();
            return false;
        }
        glance();
        return true;
    }

    // The first component of type T in the running scene, or null.
    template <class T>
    T* firstInScene() const {
        T* found = nullptr;
        if (Scene* s = e_.scenes().activeScene())
            s->forEachObject([&](GameObject& o) {
                if (!found) found = o.getComponent<T>();
            });
        return found;
    }

    game::InGamelevleGreen* controller() const { return firstInScene<game::InGamelevleGreen>(); }

    bool gameOverShown() const {
        game::InGamelevleGreen* c = controller();
        return c && c->Dialog_Over && c->Dialog_Over->activeInHierarchy();
    }

    // After Restart: the same scene, loaded anew.
    bool awaitReload() {
        Scene* before = e_.scenes().activeScene();
        for (double t = 0; t < kSceneChangeLimit; t += kGlance / 5) {
            if (e_.scenes().activeScene() != before || !contentLoads()) break;
            e_.runFor(kGlance / 5);
        }
        if (code_) return false;
        if (e_.scenes().activeScene() == before) return stuck("the level did not load again");
        glance();
        return true;
    }

    // ---- the hostage level

    // A timed level with hostages: the hero first leads them into the pick-up zone, then
    // fights the level against the clock. The narration reports each hostage picked.
    void hostageLevel() {
        glance();
        if (firstInScene<game::DisplayTimer>())
            say(fmt::format("a timed mission: the clock shows {}", clockText()));
        leadHostages();
        if (!code_) level();
    }

    void leadHostages() {
        Scene* scene = e_.scenes().activeScene();
        GameObject* zone = nullptr;
        std::vector<GameObject*> hostages;
        if (scene)
            scene->forEachObject([&](GameObject& o) {
                if (!zone && o.getComponent<game::TriggerHostage>()) zone = &o;
                if (o.getComponent<game::followPlayer>()) hostages.push_back(&o);
            });
        if (!zone || hostages.empty()) {
            say(zone ? "no hostages to lead" : "no pick-up zone for the hostages");
            return;
        }
        say(fmt::format("leading {} to the pick-up zone",
                        count(hostages.size(), "hostage", "hostages")));
        // They come up to the hero by themselves first.
        waitFor(
            [&] { return everyHostage(hostages, [this](GameObject& h) { return withHero(h); }); },
            kGatherLimit);
        if (!walkTo(e_, zone->transform().position(), kZoneReach, kLeadLimit))
            return say("the hero did not reach the pick-up zone");
        waitFor([&] { return everyHostage(hostages, picked); }, kPickLimit);
        long n = 0;
        for (GameObject* h : hostages)
            n += picked(*h) ? 1 : 0;
        say(fmt::format("{} of {} in the pick-up zone; the clock shows {}", n,
                        count(hostages.size(), "hostage", "hostages"), clockText()));
    }

    static bool picked(GameObject& hostage) {
        auto* mark = hostage.getComponent<game::ControllerHostage>();
        return mark && mark->enabled();
    }

    bool withHero(GameObject& hostage) const {
        GameObject* hero = Object::FindWithTag("Player");
        return hero && glm::distance(hero->transform().position(),
                                     hostage.transform().position()) <= kWithHero;
    }

    template <class Test>
    static bool everyHostage(const std::vector<GameObject*>& hostages, Test test) {
        for (GameObject* h : hostages)
            if (!test(*h)) return false;
        return true;
    }

    // Runs frames until `done` holds or `seconds` of game time have passed.
    template <class Done>
    void waitFor(Done done, double seconds) {
        const double until = e_.time().time + seconds;
        while (!done() && e_.time().time < until && e_.time().timeScale > 0.0)
            e_.frame();
    }

    // The fight in short stretches, looking at the mission clock between them.
    FightResult fightAgainstClock() {
        double spent = 0.0;
        for (;;) {
            FightResult r = fight(e_, std::min(kClockLook, kFightLimit - spent));
            spent += r.seconds;
            r.seconds = spent;
            if (r.end != FightEnd::TimeUp || !r.message.empty() || spent >= kFightLimit ||
                game::DisplayTimer::isGameOver)
                return r;
        }
    }

    static std::string clockText() {
        return fmt::format("{}:{}", game::DisplayTimer::minutes, game::DisplayTimer::seconds);
    }

    // ---- the two other weapon shops

    // A shop looked round before has something on sale that the balance now buys.
    const ShopVisit* worthAVisit() const {
        for (const ShopVisit* shop : {&weapons_, &panels_, &selector_})
            if (shop->looked && shop->cheapest && balance() >= *shop->cheapest) return shop;
        return nullptr;
    }

    // Goes into the first shop the balance may buy something in: one never looked at while
    // there are coins, or one whose cheapest price left the balance now reaches.
    bool visitAShop() {
        for (ShopVisit* shop : {&panels_, &selector_}) {
            if (!find(shop->entry)) continue;  // content without this shop
            const bool worth =
                shop->looked ? shop->cheapest && balance() >= *shop->cheapest : balance() > 0;
            if (!worth) continue;
            say(fmt::format("{} coins to spend; off to {}", balance(), shop->where));
            if (!press(shop->entry)) return true;
            leaveScene();
            return true;
        }
        return false;
    }

    // Buys the weapon on show when the balance allows; false when the road cannot go on.
    bool offer(const ShopVisit& shop, ShopLook& look, const std::string& name, int price,
               const std::string& buyButton) {
        if (price > balance()) {
            if (!look.cheapestLeft || price < *look.cheapestLeft) {
                look.cheapestLeft = price;
                look.cheapestName = name;
            }
            return true;
        }
        say(fmt::format("in {}: {} costs {}, buying it", shop.where, name, price));
        if (!press(buyButton)) return false;
        look.bought.push_back(name);
        return true;
    }

    void endLook(ShopVisit& shop, const ShopLook& look) {
        shop.looked = true;
        shop.cheapest = look.cheapestLeft;
        if (look.bought.empty()) {
            say(fmt::format("nothing affordable in {}", shop.where));
            return;
        }
        std::string list;
        for (const std::string& name : look.bought)
            list += (list.empty() ? "" : ", ") + name;
        say(fmt::format("bought in {}: {}; {} left", shop.where, list,
                        count(balance(), "coin", "coins")));
    }

    // ---- rewarded videos

    // The player who always watches: a video first, on every visit to a shop that offers them.
    bool videoOnEntry() {
        if (driver_.videos != Videos::Always || !coinDialog()) return true;
        say("a video for coins first, as on every visit");
        return watchVideos(1, [] { return true; });
    }

    // Short of the cheapest weapon left in the shop: videos for coins until the balance covers
    // it (a few at most), then `lookAgain` round the shop to buy it. False when the road cannot
    // go on.
    template <class Look>
    bool videosWhenShort(ShopVisit& shop, const ShopLook& look, Look lookAgain) {
        if (driver_.videos == Videos::Never || !look.cheapestLeft ||
            balance() >= *look.cheapestLeft || !coinDialog())
            return true;
        const int price = *look.cheapestLeft;
        say(fmt::format("{}, short of the {} that {} costs in {}; watching videos for coins",
                        count(balance(), "coin", "coins"), price, look.cheapestName, shop.where));
        if (!watchVideos(kVideosPerVisit, [&] { return balance() < price; })) return false;
        if (balance() < price) return true;
        ShopLook again;
        return lookAgain(again);
    }

    // The running scene's coin dialog, when it has one and its button shows.
    const CoinDialog* coinDialog() const {
        for (const CoinDialog& d : kCoinDialogs)
            if (sceneName() == d.scene && shown(d.open)) return &d;
        return nullptr;
    }

    // Opens the coin dialog, watches videos one at a time while `more()` holds (`most` at most,
    // none after one that paid nothing) and closes it again; false when the road cannot go on.
    template <class More>
    bool watchVideos(int most, More more) {
        const CoinDialog* d = coinDialog();
        if (!d) return true;
        if (!press(d->open)) return false;
        glance();
        for (int n = 0; n < most && more(); ++n) {
            Button* b = rewardButton(d->dialog);
            if (!b) {
                say("no video to watch in the coin dialog");
                break;
            }
            if (!watch(*b)) break;
        }
        if (code_ || !press(d->close)) return false;
        glance();
        return true;
    }

    // The reward button of the dialog that a player would press: shown and interactable, the
    // one whose label promises the most coins.
    Button* rewardButton(const std::string& dialog) const {
        GameObject* d = find(dialog);
        if (!d || !d->activeInHierarchy()) return nullptr;
        Button* best = nullptr;
        int promised = -1;
        for (Button* b : d->getComponentsInChildren<Button>(false)) {
            if (!b->interactable || !b->gameObject().getComponent<game::RewardedVideos>()) continue;
            const int coins = lastNumber(labelText(b->gameObject().path() + "/Label")).value_or(0);
            if (coins > promised) best = b, promised = coins;
        }
        return best;
    }

    // Presses a reward button and waits for what it shows to end; true when it paid.
    bool watch(Button& button) {
        const std::string path = button.gameObject().path();
        const int before = balance();
        const int ended = adWatch_->ended;
        adWatch_->shown.clear();
        say("press " + path + " to watch a video");
        if (!button.press()) {
            say("the reward button cannot be pressed");
            return false;
        }
        for (double t = 0; t < kVideoLimit && adWatch_->ended == ended; t += kGlance / 5)
            e_.runFor(kGlance / 5);
        const int paid = balance() - before;
        if (adWatch_->shown.empty()) {
            say("no video showed");
            return false;
        }
        VideoRecord& v = newVideo(e_, tally_);
        v.button = path;
        v.ad = adWatch_->shown;
        v.paid = paid;
        v.balance = balance();
        say(fmt::format("watched {}: it paid {}, {} in all",
                        v.ad == "video" ? "a video" : "a rewarded ad", count(paid, "coin", "coins"),
                        count(balance(), "coin", "coins")));
        return paid > 0;
    }

    // The last whole number in a label ("BUY 500", "REQUIRED COINS: 800").
    static std::optional<int> lastNumber(const std::string& s) {
        const auto end = s.find_last_of("0123456789");
        if (end == std::string::npos) return std::nullopt;
        const auto begin = s.find_last_not_of("0123456789", end);
        return number(s.substr(begin == std::string::npos ? 0 : begin + 1,
                               end - (begin == std::string::npos ? 0 : begin + 1) + 1));
    }

    // ---- finding and pressing

    std::string sceneName() const { return e_.scenes().activeSceneName(); }

    GameObject* find(const std::string& path) const {
        Scene* s = e_.scenes().activeScene();
        return s ? s->find(path) : nullptr;
    }

    std::string labelText(const std::string& path) const {
        GameObject* o = find(path);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : "?";
    }

    static std::optional<int> number(const std::string& s) {
        try {
            std::size_t used = 0;
            const int n = std::stoi(s, &used);
            if (used == s.size()) return n;
        } catch (...) {
        }
        return std::nullopt;
    }

    int balance() const { return e_.prefs().GetInt(game::keys::coins); }

    bool shown(const std::string& path) const {
        GameObject* o = find(path);
        return o && o->activeInHierarchy();
    }

    bool buyButtonShown() const {
        GameObject* buy = find("Canvas/WeaponPanel/Buy");
        return buy && buy->activeInHierarchy();
    }

    bool press(const std::string& path, bool narrate = true) {
        GameObject* o = find(path);
        if (!o) return stuck("no object \"" + path + "\"");
        Button* b = o->getComponent<Button>();
        if (!b) return stuck("\"" + path + "\" has no button");
        return pressButton(*b, narrate);
    }

    bool pressButton(Button& b, bool narrate = true) {
        const std::string path = b.gameObject().path();
        if (narrate) say("press " + path);
        if (!b.press())
            return stuck("the button \"" + path + "\" cannot be pressed (" +
                         (b.interactable ? "not shown" : "not interactable") + ")");
        return true;
    }

    // The button whose click the scene binds to `component`.`handler`, below `within` when
    // given (the dialog a button sits in), shown ones only when asked.
    Button* boundButton(const std::string& component, const std::string& handler, bool shownOnly,
                        GameObject* within = nullptr) const {
        Button* found = nullptr;
        auto visit = [&](GameObject& o) {
            if (found || (shownOnly && !o.activeInHierarchy())) return;
            for (Button* b : o.getComponents<Button>())
                for (const EventListener& l : b->onClick.persistent())
                    if (l.component == component && l.handler == handler) found = b;
        };
        if (within) {
            for (Button* b : within->getComponentsInChildren<Button>(!shownOnly))
                visit(b->gameObject());
        } else if (Scene* s = e_.scenes().activeScene()) {
            s->forEachObject(visit);
        }
        return found;
    }

    Button* awaitButton(const std::string& component, const std::string& handler, double seconds) {
        const std::string scene = sceneName();
        for (double t = 0; t < seconds && sceneName() == scene; t += kGlance / 5) {
            if (Button* b = boundButton(component, handler, true)) return b;
            e_.runFor(kGlance / 5);
        }
        return boundButton(component, handler, true);
    }

    void glance() { e_.runFor(kGlance); }

    void leaveScene() {
        const std::string from = sceneName();
        for (double t = 0; t < kSceneChangeLimit; t += kGlance / 5) {
            if (sceneName() != from || !contentLoads()) return;
            e_.runFor(kGlance / 5);
        }
        if (sceneName() == from && contentLoads()) stuck("the scene did not change");
    }

    // ---- narration and outcome

    void say(const std::string& line) {
        out_ << stamp(e_) << "player: " << line << "\n";
        out_.flush();  // a line at a time, like the narration
    }

    // False, ending the run, once a scene has failed to load: its content is bad.
    bool contentLoads() {
        if (code_ == kAutoplayBadContent) return false;
        auto error = session_.newContentError();
        if (!error) return true;
        say(fmt::format("cannot go on in scene \"{}\": a scene failed to load{}", sceneName(),
                        err_ ? "" : ": " + *error));
        if (err_) {
            out_.flush();
            *err_ << "pounce: " << *error << "\n";
        }
        code_ = kAutoplayBadContent;
        return false;
    }

    bool stuck(const std::string& why) {
        say(fmt::format("cannot go on in scene \"{}\": {}", sceneName(), why));
        code_ = kAutoplayStuck;
        return false;
    }

    int endedEarly(const std::string& why) {
        say(fmt::format("the run ends early in scene \"{}\": {}", sceneName(), why));
        code_ = kAutoplayEndedEarly;
        return code_;
    }

    Session& session_;
    Engine& e_;
    std::ostream& out_;
    std::ostream* err_;
    RunTally& tally_;
    const DriverSettings driver_;
    std::shared_ptr<AdWatch> adWatch_ = std::make_shared<AdWatch>();
    int levels_ = 3;
    int cleared_ = 0;
    bool helpSeen_ = false;
    int lossLevel_ = 0;   // the level the losses below were on
    int lossesHere_ = 0;  // game overs and restarts on it in a row
    int code_ = 0;
    bool done_ = false;             // the last level is cleared and the menu asked for
    bool finished_ = false;         // back in the game menu after the last level
    bool kittensVisited_ = false;   // the kitten screen has been seen on this road
    bool backFromKittens_ = false;  // the next weapon screen is the one the kittens lead back to
    ShopVisit weapons_{nullptr, "the weapon screen", false, std::nullopt};
    ShopVisit panels_{"Canvas/GameMenu/Armory", "the purchase panels", false, std::nullopt};
    ShopVisit selector_{"Canvas/GameMenu/Arsenal", "the weapon selector", false, std::nullopt};
};

}  // namespace

int autoplay(Session& session, int levels, std::ostream& out, RunTally& tally, std::ostream* err,
             const DriverSettings& driver) {
    Road road(session, out, tally, err, driver);
    return road.run(levels);
}

}  // namespace pounce::app
