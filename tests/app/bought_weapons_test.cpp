// A weapon bought is a weapon carried: the M4 bought in each of the three shops, each time on a
// fresh store, is carried in "Dry", and the kills it makes are counted as the M4's in the run's
// summary.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command_run.h"

namespace {

using pounce::testing::shell;

TEST(BoughtWeapons, TheM4FromEachShopIsCarriedAndItsKillsAreCounted) {
    for (const char* shop : {"weapon_screen", "purchase_panels", "weapon_selector"}) {
        SCOPED_TRACE(shop);
        const std::string script =
            std::string(POUNCE_TEST_DIR) + "/../scenarios/shops/bought_m4/" + shop + ".pounce";
        const std::string summary =
            ::testing::TempDir() + "bought_weapons_" + shop + ".summary.json";
        const auto run = shell(std::string(POUNCE_BINARY) + " play --prefs :memory: --script " +
                               script + " --summary " + summary);
        ASSERT_EQ(run.code, 0) << run.out;
        nlohmann::json s;
        std::ifstream(summary) >> s;
        EXPECT_EQ(s["scene"], "Dry");
        EXPECT_GE(s["kills_by_weapon"].value("M4", 0), 1) << s["kills_by_weapon"].dump();
        EXPECT_EQ(s["kills_by_weapon"].value("M1911", 0), 0) << s["kills_by_weapon"].dump();
        std::filesystem::remove(summary);
    }
}

}  // namespace
