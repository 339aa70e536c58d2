/*
 * Reads the HUD's slots from JSON, finds the slot for a widget path and works out its rectangle on
 * a given screen. loadHudLayout reads the file and hands its text to parseHudLayout, which checks
 * each slot and stops at the first mistake with a message naming the file, the slot and the field.
 * At draw time find asks HudSlot::matches in file order, place turns anchor, offset and size into
 * pixels, and formatHudText fills a slot's text pattern.
 */
#include "view/hud_layout.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace pounce::view {

using nlohmann::json;

// These words are the ones parseHudLayout accepts for "style", so the two lists must change
// together.
const char* hudStyleName(HudStyle s) {
    switch (s) {
        case HudStyle::Chip:
            return "chip";
        case HudStyle::Round:
            return "round";
        case HudStyle::Bar:
            return "bar";
        case HudStyle::Icon:
            return "icon";
        case HudStyle::Button:
            return "button";
    }
    return "?";
}

bool HudSlot::matches(const std::string& path) const {
    if (widget.size() >= 2 && widget.ends_with("/*")) {
        const std::string parent = widget.substr(0, widget.size() - 1);  // keeps the slash
        return path.starts_with(parent) && path.find('/', parent.size()) == std::string::npos &&
               path.size() > parent.size();
    }
    return widget == path;
}

// Each axis is settled by its own switch. For TopRight with at (10, 20), size (100, 40) and scale
// 1.5 on a 1920 by 1080 screen, x is 1920 - 15 - 150 = 1755 and y is 30, giving a rectangle of 150
// by 60.
Rect HudSlot::place(glm::vec2 screen, float s) const {
    const glm::vec2 sz = size * s, off = at * s;
    float x = 0, y = 0;
    switch (anchor) {
        case HudAnchor::TopLeft:
        case HudAnchor::Left:
        case HudAnchor::BottomLeft:
            x = off.x;
            break;
        case HudAnchor::Top:
        case HudAnchor::Bottom:
            // On a centred axis there is no edge to go inward from, so a positive offset moves the
            // slot right, or down in the switch below.
            x = (screen.x - sz.x) * 0.5f + off.x;
            break;
        case HudAnchor::TopRight:
        case HudAnchor::Right:
        case HudAnchor::BottomRight:
            x = screen.x - off.x - sz.x;
            break;
    }
    switch (anchor) {
        case HudAnchor::TopLeft:
        case HudAnchor::Top:
        case HudAnchor::TopRight:
            y = off.y;
            break;
        case HudAnchor::Left:
        case HudAnchor::Right:
            y = (screen.y - sz.y) * 0.5f + off.y;
            break;
        case HudAnchor::BottomLeft:
        case HudAnchor::Bottom:
        case HudAnchor::BottomRight:
            y = screen.y - off.y - sz.y;
            break;
    }
    return {x, y, sz.x, sz.y};
}

const HudSlot* HudLayout::find(const std::string& path) const {
    for (const HudSlot& s : slots)
        if (s.matches(path)) return &s;
    return nullptr;
}

std::optional<std::string> formatHudText(
    const std::string& pattern,
    const std::function<std::optional<std::string>(const std::string&)>& value) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Closing braces that belong to a name are stepped over below, so one met here has no
        // opening.
        if (pattern[i] == '}') return std::nullopt;
        if (pattern[i] != '{') {
            out += pattern[i];
            continue;
        }
        // Looking for either brace catches a second "{" before the close, as in "{a{b}". An empty
        // "{}" is refused as well.
        const std::size_t end = pattern.find_first_of("{}", i + 1);
        if (end == std::string::npos || pattern[end] != '}' || end == i + 1) return std::nullopt;
        const std::optional<std::string> v = value(pattern.substr(i + 1, end - i - 1));
        if (!v) return std::nullopt;
        out += *v;
        // Goes on after the closing brace. The inserted value is not scanned, so braces inside it
        // are kept as plain text.
        i = end;
    }
    return out;
}

namespace {

bool vec2(const json& j, glm::vec2& out, bool positive) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    // Checked after the conversion, since a number that fits JSON may not fit a float.
    if (!std::isfinite(out.x) || !std::isfinite(out.y)) return false;
    return !positive || (out.x > 0 && out.y > 0);
}

}  // namespace

std::optional<HudLayout> parseHudLayout(const std::string& text, const std::string& file,
                                        std::string& error) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        error = file + ": not JSON (" + e.what() + ")";
        return std::nullopt;
    }
    if (!j.is_object() || !j.contains("slots") || !j["slots"].is_array()) {
        error = file + ": slots: a list of slots is wanted";
        return std::nullopt;
    }
    static const std::pair<const char*, HudAnchor> kAnchors[] = {
        {"top-left", HudAnchor::TopLeft},   {"top", HudAnchor::Top},
        {"top-right", HudAnchor::TopRight}, {"left", HudAnchor::Left},
        {"right", HudAnchor::Right},        {"bottom-left", HudAnchor::BottomLeft},
        {"bottom", HudAnchor::Bottom},      {"bottom-right", HudAnchor::BottomRight}};
    static const std::pair<const char*, HudStyle> kStyles[] = {{"chip", HudStyle::Chip},
                                                               {"round", HudStyle::Round},
                                                               {"bar", HudStyle::Bar},
                                                               {"icon", HudStyle::Icon},
                                                               {"button", HudStyle::Button}};
    HudLayout out;
    for (std::size_t i = 0; i < j["slots"].size(); ++i) {
        const json& sj = j["slots"][i];
        const std::string at = file + ": slots[" + std::to_string(i) + "]";
        // Returns nullopt, so a check can set the message and leave the function in one statement.
        const auto fail = [&](const std::string& field, const std::string& what) {
            error = at + "." + field + ": " + what;
            return std::nullopt;
        };
        if (!sj.is_object()) {
            error = at + ": an object is wanted";
            return std::nullopt;
        }
        // Unknown keys are errors, so a misspelt field is reported instead of being silently
        // ignored.
        for (const auto& [k, v] : sj.items())
            if (k != "widget" && k != "anchor" && k != "at" && k != "size" && k != "style" &&
                k != "glyph" && k != "caption" && k != "text" && k != "with")
                return fail(k, "unknown field");
        HudSlot s;
        if (!sj.contains("widget") || !sj["widget"].is_string() ||
            sj["widget"].get<std::string>().empty())
            return fail("widget", "an object path is wanted");
        s.widget = sj["widget"];
        bool known = false;
        // A missing anchor becomes an empty string, which is in no table, so the field is
        // required; a missing style further down falls back to chip.
        const std::string anchor = sj.value("anchor", "");
        for (const auto& [name, a] : kAnchors)
            if (anchor == name) {
                s.anchor = a;
                known = true;
            }
        if (!known) return fail("anchor", "a corner or edge (top-left, top, ... bottom-right)");
        if (!sj.contains("at") || !vec2(sj["at"], s.at, false))
            return fail("at", "two numbers are wanted");
        if (!sj.contains("size") || !vec2(sj["size"], s.size, true))
            return fail("size", "two numbers above 0 are wanted");
        known = false;
        const std::string style = sj.value("style", "chip");
        for (const auto& [name, st] : kStyles)
            if (style == name) {
                s.style = st;
                known = true;
            }
        if (!known) return fail("style", "chip, round, bar, icon or button");
        if (sj.contains("glyph")) {
            if (!sj["glyph"].is_string()) return fail("glyph", "a name is wanted");
            s.glyph = sj["glyph"];
        }
        if (sj.contains("caption")) {
            if (!sj["caption"].is_string()) return fail("caption", "words are wanted");
            s.caption = sj["caption"];
        }
        for (const auto& [field, into] : {std::pair{"text", &s.text}, {"with", &s.with}})
            if (sj.contains(field)) {
                // Refusing empty strings here lets the checks below read an empty text or with as
                // "not given".
                if (!sj[field].is_string() || sj[field].get<std::string>().empty())
                    return fail(field, "words are wanted");
                *into = sj[field];
            }
        // A trial run in which any name gets an empty value: it tests the braces only, and does
        // not tell whether a name will have a value in the game.
        if (!s.text.empty() && !formatHudText(s.text, [](const std::string&) {
                return std::optional<std::string>("");
            }))
            return fail("text", "every { wants its }, around a Type.name");
        // Such a slot has no widget to take words from or to follow, so both fields are needed;
        // when both are missing the message names text.
        const bool own = s.widget.starts_with("view:");
        if (own && (s.text.empty() || s.with.empty()))
            return fail(own && s.text.empty() ? "text" : "with",
                        "a view: slot says a text while a widget it names is shown");
        // File order is kept, and find depends on it.
        out.slots.push_back(std::move(s));
    }
    return out;
}

std::optional<HudLayout> loadHudLayout(const std::string& contentDir, std::string& error) {
    const std::filesystem::path p = std::filesystem::path(contentDir) / "recipes" / "hud.json";
    std::error_code ec;
    // Having no file is not an error: with an empty layout find returns null for any path.
    if (!std::filesystem::exists(p, ec)) return HudLayout{};
    std::ifstream in(p, std::ios::binary);
    // If the file exists but cannot be opened the text stays empty, and parseHudLayout then
    // refuses it as not JSON.
    std::ostringstream text;
    text << in.rdbuf();
    return parseHudLayout(text.str(), p.string(), error);
}

}  // namespace pounce::view
