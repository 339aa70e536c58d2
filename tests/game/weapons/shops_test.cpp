// The purchase panels and the weapon selector where the scenario scripts cannot reach: screens
// whose scene leaves every reference unset, and prices that a scene may not give.
#include <string>

#include <gtest/gtest.h>

#include "engine/registry.h"
#include "game_fixture.h"

namespace pounce::testing {
namespace {

class ShopsTest : public GameFixture {};

// Every frame and every handler of a bare component: nothing is set, so everything is skipped.
TEST_F(ShopsTest, AScreenWithNoReferencesSetRunsEveryHandlerWithoutTouchingAny) {
    for (const char* type : {"weaponPerchase", "SelectionMenu", "WeaponSelector"}) {
        SCOPED_TRACE(type);
        restart();
        engine().prefs().SetInt("coins", 5000);
        loadInline(std::string(R"({"objects": [{"name": "S", "components": [{"type": ")") + type +
                   R"("}]}]})");
        const TypeInfo* info = Registry::instance().find(type);
        ASSERT_NE(info, nullptr);
        Component* c = nullptr;
        for (Component* each : find("S")->getComponents<Component>())
            if (each->typeInfo() == info) c = each;
        ASSERT_NE(c, nullptr);
        // Every stored slot, the ones outside both tables included.
        for (int slot = -1; slot <= 6; ++slot) {
            engine().prefs().SetInt("count", slot);
            frames(1);
            for (const HandlerInfo& h : info->handlers)
                h.call(*c, Value());
            frames(1);
        }
        engine().prefs().SetInt("coins", 0);
        for (const HandlerInfo& h : info->handlers)
            h.call(*c, Value());
        seconds(2.5);  // the not-enough routines run out with nothing to write to
        EXPECT_EQ(engine().application().lastLink(), "") << "empty links are refused";
    }
}

TEST_F(ShopsTest, ASceneCannotGiveTheSelectorAPriceBelowZero) {
    for (const char* field : {"m4_coins", "sniper_coins", "shotgun_coins"}) {
        auto loaded = engine().scenes().content().compileScene(
            std::string(
                R"({"objects": [{"name": "S", "components": [{"type": "WeaponSelector", ")") +
                field + R"(": -5}]}]})",
            "shop.json", "Shop");
        ASSERT_FALSE(loaded) << field;
        EXPECT_EQ(loaded.error().message, std::string("shop.json: S: WeaponSelector.") + field +
                                              ": expected a whole number of at least 0, got -5");
    }
    auto free = engine().scenes().content().compileScene(
        R"({"objects": [{"name": "S", "components": [{"type": "WeaponSelector", "m4_coins": 0}]}]})",
        "shop.json", "Shop");
    EXPECT_TRUE(free) << "a price of 0 gives the weapon away, which a scene may do";
}

}  // namespace
}  // namespace pounce::testing
