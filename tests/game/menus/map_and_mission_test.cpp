// The map screen's panel groups and the mission screen's single mission.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/time.h"
#include "game/menus/main_selection.h"
#include "game/menus/mission_select.h"
#include "game_fixture.h"

namespace pounce::testing {
namespace {

using game::MAINSelection;
using game::MissionSelect;

// The name goes into the JSON text unescaped, so it must not contain quotes or backslashes. Panels
// are active by default, so a test can see the screen hide them, and the durations of 0 make that
// visible at once.
std::string panel(const std::string& name, bool active = true) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "UIPanelAnim", "inDuration": 0, "outDuration": 0}]})";
}

// One panel per list; the sub-level lists as long as `subLevels` says.
std::string mapScene(int subLevels) {
    std::string subs;
    // The separator goes before each name except the first: 2 gives "Sub0", "Sub1", and 0 gives an
    // empty text, which leaves the four lists as valid empty arrays.
    for (int i = 0; i < subLevels; ++i)
        subs += std::string(i ? ", " : "") + "\"Sub" + std::to_string(i) + "\"";
    // The same names go into all four sub-level lists, so Sub0 belongs to each of the maps.
    std::string s = R"({"objects": [
      {"name": "Click", "components": [{"type": "AudioSource"}]},
      {"name": "Screen", "components": [{"type": "MAINSelection", "audio_source": "Click", "audioclip": "ui_click",
        "mainSelectionAnim": ["Maps"], "DustPaneelAnim": ["Dust"], "GreenPaneel": ["Green"],
        "BuildingPaneel": ["Building"], "ArmyPaneel": ["Army"],
        "Army_Sub_levels_Paneel": [)" +
                    subs + R"(], "building_Sub_levels_Paneel": [)" + subs +
                    R"(], "Dsut_Sub_levels_Paneel": [)" + subs +
                    R"(], "jungle_Sub_levels_Paneel": [)" + subs + R"(]}]})";
    for (const char* p : {"Maps", "Dust", "Green", "Building", "Army"})
        s += "," + panel(p);
    for (int i = 0; i < subLevels; ++i)
        s += "," + panel("Sub" + std::to_string(i));
    return s + "]}";
}

class MapScreenTest : public GameFixture {
  protected:
    // Pass 0 for a screen whose sub-level lists are empty; no Sub objects are created then.
    MAINSelection& open(int subLevels = 1) {
        loadInline(mapScene(subLevels));
        frames(1);
        return *first<MAINSelection>();
    }
    // The names come out in the order of this list, so expected vectors must follow it. Sub0 may
    // not exist, hence the null check. Further sub-levels are not looked at.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (const char* p : {"Maps", "Dust", "Green", "Building", "Army", "Sub0"})
            if (find(p) && find(p)->activeSelf()) out.push_back(p);
        return out;
    }
    int clicks() { return find("Click")->getComponent<AudioSource>()->playCount(); }
};

TEST_F(MapScreenTest, FirstFrameShowsOnlyTheMapScreenAndRunsTime) {
    Time::setTimeScale(0.0f);
    open();
    // All the panels start active in the scene text, so the dust, green, building, army and
    // sub-level panels must have been hidden by the screen's start.
    EXPECT_EQ(shown(), std::vector<std::string>{"Maps"});
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(MapScreenTest, EachMapButtonShowsItsOwnListAsWired) {
    struct Case {
        void (MAINSelection::*handler)();
        const char* shows;
    };
    // building shows the green list and jungle the building list: that is how they are wired.
    const Case cases[] = {{&MAINSelection::Dust, "Dust"},
                          {&MAINSelection::building, "Green"},
                          {&MAINSelection::jungle, "Building"},
                          {&MAINSelection::city, "Army"}};
    MAINSelection& screen = open();
    int expectedClicks = 0;
    for (const Case& c : cases) {
        // The second press shows that a button sets its list and does not toggle it. The screen is
        // not reopened between buttons, so each one must also hide the list before it, and the
        // clicks add up to 8.
        for (int twice = 0; twice < 2; ++twice) {
            (screen.*c.handler)();
            EXPECT_EQ(shown(), (std::vector<std::string>{"Maps", c.shows})) << c.shows;
            EXPECT_EQ(clicks(), ++expectedClicks) << "clicks whatever the sound switch says";
        }
    }
}

TEST_F(MapScreenTest, ShortSubLevelListsAreReportedNotReadPast) {
    MAINSelection& screen = open(0);
    // The driving list now has the indexes 0 and 1 while its sub-level list has none, so both
    // lookups would run past the end.
    screen.DustPaneelAnim.push_back(screen.DustPaneelAnim[0]);  // two entries, no sub-levels
    screen.Dust();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Maps", "Dust"}));
    bool reported = false;
    // The result is gathered over all lines, since other messages, such as one for entry 0, may
    // stand before or after this one.
    for (const auto& l : engine().log().lines())
        reported |= l == "MAINSelection: Dsut_Sub_levels_Paneel has no entry 1 for DustPaneelAnim";
    EXPECT_TRUE(reported);
}

TEST_F(MapScreenTest, AnEmptyDrivingListStillHidesTheOthersAndClicks) {
    MAINSelection& screen = open();
    // This puts a list on the screen first, so that there is something for city() to hide.
    screen.Dust();
    // ArmyPaneel is the list city() works through. Emptied, it gives the handler nothing to show,
    // yet hiding the dust list and playing the click must not depend on it having entries.
    screen.ArmyPaneel.clear();
    screen.city();
    EXPECT_EQ(shown(), std::vector<std::string>{"Maps"});
    EXPECT_EQ(clicks(), 2);
}

// The four missions are not marked inactive, so the screen's start has to hide them. Their
// outDuration of 0 lets a hidden panel go inactive without a wait.
const char* const kMissions = R"({"objects": [
  {"name": "Click", "components": [{"type": "AudioSource"}]},
  {"name": "Screen", "components": [{"type": "MissionSelect", "audio_source": "Click", "audioclip": "ui_click",
    "Dust_hostage": "Hostage", "Dust_bombgs": "Bomb", "Dust_levelg": "Level", "Dust_Zombiesgg": "Zombies"}]},
  {"name": "Hostage", "components": [{"type": "UIPanelAnim", "outDuration": 0}]},
  {"name": "Bomb", "components": [{"type": "UIPanelAnim", "outDuration": 0}]},
  {"name": "Level", "components": [{"type": "UIPanelAnim", "outDuration": 0}]},
  {"name": "Zombies", "components": [{"type": "UIPanelAnim", "outDuration": 0}]}
]})";

class MissionScreenTest : public GameFixture {
  protected:
    // The names are joined without a separator: an empty text means nothing is shown, and two
    // panels at once would give something like "HostageBomb", which matches no single expected
    // name.
    std::string shown() {
        std::string s;
        for (const char* p : {"Hostage", "Bomb", "Level", "Zombies"})
            if (find(p)->activeSelf()) s += p;
        return s;
    }
};

TEST_F(MissionScreenTest, OpensWithEveryMissionHiddenAndShowsOneAtATime) {
    Time::setTimeScale(0.0f);
    // The scene is loaded under another name so that the change to "Main Menu" at the end can be
    // seen.
    loadInline(kMissions, "Missions");
    frames(1);
    MissionSelect& screen = *first<MissionSelect>();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    struct Case {
        void (MissionSelect::*handler)();
        const char* shows;
    };
    // The cases share one screen and nothing is closed between them, so each handler must hide the
    // mission shown by the previous one.
    for (const Case& c :
         {Case{&MissionSelect::hostage, "Hostage"}, Case{&MissionSelect::bomb, "Bomb"},
          Case{&MissionSelect::level_mode, "Level"},
          Case{&MissionSelect::Zombies_level, "Zombies"}}) {
        (screen.*c.handler)();
        EXPECT_EQ(shown(), c.shows);
    }
    // Read before Back_menu(), because the Click object belongs to the scene that is about to be
    // replaced.
    EXPECT_EQ(find("Click")->getComponent<AudioSource>()->playCount(), 4);
    screen.Back_menu();
    frames(1);
    EXPECT_EQ(engine().scenes().activeSceneName(), "Main Menu");
}

}  // namespace
}  // namespace pounce::testing
