// Words for the JSON harnesses from the registry itself, so that the fuzzers know every type
// and field the game has, and seeds that put each bounded whole number (a price, a count) just
// inside and just outside its bounds:
//   fuzz_words SEED_DIR > words.dict
// prints the dictionary entries and writes each seed into SEED_DIR twice: as a scene
// (NAME.scene.json) and as a template (NAME.template.json).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/registry.h"
#include "session.h"

namespace {

using nlohmann::json;

// A field's least and greatest values, where the registry gives them.
template <class Type>
std::optional<std::int64_t> minimumOf(const Type& t) {
    if constexpr (requires { t.minimum; })
        if (t.minimum) return static_cast<std::int64_t>(*t.minimum);
    return std::nullopt;
}
template <class Type>
std::optional<std::int64_t> maximumOf(const Type& t) {
    if constexpr (requires { t.maximum; })
        if (t.maximum) return static_cast<std::int64_t>(*t.maximum);
    return std::nullopt;
}

// Which side of its bounds a seed puts every bounded number at.
enum class Edge { BelowMinimum, AtMinimum, AtMaximum, AboveMaximum };

std::optional<std::int64_t> edgeOf(const pounce::FieldType& t, Edge edge) {
    const auto lo = minimumOf(t), hi = maximumOf(t);
    switch (edge) {
        case Edge::BelowMinimum:
            if (lo) return *lo - 1;
            break;
        case Edge::AtMinimum:
            return lo;
        case Edge::AtMaximum:
            return hi;
        case Edge::AboveMaximum:
            if (hi) return *hi + 1;
            break;
    }
    return std::nullopt;
}

// A value of type `t` whose bounded numbers sit at `edge`, other fields left out; nothing when
// `t` holds no bounded number with that edge.
std::optional<json> edgeValue(const pounce::FieldType& t, Edge edge) {
    using pounce::FieldKind;
    switch (t.kind) {
        case FieldKind::Int:
            if (auto v = edgeOf(t, edge)) return json(*v);
            return std::nullopt;
        case FieldKind::Array:
            if (!t.element) return std::nullopt;
            if (auto v = edgeValue(*t.element, edge)) return json::array({*v});
            return std::nullopt;
        case FieldKind::Record: {
            if (!t.record) return std::nullopt;
            json out = json::object();
            for (const auto& f : t.record->fields)
                if (auto v = edgeValue(f.type, edge)) out[f.name] = *v;
            if (out.empty()) return std::nullopt;
            return out;
        }
        default:
            return std::nullopt;
    }
}

void collectWords(const pounce::FieldType& t, std::set<std::string>& words) {
    if (auto lo = minimumOf(t)) {
        words.insert(std::to_string(*lo));
        words.insert(std::to_string(*lo - 1));
    }
    if (auto hi = maximumOf(t)) {
        words.insert(std::to_string(*hi));
        words.insert(std::to_string(*hi + 1));
    }
    if (t.element) collectWords(*t.element, words);
    if (t.record)
        for (const auto& f : t.record->fields) {
            words.insert(json(f.name).dump());
            collectWords(f.type, words);
        }
    for (const char* name : t.enumNames)
        words.insert(json(name).dump());
}

// One dictionary entry: the word in double quotes, with quotes, backslashes and bytes outside
// printable ASCII escaped.
std::string entry(const std::string& word) {
    std::string out = "\"";
    for (unsigned char c : word) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_words SEED_DIR > words.dict\n");
        return 2;
    }
    const std::filesystem::path seeds = argv[1];
    std::filesystem::create_directories(seeds);
    pounce::app::registerAllTypes();
    std::set<std::string> words;
    int written = 0;
    for (const pounce::TypeInfo* type : pounce::Registry::instance().all()) {
        words.insert(json(type->name).dump());
        for (const auto& field : type->fields) {
            words.insert(json(field.name).dump());
            collectWords(field.type, words);
            const Edge edges[] = {Edge::BelowMinimum, Edge::AtMinimum, Edge::AtMaximum,
                                  Edge::AboveMaximum};
            const char* const edgeNames[] = {"below_minimum", "at_minimum", "at_maximum",
                                             "above_maximum"};
            for (int e = 0; e < 4; ++e) {
                const auto value = edgeValue(field.type, edges[e]);
                if (!value) continue;
                const json component = {{"type", type->name}, {field.name, *value}};
                const json object = {{"name", "Bounded"}, {"components", json::array({component})}};
                const std::string stem = type->name + "." + field.name + "." + edgeNames[e];
                std::ofstream(seeds / (stem + ".template.json")) << object.dump(1) << "\n";
                std::ofstream(seeds / (stem + ".scene.json"))
                    << json{{"objects", json::array({object})}}.dump(1) << "\n";
                words.insert(json(field.name).dump() + ": " + value->dump());
                ++written;
            }
        }
    }
    std::printf(
        "# From the registry: every type, field and enumeration name, and the bounds of\n"
        "# bounded fields (%d seeds in %s).\n",
        written, seeds.string().c_str());
    for (const auto& w : words)
        std::printf("%s\n", entry(w).c_str());
    return 0;
}
