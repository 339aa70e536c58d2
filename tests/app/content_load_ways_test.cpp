// A file compiles to the same blueprint whichever way its text is parsed: quickly, from
// simdjson's tape, or from nlohmann's document (the way every error is reported from). The
// game's own scenes and templates, and texts at the corners where two parsers could differ.
#include <bit>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/content.h"
#include "engine/registry.h"
#include "session.h"

namespace pounce::testing {
namespace {

namespace fs = std::filesystem;

// Everything a blueprint holds, spelled out: numbers to the bit, assets by kind and name.
std::string literal(const Value& v) {
    if (v.isFloat()) return fmt::format("{:a}", v.asNumber());
    if (v.isRef() && v.asRef().asset)
        return fmt::format("{}:{}", assetKindName(v.asRef().asset->kind), v.asRef().asset->name);
    return fmt::format("{}:{}", v.storage().index(), v.toLiteral());
}
std::string spell(const ValueBlueprint& v) {
    std::string out =
        fmt::format("<{} {} @{}", static_cast<int>(v.kind), literal(v.literal.value()), v.object);
    for (std::size_t i = 0; i < v.items.size(); ++i)
        out += fmt::format(" {}={}", i < v.names.size() ? v.names[i] : "", spell(v.items[i]));
    for (const auto& l : v.listeners)
        out += fmt::format(" on {} {}.{}({})", l.target, l.component, l.handler,
                           literal(l.arg.value()));
    return out + ">";
}
std::string spell(const ObjectBlueprint& o, int depth = 0) {
    std::string out = fmt::format(
        "{:{}}{} tag={} layer={} active={} at=({:a},{:a},{:a}) "
        "turn=({:a},{:a},{:a}) size=({:a},{:a},{:a})\n",
        "", depth * 2, o.name, o.tag, o.layer, o.active, o.position.x, o.position.y, o.position.z,
        o.rotation.x, o.rotation.y, o.rotation.z, o.scale.x, o.scale.y, o.scale.z);
    for (const auto& c : o.components) {
        out += fmt::format("{:{}}  [{} enabled={}]", "", depth * 2, c.type->name, c.enabled);
        for (const auto& [field, value] : c.fields)
            out += fmt::format(" {}={}", field->name, spell(value));
        out += "\n";
    }
    for (const auto& child : o.children)
        out += spell(child, depth + 1);
    return out;
}
std::string spell(const Loaded<SceneBlueprint>& s) {
    if (!s) return "error: " + s.error().message;
    std::string out = fmt::format("{} objects\n", s.value()->objectCount);
    for (const auto& r : s.value()->roots)
        out += spell(r);
    return out;
}

// Two loaders of one folder, the first parsing quickly where it can, the second never.
struct BothWays {
    explicit BothWays(const fs::path& dir) : quick(dir, quickAssets), full(dir, fullAssets) {
        app::registerAllTypes();
        full.setQuickParse(false);
    }
    AssetTable quickAssets, fullAssets;
    pounce::Content quick, full;
};

TEST(ContentLoadWays, TheGamesScenesAndTemplatesCompileTheSameEitherWay) {
    BothWays both(POUNCE_CONTENT_DIR);
    ASSERT_FALSE(both.quick.loadIndex());
    ASSERT_FALSE(both.full.loadIndex());
    for (const std::string& name : both.quick.buildList()) {
        SCOPED_TRACE(name);
        const auto quick = both.quick.scene(name);
        ASSERT_TRUE(quick) << quick.error().message;
        EXPECT_EQ(spell(quick), spell(both.full.scene(name)));
    }
    for (const auto& entry : fs::directory_iterator(fs::path(POUNCE_CONTENT_DIR) / "templates")) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const auto quick = both.quick.templ(name);
        const auto full = both.full.templ(name);
        ASSERT_TRUE(quick && full);
        EXPECT_EQ(spell(*quick.value()), spell(*full.value()));
    }
}

TEST(ContentLoadWays, TextsWhereParsersCouldDifferCompileTheSameEitherWay) {
    const fs::path dir = fs::path(::testing::TempDir()) / "content_load_ways";
    fs::remove_all(dir);
    fs::create_directories(dir / "parts");
    std::ofstream(dir / "parts/outer.json") << R"({"include": "inner", "tag": "Player"})";
    std::ofstream(dir / "parts/inner.json")
        << R"({"name": "Inner", "layer": 3, "children": [{"name": "C", "tag": "Inner"}]})";
    BothWays both(dir);
    const char* const texts[] = {
        // A name given twice: its last value, in its first place.
        R"({"objects": [{"name": "A", "tag": "x", "name": "B", "tag": "Player"}]})",
        R"({"objects": [{"name": "S", "components": [{"type": "Slider", "maxValue": 1,
            "maxValue": 2}]}], "objects": [{"name": "T"}]})",
        // Siblings that give the same keys in the same order, then in another order, twice,
        // or fewer; and components that name their type late, twice, or after a wrong one.
        R"({"objects": [{"name": "A", "tag": "a"}, {"name": "B", "tag": "b"},
            {"tag": "c", "name": "C"}, {"name": "D", "tag": "d", "tag": "Player"}, {"name": "E"},
            {"name": "F", "tag": "f", "layer": 2}, {"name": "G", "tag": "g"}]})",
        R"({"objects": [{"name": "S", "components": [
            {"type": "Slider", "maxValue": 1, "minValue": 0}, {"type": "Slider", "maxValue": 3},
            {"minValue": 2, "type": "Slider", "maxValue": 4},
            {"type": "Button", "maxValue": 5, "type": "Slider"},
            {"type": 7, "wholeNumbers": true, "type": "Slider"},
            {"type": "Slider", "maxValue": 6, "minValue": 1}]}]})",
        // Numbers: negative zero, underflow, integers as floats, the largest unsigned.
        R"({"objects": [{"name": "N", "position": [-0, -0.0, 1e-400], "scale": [1e2, 3, 0.1],
            "components": [{"type": "Slider", "minValue": -0, "maxValue": 18446744073709551615,
            "wholeNumbers": true}]}]})",
        R"({"objects": [{"name": "Shop", "components": [{"type": "ExampleShopController",
            "m_ShopItems": [{"costToUnlock": 5, "prefKeyName": "a", "costToUnlock": 7},
            {"lockState": 1}]}]}]})",
        // Escapes, and a byte-order mark that only one of the parsers reads past.
        R"({"objects": [{"name": "\u00e9\n\"\\ \ud83d\ude00", "tag": "\u0041"}]})",
        "\xEF\xBB\xBF{\"objects\": [{\"name\": \"Marked\"}]}",
        // Parts that include parts, with the entry's keys over theirs.
        R"({"objects": [{"include": "outer", "name": "X", "position": [1, 2, 3]},
            {"include": "inner", "children": []}]})",
        // Listeners, their arguments and references resolved by path.
        R"({"objects": [{"name": "P"}, {"name": "B", "components": [{"type": "Button",
            "onClick": [{"target": "P", "handler": "SetActive", "arg": false},
                        {"target": "R", "component": "Explosiverocket", "handler": "ApplyDamage",
                         "arg": 2}]}]},
            {"name": "R", "components": [{"type": "Explosiverocket"}]}]})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto quick = both.quick.compileScene(text, "t.json", "T");
        ASSERT_TRUE(quick) << quick.error().message;
        EXPECT_EQ(spell(quick), spell(both.full.compileScene(text, "t.json", "T")));
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pounce::testing
