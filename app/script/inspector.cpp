#include "script/inspector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/short_text.h"
#include "nearest_name.h"
#include "script/literal.h"

namespace pounce::script {

namespace {

constexpr double kEpsilon = 1e-5;

const FieldInfo* findField(const TypeInfo* t, const std::string& name) {
    return t ? t->field(name) : nullptr;
}

// The fastest the game may be run from a script.
constexpr double kMostTimeScale = 100.0;

// Names of live objects, for a message: "A, B, C", at most a dozen.
std::string namesOf(const std::vector<std::unique_ptr<GameObject>>& objects) {
    constexpr std::size_t kMost = 12;
    std::string out;
    std::size_t n = 0;
    for (const auto& o : objects) {
        if (o->pendingRemoval()) continue;
        if (++n > kMost) return out + ", ...";
        out += (out.empty() ? "" : ", ") + o->name();
    }
    return out;
}

// What there is where a path stops matching, for its error: the children of the deepest
// object the path reaches ("Canvas/MainPanel holds Title, Play, Quit"), or the scene's roots.
std::string whatIsThere(const Scene& scene, std::string_view path) {
    const GameObject* at = nullptr;
    std::string meant;  // the path with its first unknown name replaced by the nearest there is
    for (std::size_t begin = 0; begin <= path.size();) {
        const std::size_t slash = std::min(path.find('/', begin), path.size());
        const std::string_view name = path.substr(begin, slash - begin);
        const auto& among = at ? at->children() : scene.roots();
        const GameObject* next = nullptr;
        std::vector<std::string> names;
        for (const auto& o : among) {
            if (o->pendingRemoval()) continue;
            if (o->name() == name) {
                next = o.get();
                break;
            }
            names.push_back(o->name());
        }
        if (!next) {
            if (auto near = app::nearestName(name, names))
                meant =
                    std::string(path.substr(0, begin)) + *near + std::string(path.substr(slash));
            break;
        }
        at = next;
        begin = slash + 1;
    }
    const std::string hint = meant.empty() ? "" : "is it \"" + meant + "\"? ";
    if (!at) return hint + "the scene's roots are " + namesOf(scene.roots());
    const std::string names = namesOf(at->children());
    return hint + at->path() + (names.empty() ? " has no children" : " holds " + names);
}

// The names of a type's fields or handlers, for a message: "a, b, c", at most a dozen.
template <class Info>
std::string listed(const std::vector<Info>& infos) {
    constexpr std::size_t kMost = 12;
    std::string out;
    for (std::size_t i = 0; i < infos.size() && i <= kMost; ++i)
        out += (i ? ", " : "") + (i == kMost ? std::string("...") : infos[i].name);
    return out;
}

template <class Info>
std::vector<std::string> namesIn(const std::vector<Info>& infos) {
    std::vector<std::string> names;
    for (const Info& i : infos)
        names.push_back(i.name);
    return names;
}

// Properties every object has; a component's are its object's.
bool objectProperty(GameObject& o, const std::string& name, Value& out) {
    if (name == "active" || name == "activeSelf")
        out = o.activeSelf();
    else if (name == "activeInHierarchy")
        out = o.activeInHierarchy();
    else if (name == "name")
        out = o.name();
    else if (name == "tag")
        out = o.tag();
    else if (name == "layer")
        out = o.layer();
    else if (name == "position")
        out = o.transform().position();
    else if (name == "localPosition")
        out = o.transform().localPosition();
    else if (name == "localScale")
        out = o.transform().localScale();
    else if (name == "rotation")
        out = o.transform().eulerAngles();
    else if (name == "path")
        out = o.path();
    else
        return false;
    return true;
}

bool setObjectProperty(GameObject& o, const std::string& name, const Value& v, std::string& error) {
    if (name == "active" || name == "activeSelf") {
        if (!v.isBool()) return error = "active takes true or false", false;
        o.SetActive(v.asBool());
    } else if (name == "name") {
        if (!v.isString()) return error = "name takes a string", false;
        o.setName(v.asString());
    } else if (name == "tag") {
        if (!v.isString()) return error = "tag takes a string", false;
        o.setTag(v.asString());
    } else if (name == "position") {
        if (!v.isVec3()) return error = "position takes (x, y, z)", false;
        o.transform().setPosition(v.asVec3());
    } else if (name == "rotation") {
        if (!v.isVec3()) return error = "rotation takes Euler angles (x, y, z)", false;
        o.transform().setEulerAngles(v.asVec3());
    } else {
        return false;
    }
    return true;
}

}  // namespace

Inspector::Inspector(Engine& engine) : engine_(engine) {
    Engine* e = &engine;
    auto number = [](const char* what, auto apply) {
        return [what, apply](const Value& v, std::string& error) {
            if (!v.isNumber()) return error = std::string(what) + " takes a number", false;
            return apply(v.asNumber(), error);
        };
    };
    addValue({{"scene", "the running scene's name", "expect scene == \"Main Menu\""},
              [e] { return Value(e->scenes().activeSceneName()); },
              {}});
    addValue({{"timescale", "the global time scale (settable, 0 to 100)", "set timescale 0"},
              [e] { return Value(e->time().timeScale); },
              number("timescale", [e](double v, std::string& error) {
                  // Below 0 the game's clock would run backwards; far above, a frame would
                  // step past whole fights.
                  if (v < 0 || v > kMostTimeScale)
                      return error = fmt::format("timescale takes 0 to {}, not {}", kMostTimeScale,
                                                 Value(v).toLiteral()),
                             false;
                  e->time().timeScale = v;
                  return true;
              })});
    addValue({{"volume", "the master volume (settable)", "expect volume == 1"},
              [e] { return Value(e->masterVolume()); },
              number("volume", [e](double v, std::string& error) {
                  float f = 0.0f;
                  if (floatFrom(v, f) != NumberFit::Fits)
                      return error = "volume: " + floatRangeError(Value(v).toLiteral()), false;
                  e->masterVolume() = f;
                  return true;
              })});
    addValue({{"link", "the last external link the game opened", "expect link == \"\""},
              [e] { return Value(e->application().lastLink()); },
              {}});
    addValue({{"quit", "whether the game asked to quit", "expect quit == false"},
              [e] { return Value(e->application().quitRequested()); },
              {}});
    addValue({{"frame", "frames run since the start", "expect frame >= 60"},
              [e] { return Value(e->time().frameCount); },
              {}});
    addValue({{"time", "game time in seconds since the start (stands still at time scale 0)",
               "expect time > 1.5"},
              [e] { return Value(e->time().time); },
              {}});
    addValue({{"realtime", "unscaled time in seconds since the start (the narration's clock)",
               "expect realtime >= 1.5"},
              [e] { return Value(e->time().unscaledTime); },
              {}});
}

std::vector<Form> Inspector::valueForms() {
    return {
        {"@Type", "the first component of that type in the running scene, active or not",
         "expect @InGamelevleGreen.enabled == true"},
        {"PATH", "an object by its path from a root of the running scene",
         "expect Canvas/MainPanel.active == true"},
        {"\"PATH\"", "a path holding spaces", "expect \"Main Camera\".active == true"},
        {"VALUE.field",
         "a component's field, an object's property, or a field of any component "
         "of an object; references are followed",
         "expect @InGamelevleGreen.Level_no.text == \"LEVEL 1\""},
        {"VALUE[i]", "an element of a list, from 0",
         "expect @weaponSelection.weapons_objects[3].active == false"},
        {"object properties",
         "active, activeInHierarchy, name, tag, layer, position, "
         "localPosition, localScale, rotation, path; a component's are its object's",
         "expect Canvas/TopBar.activeInHierarchy == true"},
        {"widget and audio fields",
         "text, fillAmount, color, sprite, value, isOn, interactable, "
         "playing, clip, pitch, enabled",
         "expect @ControlBackground.musicBk.playing == false"},
        {"vector parts", ".x .y .z .magnitude of vectors; .r .g .b .a of colours",
         "expect @KittenController.position.y < 5"},
        {"list and enum parts", ".length of a list; .name and .value of an enumeration",
         "expect @weaponSelection.NeedScore.length == 9"},
        {"named values", ".NAME of a component's named values, such as an animator's parameters",
         "expect @Animator.floats.Speed == 0"},
        {"record fields", ".NAME of a plain record, such as a shop item in a list (settable)",
         "expect @ExampleShopController.m_ShopItems[1].costToUnlock == 4200"},
        {"static Type.field",
         "a process-wide value (static field alone when one type has it); "
         "steps may follow",
         "expect static InGamelevleGreen.totalEnemies == 6"},
        {"prefs int|float|string KEY", "a value of the preference store, or the reader's default",
         "expect prefs int coins == 0"},
        {"prefs has KEY", "whether the store holds the key", "expect prefs has coins == true"},
        {"count Type", "live components of that type in the running scene",
         "expect count EnemyAI >= 0"},
        {"literals",
         "numbers, true, false, null, \"text\" (escapes \\\" \\\\ \\n \\t), "
         "vectors (x, y, z), lists [a, b, c]; a literal may be followed by steps",
         "expect (1, 2, 3).magnitude > 3.7"},
    };
}

bool Inspector::parseLiteral(const Token& token, Value& out, std::string* error) {
    return script::parseLiteral(token.raw, out, error);
}

bool Inspector::parseChain(const std::string& r, Chain& out, std::string& error) {
    std::size_t i = 0;
    if (!r.empty() && (r[0] == '(' || r[0] == '[')) {  // a literal followed by steps
        const char close = r[0] == '(' ? ')' : ']';
        int depth = 0;
        bool inQuote = false;
        for (; i < r.size(); ++i) {
            if (inQuote) {
                if (r[i] == '\\')
                    ++i;
                else if (r[i] == '"')
                    inQuote = false;
            } else if (r[i] == '"') {
                inQuote = true;
            } else if (r[i] == r[0]) {
                ++depth;
            } else if (r[i] == close && --depth == 0) {
                break;
            }
        }
        std::string why;
        if (i >= r.size() || !script::parseLiteral(r.substr(0, i + 1), out.literal, &why))
            return error = fmt::format("cannot read \"{}\"{}", shortText(r),
                                       why.empty() ? "" : ": " + why),
                   false;
        out.head = Chain::Head::Literal;
        out.name = r.substr(0, i + 1);
        ++i;
    } else if (!r.empty() && r[0] == '@') {
        out.head = Chain::Head::Type;
        i = 1;
        while (i < r.size() && r[i] != '.' && r[i] != '[')
            ++i;
        out.name = r.substr(1, i - 1);
    } else if (!r.empty() && r[0] == '"') {
        out.head = Chain::Head::Path;
        std::size_t end = 0;
        auto text = readQuoted(r, 0, end, &error);
        if (!text) return false;
        out.name = *text;
        i = end;
    } else {
        out.head = Chain::Head::Path;
        while (i < r.size() && r[i] != '.' && r[i] != '[')
            ++i;
        out.name = r.substr(0, i);
    }
    if (out.name.empty()) return error = fmt::format("\"{}\" names nothing", r), false;
    return parseSteps(r, i, out.steps, error);
}

bool Inspector::parseSteps(const std::string& r, std::size_t i, std::vector<Step>& out,
                           std::string& error) {
    while (i < r.size()) {
        if (r[i] == '.') {
            std::size_t j = i + 1;
            while (j < r.size() && r[j] != '.' && r[j] != '[')
                ++j;
            if (j == i + 1) return error = fmt::format("empty field name in \"{}\"", r), false;
            out.push_back({r.substr(i + 1, j - i - 1), -1});
            i = j;
        } else if (r[i] == '[') {
            const std::size_t close = r.find(']', i);
            if (close == std::string::npos)
                return error = fmt::format("unclosed [ in \"{}\"", r), false;
            const std::string idx = r.substr(i + 1, close - i - 1);
            char* end = nullptr;
            const long n = std::strtol(idx.c_str(), &end, 10);
            if (idx.empty() || *end)
                return error = fmt::format("bad index [{}] in \"{}\"", idx, r), false;
            out.push_back({"", n});
            i = close + 1;
        } else {
            return error = fmt::format("cannot read \"{}\"", shortText(r)), false;
        }
    }
    return true;
}

bool Inspector::splitStatic(const std::string& raw, const StaticInfo*& s, std::vector<Step>& steps,
                            std::string& error) {
    // The longest prefix that names a static wins: "Type.field[2].x", then "Type.field", ...
    std::size_t cut = std::min(raw.find('['), raw.size());
    std::string firstError;
    for (;;) {
        std::string why;
        s = Registry::instance().findStatic(raw.substr(0, cut), &why);
        if (firstError.empty()) firstError = why;
        if (s) {
            steps.clear();
            return parseSteps(raw, cut, steps, error);
        }
        const std::size_t dot = raw.rfind('.', cut - 1);
        if (cut == 0 || dot == std::string::npos || dot == 0) break;
        cut = dot;
    }
    error = firstError;
    return false;
}

bool Inspector::evalHead(const Chain& c, Value& out, std::string& error) const {
    if (c.head == Chain::Head::Literal) return out = c.literal, true;
    Scene* scene = engine_.scenes().activeScene();
    if (!scene) return error = "no scene is loaded", false;
    if (c.head == Chain::Head::Path) {
        GameObject* o = scene->find(c.name);
        if (!o)
            return error = fmt::format("no object at \"{}\" in scene \"{}\" ({})", c.name,
                                       scene->name(), whatIsThere(*scene, c.name)),
                   false;
        out = Value::object(o);
        return true;
    }
    Component* found = nullptr;
    scene->forEachObject([&](GameObject& o) {
        if (found || o.pendingRemoval()) return;
        for (auto& comp : o.components())
            if (comp->typeInfo() && comp->typeInfo()->name == c.name && !comp->pendingRemoval()) {
                found = comp.get();
                return;
            }
    });
    if (!found) {
        if (!Registry::instance().find(c.name)) {
            std::vector<std::string> types;
            for (const TypeInfo* t : Registry::instance().all())
                types.push_back(t->name);
            return error = fmt::format("unknown component type \"{}\"{}", c.name,
                                       app::nearestHint(c.name, types)),
                   false;
        }
        return error = fmt::format("no {} in scene \"{}\"", c.name, scene->name()), false;
    }
    out = Value::component(found);
    return true;
}

bool Inspector::stepInto(const Value& in, const Step& s, Value& out, std::string& error) const {
    if (s.field.empty()) {
        if (!in.isArray()) return error = fmt::format("{} is not a list", in.toLiteral()), false;
        const auto& a = in.asArray();
        if (s.index < 0 || s.index >= static_cast<long>(a.size()))
            return error = fmt::format("index [{}] is outside a list of {}", s.index, a.size()),
                   false;
        out = a[s.index];
        return true;
    }
    const std::string& f = s.field;
    if (in.isVec3()) {
        const glm::vec3 v = in.asVec3();
        if (f == "x") return out = v.x, true;
        if (f == "y") return out = v.y, true;
        if (f == "z") return out = v.z, true;
        if (f == "magnitude") return out = glm::length(v), true;
    } else if (in.isVec4()) {
        const glm::vec4 v = in.asVec4();
        if (f == "r" || f == "x") return out = v.x, true;
        if (f == "g" || f == "y") return out = v.y, true;
        if (f == "b" || f == "z") return out = v.z, true;
        if (f == "a" || f == "w") return out = v.w, true;
    } else if (in.isArray()) {
        if (f == "length" || f == "Length" || f == "Count")
            return out = static_cast<std::int64_t>(in.asArray().size()), true;
    } else if (in.isRecord()) {
        if (const Value* v = in.asRecord().find(f)) return out = *v, true;
        return error = fmt::format("the record has no field \"{}\"", f), false;
    } else if (in.isEnum()) {
        if (f == "name") return out = in.asEnum().name, true;
        if (f == "value") return out = in.asEnum().value, true;
    } else if (in.isRef()) {
        const ObjectValue& r = in.asRef();
        if (r.asset) {
            if (f == "name") return out = r.asset->name, true;
            if (f == "length") {
                if (auto* a = dynamic_cast<const AudioClip*>(r.asset)) return out = a->length, true;
                if (auto* a = dynamic_cast<const AnimationClip*>(r.asset))
                    return out = a->length, true;
            }
        } else if (r.component) {
            if (objectProperty(*r.object, f, out)) return true;
            if (f == "enabled") return out = r.component->enabled(), true;
            if (const FieldInfo* fi = findField(r.component->typeInfo(), f)) {
                out = fi->get(*r.component);
                return true;
            }
            return error = noField(*r.component, f), false;
        } else if (r.object) {
            if (objectProperty(*r.object, f, out)) return true;
            for (auto& c : r.object->components())
                if (const FieldInfo* fi = findField(c->typeInfo(), f)) {
                    out = fi->get(*c);
                    return true;
                }
            return error =
                       fmt::format("object \"{}\" has nothing called \"{}\"", r.object->path(), f),
                   false;
        }
    } else if (in.isNull()) {
        return error = fmt::format("cannot read \"{}\" of null", f), false;
    }
    return error = fmt::format("{} has no \"{}\"", in.toLiteral(), f), false;
}

bool Inspector::evalChain(const Chain& c, std::size_t steps, Value& out, std::string& error) const {
    if (!evalHead(c, out, error)) return false;
    for (std::size_t i = 0; i < steps; ++i) {
        Value next;
        if (!stepInto(out, c.steps[i], next, error)) return false;
        out = std::move(next);
    }
    return true;
}

bool Inspector::evaluate(const std::vector<Token>& t, Value& out, std::string& error) const {
    if (t.empty()) return error = "a value is missing", false;
    const std::string& w = t[0].raw;
    if (t.size() == 1) {
        for (const auto& n : named_)
            if (n.form.syntax == w) return out = n.get(), true;
        for (const auto& p : providers_)
            if (auto v = p(w)) return out = *v, true;
        if (parseLiteral(t[0], out)) return true;
        Chain c;
        if (!parseChain(w, c, error)) return false;
        return evalChain(c, c.steps.size(), out, error);
    }
    if (w == "count" && t.size() == 2) {
        const std::string type = t[1].text();
        if (!Registry::instance().find(type))
            return error = fmt::format("unknown component type \"{}\"", type), false;
        std::int64_t n = 0;
        if (Scene* s = engine_.scenes().activeScene())
            s->forEachObject([&](GameObject& o) {
                if (o.pendingRemoval()) return;
                for (auto& c : o.components())
                    if (c->typeInfo() && c->typeInfo()->name == type && !c->pendingRemoval()) ++n;
            });
        return out = n, true;
    }
    if (w == "static" && t.size() == 2) {
        const StaticInfo* s = nullptr;
        std::vector<Step> steps;
        if (!splitStatic(t[1].text(), s, steps, error)) return false;
        out = s->get();
        for (const Step& step : steps) {
            Value next;
            if (!stepInto(out, step, next, error)) return false;
            out = std::move(next);
        }
        return true;
    }
    if (w == "prefs" && t.size() == 3) {
        const std::string kind = t[1].raw, key = t[2].text();
        PreferenceStore& p = engine_.prefs();
        if (kind == "int") return out = p.GetInt(key), true;
        if (kind == "float") return out = p.GetFloat(key), true;
        if (kind == "string") return out = p.GetString(key), true;
        if (kind == "has") return out = p.HasKey(key), true;
        return error = "prefs takes int, float, string or has", false;
    }
    return error = fmt::format("cannot read the value \"{}\"", shortText(w)), false;
}

bool Inspector::objectOf(const std::vector<Token>& tokens, GameObject*& object,
                         std::string& error) const {
    Value v;
    if (!evaluate(tokens, v, error)) return false;
    object = v.refObject();
    if (!object || v.asRef().asset)
        return error = fmt::format("{} is not an object", v.toLiteral()), false;
    return true;
}

// `whole` with the part that `steps` from `at` on name replaced by `value`: an element of a
// list, a field of a record, a part of a vector or colour, at any depth.
bool Inspector::replacePart(const Value& whole, const std::vector<Step>& steps, std::size_t at,
                            const Value& value, Value& out, std::string& error) {
    if (at == steps.size()) return out = value, true;
    const std::string& f = steps[at].field;
    if (f.empty()) {
        if (!whole.isArray())
            return error = fmt::format("{} is not a list", whole.toLiteral()), false;
        Value::Array a = whole.asArray();
        const long i = steps[at].index;
        if (i < 0 || i >= static_cast<long>(a.size()))
            return error = fmt::format("index [{}] is outside a list of {}", i, a.size()), false;
        Value part;
        if (!replacePart(a[i], steps, at + 1, value, part, error)) return false;
        a[i] = std::move(part);
        return out = std::move(a), true;
    }
    if (whole.isRecord()) {  // a field of a plain record, such as a shop item
        Value::Record r = whole.asRecord();
        std::size_t i = 0;
        while (i < r.names.size() && r.names[i] != f)
            ++i;
        if (i == r.names.size() || i >= r.values.size())
            return error = fmt::format("the record has no field \"{}\"", f), false;
        Value part;
        if (!replacePart(r.values[i], steps, at + 1, value, part, error)) return false;
        r.values[i] = std::move(part);
        return out = std::move(r), true;
    }
    if (at + 1 != steps.size() || !value.isNumber())
        return error = fmt::format("\"{}\" of {} takes a number", f, whole.toLiteral()), false;
    float x = 0.0f;
    if (floatFrom(value, x) != NumberFit::Fits)
        return error = fmt::format("\"{}\": {}", f, floatRangeError(value.toLiteral())), false;
    if (whole.isVec3()) {
        glm::vec3 v = whole.asVec3();
        if (f == "x")
            v.x = x;
        else if (f == "y")
            v.y = x;
        else if (f == "z")
            v.z = x;
        else
            return error = fmt::format("a vector has no part \"{}\" to set", f), false;
        return out = v, true;
    }
    if (whole.isVec4()) {
        glm::vec4 v = whole.asVec4();
        if (f == "r" || f == "x")
            v.x = x;
        else if (f == "g" || f == "y")
            v.y = x;
        else if (f == "b" || f == "z")
            v.z = x;
        else if (f == "a" || f == "w")
            v.w = x;
        else
            return error = fmt::format("a colour has no part \"{}\" to set", f), false;
        return out = v, true;
    }
    return error = fmt::format("{} has no part \"{}\" to set", whole.toLiteral(), f), false;
}

bool Inspector::assign(const std::vector<Token>& target, const Value& value, std::string& error) {
    if (target.size() == 2 && target[0].raw == "static") {
        const StaticInfo* s = nullptr;
        std::vector<Step> steps;
        if (!splitStatic(target[1].text(), s, steps, error)) return false;
        Value whole = value;
        if (!steps.empty() && !replacePart(s->get(), steps, 0, value, whole, error)) return false;
        if (!s->set(whole)) {
            const std::string range = rangeError(s->type, whole);
            return error = range.empty() ? fmt::format("static {} takes {}, got {}", s->name,
                                                       s->type.describe(), value.toLiteral())
                                         : fmt::format("static {}: {}", s->name, range),
                   false;
        }
        return true;
    }
    if (target.size() != 1) return error = "cannot set that", false;
    for (const auto& n : named_) {
        if (n.form.syntax != target[0].raw) continue;
        if (!n.set) return error = fmt::format("{} cannot be set", n.form.syntax), false;
        return n.set(value, error);
    }
    Chain c;
    if (!parseChain(target[0].raw, c, error)) return false;
    if (c.steps.empty()) return error = "name the field to set (TARGET.field)", false;
    // Walk the path; the field to set is the last named field of an object or component on it,
    // and the steps after it pick the part of that field's value to replace.
    std::vector<Value> values(1);
    if (!evalHead(c, values[0], error)) return false;
    std::size_t holderAt = c.steps.size();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Value& v = values[i];
        if (!c.steps[i].field.empty() && v.isRef() && !v.asRef().asset && v.refObject())
            holderAt = i;
        if (i + 1 == c.steps.size()) break;
        Value next;
        if (!stepInto(v, c.steps[i], next, error)) return false;
        values.push_back(std::move(next));
    }
    if (holderAt == c.steps.size())
        return error =
                   fmt::format("\"{}\" names no field of an object or component", target[0].raw),
               false;
    Value whole = value;
    if (holderAt + 1 < c.steps.size()) {
        Value current;
        if (!stepInto(values[holderAt], c.steps[holderAt], current, error)) return false;
        if (!replacePart(current, c.steps, holderAt + 1, value, whole, error)) return false;
    }
    return assignField(values[holderAt], c.steps[holderAt].field, whole, error);
}

bool Inspector::assignField(const Value& holder, const std::string& f, const Value& value,
                            std::string& error) {
    GameObject& o = *holder.refObject();
    Component* comp = holder.asRef().component;
    if (setObjectProperty(o, f, value, error)) return true;
    if (!error.empty()) return false;
    if (comp && f == "enabled") {
        if (!value.isBool()) return error = "enabled takes true or false", false;
        comp->setEnabled(value.asBool());
        return true;
    }
    auto trySet = [&](Component& target, const FieldInfo& fi) {
        if (fi.set(target, value)) return true;
        const std::string range = rangeError(fi.type, value);
        error = range.empty() ? fmt::format("{}.{} takes {}, got {}", target.typeName(), f,
                                            fi.type.describe(), value.toLiteral())
                              : fmt::format("{}.{}: {}", target.typeName(), f, range);
        return false;
    };
    if (comp) {
        if (const FieldInfo* fi = findField(comp->typeInfo(), f)) return trySet(*comp, *fi);
        return error = noField(*comp, f), false;
    }
    for (auto& cc : o.components())
        if (const FieldInfo* fi = findField(cc->typeInfo(), f)) return trySet(*cc, *fi);
    return error = fmt::format("object \"{}\" has nothing called \"{}\"", o.path(), f), false;
}

bool Inspector::compare(const Value& a, const std::string& op, const Value& b, bool& result,
                        std::string& error) {
    const bool ordering = op == "<" || op == "<=" || op == ">" || op == ">=";
    if (op != "==" && op != "!=" && !ordering)
        return error = fmt::format("unknown operator \"{}\"", op), false;
    auto finish = [&](int cmp) {  // cmp: -1, 0, 1
        if (op == "==")
            result = cmp == 0;
        else if (op == "!=")
            result = cmp != 0;
        else if (op == "<")
            result = cmp < 0;
        else if (op == "<=")
            result = cmp <= 0;
        else if (op == ">")
            result = cmp > 0;
        else
            result = cmp >= 0;
        return true;
    };
    if (a.isNumber() && b.isNumber()) {
        const double x = a.asNumber(), y = b.asNumber();
        return finish(std::abs(x - y) <= kEpsilon ? 0 : (x < y ? -1 : 1));
    }
    if (a.isEnum() && b.isNumber())
        return finish(
            a.asEnum().value == b.asNumber() ? 0 : (a.asEnum().value < b.asNumber() ? -1 : 1));
    if (ordering)
        return error = fmt::format("{} and {} cannot be ordered", a.toLiteral(), b.toLiteral()),
               false;
    bool equal = false;
    if (b.isNull()) {
        equal = a.isNull() || (a.isRef() && !a.asRef().object && !a.asRef().asset);
    } else if (a.isVec3() && b.isVec3()) {
        equal = glm::length(a.asVec3() - b.asVec3()) <= kEpsilon * 1.8;
    } else if (a.isVec4() && (b.isVec4() || b.isVec3())) {
        const glm::vec4 bb = b.isVec4() ? b.asVec4() : glm::vec4(b.asVec3(), a.asVec4().w);
        equal = glm::length(a.asVec4() - bb) <= kEpsilon * 2;
    } else if (a.isBool() && b.isBool()) {
        equal = a.asBool() == b.asBool();
    } else if (b.isString()) {
        equal = (a.isString() ? a.asString() : a.toString()) == b.asString();
    } else if (a.isNull()) {
        equal = false;
    } else {
        return error = fmt::format("{} and {} cannot be compared", a.toLiteral(), b.toLiteral()),
               false;
    }
    return finish(equal ? 0 : 1);
}

std::string noField(const Component& c, const std::string& field) {
    const TypeInfo* t = c.typeInfo();
    const std::string names = t ? listed(t->fields) : "";
    return fmt::format("{} has no field \"{}\"{}{}", c.typeName(), field,
                       t ? app::nearestHint(field, namesIn(t->fields)) : "",
                       names.empty() ? "" : " (its fields: " + names + ")");
}

std::string noHandler(const Component& c, const std::string& handler, const std::string& on) {
    const TypeInfo* t = c.typeInfo();
    const std::string names = t ? listed(t->handlers) : "";
    return fmt::format("no handler \"{}\" on {}{}{}", handler, on,
                       t ? app::nearestHint(handler, namesIn(t->handlers)) : "",
                       names.empty() ? "" : " (its handlers: " + names + ")");
}

std::string noHandler(const GameObject& o, const std::string& handler) {
    std::string there;
    std::vector<std::string> handlers;
    for (const auto& c : o.components()) {
        const TypeInfo* t = c->typeInfo();
        if (!t || t->handlers.empty()) continue;
        there += (there.empty() ? "" : "; ") + c->typeName() + " has " + listed(t->handlers);
        for (std::string& name : namesIn(t->handlers))
            handlers.push_back(std::move(name));
    }
    return fmt::format("no handler \"{}\" on {}{} ({})", handler, o.name(),
                       app::nearestHint(handler, handlers),
                       there.empty() ? "none of its components has handlers" : there);
}

}  // namespace pounce::script
