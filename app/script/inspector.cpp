/*
 * Turns the words a script writes for a value into a Value read from the running game, and writes
 * values back along the same paths. evaluate reads a single token as a named value, a provider's
 * value, a literal or a chain, in that order. parseChain splits a chain into a head and steps;
 * evalHead finds the head and stepInto follows each step. assign walks the same chain to the last
 * object or component on it, has replacePart rebuild that field's value, and stores it through
 * assignField. Failures come back as text for the script's writer, often with a nearest name.
 */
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

// The tolerance of `compare` for numbers and, widened, for the distance between two vectors.
constexpr double kEpsilon = 1e-5;

// A component may have no type info; a null type is then treated as one without fields.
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
        // Only live objects are counted, so the dots appear when a thirteenth live one turns up,
        // not for one about to be removed.
        if (++n > kMost) return out + ", ...";
        out += (out.empty() ? "" : ", ") + o->name();
    }
    return out;
}

// What there is where a path stops matching, for its error: the children of the deepest
// object the path reaches ("Canvas/MainPanel holds Title, Play, Quit"), or the scene's roots.
std::string whatIsThere(const Scene& scene, std::string_view path) {
    // The deepest object matched so far; null while still among the scene's roots.
    const GameObject* at = nullptr;
    std::string meant;  // the path with its first unknown name replaced by the nearest there is
    // Goes down one name at a time. For "Canvas/MainPanl/Play", Canvas matches and `begin` becomes
    // 7; "MainPanl" ends at 15 and is not there, so `meant` is "Canvas/" + "MainPanel" + "/Play".
    // The part after the corrected name is kept as typed and not looked up. With begin <= size, a
    // trailing slash is looked up as an empty name.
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
    // No object matched means the first name was already wrong, so the roots are listed instead of
    // children.
    if (!at) return hint + "the scene's roots are " + namesOf(scene.roots());
    const std::string names = namesOf(at->children());
    return hint + at->path() + (names.empty() ? " has no children" : " holds " + names);
}

// The names of a type's fields or handlers, for a message: "a, b, c", at most a dozen.
template <class Info>
std::string listed(const std::vector<Info>& infos) {
    constexpr std::size_t kMost = 12;
    std::string out;
    // The loop may take one turn past the twelfth name, and that turn writes the dots in place of
    // a name.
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

// The properties objectProperty reads, for the message about a name that is none of them.
const std::vector<std::string> kObjectProperties = {
    "active",   "activeSelf",    "activeInHierarchy", "name",     "tag", "layer",
    "position", "localPosition", "localScale",        "rotation", "path"};

// "object "Canvas/Label" has nothing called "txt" (is it "text"?)": the nearest of its
// properties and of its components' fields.
std::string nothingCalled(const GameObject& o, const std::string& f) {
    // The hint draws on both places where stepInto looks for a name on an object: its own
    // properties and the fields of its components.
    std::vector<std::string> names = kObjectProperties;
    for (const auto& c : o.components())
        if (const TypeInfo* t = c->typeInfo())
            for (std::string& name : namesIn(t->fields))
                names.push_back(std::move(name));
    return fmt::format("object \"{}\" has nothing called \"{}\"{}", o.path(), f,
                       app::nearestHint(f, names));
}

// Properties every object has; a component's are its object's.
bool objectProperty(GameObject& o, const std::string& name, Value& out) {
    // For a name that is none of these it returns false and leaves `out` alone, so that the caller
    // goes on to the component's fields.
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

// Whether `name` is a settable property of every object (and then it is set), or why the
// value does not fit it.
Result<bool> setObjectProperty(GameObject& o, const std::string& name, const Value& v) {
    // Three outcomes: true when the property was set, false when the name is none of these, a
    // failure when the value has the wrong type. Names that objectProperty can read but that are
    // missing here, such as layer or localScale, give false, and assignField then looks for a
    // field so called.
    if (name == "active" || name == "activeSelf") {
        if (!v.isBool()) return failure("active takes true or false");
        o.SetActive(v.asBool());
    } else if (name == "name") {
        if (!v.isString()) return failure("name takes a string");
        o.setName(v.asString());
    } else if (name == "tag") {
        if (!v.isString()) return failure("tag takes a string");
        o.setTag(v.asString());
    } else if (name == "position") {
        if (!v.isVec3()) return failure("position takes (x, y, z)");
        o.transform().setPosition(v.asVec3());
    } else if (name == "rotation") {
        if (!v.isVec3()) return failure("rotation takes Euler angles (x, y, z)");
        o.transform().setEulerAngles(v.asVec3());
    } else {
        return false;
    }
    return true;
}

}  // namespace

Inspector::Inspector(Engine& engine) : engine_(engine) {
    // The getters and setters below hold this pointer and are called long after the constructor is
    // done, so the engine must outlive the inspector.
    Engine* e = &engine;
    // Wraps a setter so that anything but a number is refused with the value's name; `apply` gets
    // a plain double and checks only the range.
    auto number = [](const char* what, auto apply) {
        return [what, apply](const Value& v) -> Result<void> {
            if (!v.isNumber()) return failure(std::string(what) + " takes a number");
            return apply(v.asNumber());
        };
    };
    // The empty third part means there is no setter, and assign answers that the value cannot be
    // set.
    addValue({{"scene", "the running scene's name", "expect scene == \"Main Menu\""},
              [e] { return Value(e->scenes().activeSceneName()); },
              {}});
    addValue({{"timescale", "the global time scale (settable, 0 to 100)", "set timescale 0"},
              [e] { return Value(e->time().timeScale); },
              number("timescale", [e](double v) -> Result<void> {
                  // Below 0 the game's clock would run backwards; far above, a frame would
                  // step past whole fights.
                  if (v < 0 || v > kMostTimeScale)
                      return failure(fmt::format("timescale takes 0 to {}, not {}", kMostTimeScale,
                                                 Value(v).toLiteral()));
                  e->time().timeScale = v;
                  return {};
              })});
    addValue({{"volume", "the master volume (settable)", "expect volume == 1"},
              [e] { return Value(e->masterVolume()); },
              number("volume", [e](double v) -> Result<void> {
                  // Narrowed through floatFrom, so a double too large for a float is reported and
                  // the volume stays as it was.
                  float f = 0.0f;
                  if (floatFrom(v, f) != NumberFit::Fits)
                      return failure("volume: " + floatRangeError(Value(v).toLiteral()));
                  e->masterVolume() = f;
                  return {};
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

// Text for the reference only; how the forms behave is in parseChain, stepInto and evaluate. A new
// form or step needs an entry here too. The named values are not in this list, as each brings its
// own form through addValue.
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

Result<Value> Inspector::parseLiteral(const Token& token) {
    return script::parseLiteral(token.raw);
}

// The first character picks the head: ( or [ a literal, @ a component type, a quote a quoted path,
// anything else a plain path. What follows the head goes to parseSteps.
Result<Inspector::Chain> Inspector::parseChain(const std::string& r) {
    Chain out;
    std::size_t i = 0;
    if (!r.empty() && (r[0] == '(' || r[0] == '[')) {  // a literal followed by steps
        const char close = r[0] == '(' ? ')' : ']';
        // Looks for the bracket that closes the first one, counting only its own kind and passing
        // over quoted text, where a backslash hides the next character. In `[(1, 2), 3].length`
        // the round brackets are ignored, the scan stops at index 10, and `.length` is left for
        // the steps.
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
        // Reaching the end means the first bracket was not closed.
        if (i >= r.size()) return failure(fmt::format("cannot read \"{}\"", shortText(r)));
        auto literal = script::parseLiteral(r.substr(0, i + 1));
        if (!literal)
            return failure(fmt::format("cannot read \"{}\": {}", shortText(r), literal.error()));
        out.literal = std::move(*literal);
        out.head = Chain::Head::Literal;
        // The literal's text doubles as the name, so that the test for an empty name further down
        // lets literals through.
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
        auto text = readQuoted(r, 0, end);
        if (!text) return failure(text.error());
        out.name = *text;
        // `end` is where the quoted text stopped, so steps begin there. Dots and brackets inside
        // the quotes belong to the path.
        i = end;
    } else {
        out.head = Chain::Head::Path;
        // An unquoted path ends at the first dot or bracket; an object with either in its name has
        // to be written in quotes. Slashes stay in the name and are left to Scene::find.
        while (i < r.size() && r[i] != '.' && r[i] != '[')
            ++i;
        out.name = r.substr(0, i);
    }
    // Catches a lone `@`, an empty pair of quotes and text that starts with a dot.
    if (out.name.empty()) return failure(fmt::format("\"{}\" names nothing", r));
    auto steps = parseSteps(r, i);
    if (!steps) return failure(steps.error());
    out.steps = std::move(*steps);
    return out;
}

// Reads `.name` and `[n]` from position `i` to the end. A named step has index -1, an index step
// an empty field, and stepInto and replacePart tell the two apart by the empty field alone.
Result<std::vector<Inspector::Step>> Inspector::parseSteps(const std::string& r, std::size_t i) {
    std::vector<Step> out;
    while (i < r.size()) {
        if (r[i] == '.') {
            std::size_t j = i + 1;
            while (j < r.size() && r[j] != '.' && r[j] != '[')
                ++j;
            // Two dots in a row or a dot at the end must not pass: an empty field would later be
            // taken for an index step.
            if (j == i + 1) return failure(fmt::format("empty field name in \"{}\"", r));
            out.push_back({r.substr(i + 1, j - i - 1), -1});
            i = j;
        } else if (r[i] == '[') {
            const std::size_t close = r.find(']', i);
            if (close == std::string::npos) return failure(fmt::format("unclosed [ in \"{}\"", r));
            const std::string idx = r.substr(i + 1, close - i - 1);
            char* end = nullptr;
            // `end` must reach the end of the text, which refuses `[1x]`; the empty case needs its
            // own test, as strtol stops at once there. A negative index is read here and refused
            // by the bounds test when it is used.
            const long n = std::strtol(idx.c_str(), &end, 10);
            if (idx.empty() || *end)
                return failure(fmt::format("bad index [{}] in \"{}\"", idx, r));
            out.push_back({"", n});
            i = close + 1;
        } else {
            return failure(fmt::format("cannot read \"{}\"", shortText(r)));
        }
    }
    return out;
}

// For "Type.pos.x" the first cut is 10, the whole text; when that names no static, the last dot
// before it moves the cut to 8, and "Type.pos" is tried. Once found, the rest, ".x", becomes the
// steps. The first cut never goes past a bracket, so an index is always a step.
Result<Inspector::StaticPath> Inspector::splitStatic(const std::string& raw) {
    // The longest prefix that names a static wins: "Type.field[2].x", then "Type.field", ...
    std::size_t cut = std::min(raw.find('['), raw.size());
    std::string firstError;
    for (;;) {
        std::string why;
        const StaticInfo* s = Registry::instance().findStatic(raw.substr(0, cut), &why);
        // The first reason is about the text as typed; those for the shorter prefixes would speak
        // of names the writer did not mean.
        if (firstError.empty()) firstError = why;
        if (s) {
            auto steps = parseSteps(raw, cut);
            if (!steps) return failure(steps.error());
            return StaticPath{s, std::move(*steps)};
        }
        const std::size_t dot = raw.rfind('.', cut - 1);
        // Stops when there is no dot left to cut at, or when cutting would leave an empty name.
        if (cut == 0 || dot == std::string::npos || dot == 0) break;
        cut = dot;
    }
    // The nearest static there is, named as it was: "Type.field", or the field alone.
    const std::string typed = raw.substr(0, std::min(raw.find('['), raw.size()));
    // Candidates are spelled as the writer spelled theirs, with or without the type, because the
    // nearest name is found by edit distance and a missing prefix would swamp a small slip.
    const bool withType = typed.find('.') != std::string::npos;
    std::vector<std::string> names;
    for (const TypeInfo* t : Registry::instance().all())
        for (const auto& st : t->statics)
            names.push_back(withType ? t->name + "." + st.name : st.name);
    // A hint is added only when the reason is that no such static exists; any other reason is
    // passed on as it is.
    if (firstError.rfind("no static", 0) == 0) firstError += app::nearestHint(typed, names);
    return failure(firstError);
}

Result<Value> Inspector::evalHead(const Chain& c) const {
    // Answered before the scene is asked for, so literals with steps work even when no scene is
    // loaded.
    if (c.head == Chain::Head::Literal) return c.literal;
    Scene* scene = engine_.scenes().activeScene();
    if (!scene) return failure("no scene is loaded");
    if (c.head == Chain::Head::Path) {
        GameObject* o = scene->find(c.name);
        if (!o)
            return failure(fmt::format("no object at \"{}\" in scene \"{}\" ({})", c.name,
                                       scene->name(), whatIsThere(*scene, c.name)));
        return Value::object(o);
    }
    Component* found = nullptr;
    // The callback has no way to end the visit, so once `found` is set the later calls return at
    // once. The first match in visiting order wins, and objects or components about to be removed
    // do not count.
    scene->forEachObject([&](GameObject& o) {
        if (found || o.pendingRemoval()) return;
        for (auto& comp : o.components())
            if (comp->typeInfo() && comp->typeInfo()->name == c.name && !comp->pendingRemoval()) {
                found = comp.get();
                return;
            }
    });
    // Two different mistakes: a type the registry does not know is probably misspelled and gets a
    // hint, while a known type simply has no component in this scene.
    if (!found) {
        if (!Registry::instance().find(c.name)) {
            std::vector<std::string> types;
            for (const TypeInfo* t : Registry::instance().all())
                types.push_back(t->name);
            return failure(fmt::format("unknown component type \"{}\"{}", c.name,
                                       app::nearestHint(c.name, types)));
        }
        return failure(fmt::format("no {} in scene \"{}\"", c.name, scene->name()));
    }
    return Value::component(found);
}

// Takes one step from a value already read. A part that a vector, enumeration or list lacks falls
// through to the last line; records, references and null give a message of their own.
Result<Value> Inspector::stepInto(const Value& in, const Step& s) const {
    if (s.field.empty()) {
        if (!in.isArray()) return failure(fmt::format("{} is not a list", in.toLiteral()));
        const auto& a = in.asArray();
        // The sign is tested too, since parseSteps lets negative numbers through.
        if (s.index < 0 || s.index >= static_cast<long>(a.size()))
            return failure(fmt::format("index [{}] is outside a list of {}", s.index, a.size()));
        return a[s.index];
    }
    const std::string& f = s.field;
    if (in.isVec3()) {
        const glm::vec3 v = in.asVec3();
        if (f == "x") return Value(v.x);
        if (f == "y") return Value(v.y);
        if (f == "z") return Value(v.z);
        if (f == "magnitude") return Value(glm::length(v));
    } else if (in.isVec4()) {
        // Colours and four-part vectors are the same type, so both sets of letters read the same
        // parts.
        const glm::vec4 v = in.asVec4();
        if (f == "r" || f == "x") return Value(v.x);
        if (f == "g" || f == "y") return Value(v.y);
        if (f == "b" || f == "z") return Value(v.z);
        if (f == "a" || f == "w") return Value(v.w);
    } else if (in.isArray()) {
        if (f == "length" || f == "Length" || f == "Count")
            return Value(static_cast<std::int64_t>(in.asArray().size()));
    } else if (in.isRecord()) {
        if (const Value* v = in.asRecord().find(f)) return Value(*v);
        return failure(fmt::format("the record has no field \"{}\"", f));
    } else if (in.isEnum()) {
        if (f == "name") return Value(in.asEnum().name);
        if (f == "value") return Value(in.asEnum().value);
    } else if (in.isRef()) {
        // The order of the tests matters: a component reference also carries its object, which is
        // read below, so the component has to be asked about before the object.
        const ObjectValue& r = in.asRef();
        if (r.asset) {
            if (f == "name") return Value(r.asset->name);
            if (f == "length") {
                if (auto* a = dynamic_cast<const AudioClip*>(r.asset)) return Value(a->length);
                if (auto* a = dynamic_cast<const AnimationClip*>(r.asset)) return Value(a->length);
            }
        } else if (r.component) {
            // Object properties go first, so a component's own field called `name` or `position`
            // is hidden by the object's. assignField keeps the same order.
            if (Value out; objectProperty(*r.object, f, out)) return out;
            if (f == "enabled") return Value(r.component->enabled());
            if (const FieldInfo* fi = findField(r.component->typeInfo(), f))
                return fi->get(*r.component);
            return failure(noField(*r.component, f));
        } else if (r.object) {
            if (Value out; objectProperty(*r.object, f, out)) return out;
            // The first component in order that has the field answers for the object; to reach a
            // field of the same name on a later one, name that component by its type.
            for (auto& c : r.object->components())
                if (const FieldInfo* fi = findField(c->typeInfo(), f)) return fi->get(*c);
            return failure(nothingCalled(*r.object, f));
        }
    } else if (in.isNull()) {
        return failure(fmt::format("cannot read \"{}\" of null", f));
    }
    return failure(fmt::format("{} has no \"{}\"", in.toLiteral(), f));
}

Result<Value> Inspector::evalChain(const Chain& c, std::size_t steps) const {
    // Once a step has failed, the test of `out` ends the loop and that step's error is returned.
    auto out = evalHead(c);
    for (std::size_t i = 0; out && i < steps; ++i)
        out = stepInto(*out, c.steps[i]);
    return out;
}

Result<Value> Inspector::evaluate(const std::vector<Token>& t) const {
    if (t.empty()) return failure("a value is missing");
    const std::string& w = t[0].raw;
    // The order decides what a single word means: a named value such as `time` wins over a root
    // object of that name, and a provider's word over a literal. Named values match only as the
    // whole word, so one followed by steps is read as a chain.
    if (t.size() == 1) {
        for (const auto& n : named_)
            if (n.form.syntax == w) return n.get();
        for (const auto& p : providers_)
            if (auto v = p(w)) return *v;
        if (auto literal = parseLiteral(t[0])) return literal;
        auto c = parseChain(w);
        if (!c) return failure(c.error());
        return evalChain(*c, c->steps.size());
    }
    if (w == "count" && t.size() == 2) {
        const std::string type = t[1].text();
        // A misspelled type is an error, not a count of 0, which an expectation of none would
        // quietly accept.
        if (!Registry::instance().find(type))
            return failure(fmt::format("unknown component type \"{}\"", type));
        std::int64_t n = 0;
        // With no active scene the count stays 0.
        if (Scene* s = engine_.scenes().activeScene())
            s->forEachObject([&](GameObject& o) {
                if (o.pendingRemoval()) return;
                for (auto& c : o.components())
                    if (c->typeInfo() && c->typeInfo()->name == type && !c->pendingRemoval()) ++n;
            });
        return Value(n);
    }
    if (w == "static" && t.size() == 2) {
        auto s = splitStatic(t[1].text());
        if (!s) return failure(s.error());
        // The static's whole value is read first and the steps are then followed on it, the same
        // way as for a chain.
        Result<Value> out = s->info->get();
        for (std::size_t i = 0; out && i < s->steps.size(); ++i)
            out = stepInto(*out, s->steps[i]);
        return out;
    }
    if (w == "prefs" && t.size() == 3) {
        const std::string kind = t[1].raw, key = t[2].text();
        PreferenceStore& p = engine_.prefs();
        // GetInt, GetFloat and GetString are called without a default of the script's own, so a
        // missing key gives the store's; `has` tells whether the key is there.
        if (kind == "int") return Value(p.GetInt(key));
        if (kind == "float") return Value(p.GetFloat(key));
        if (kind == "string") return Value(p.GetString(key));
        if (kind == "has") return Value(p.HasKey(key));
        return failure("prefs takes int, float, string or has");
    }
    return failure(fmt::format("cannot read the value \"{}\"", shortText(w)));
}

Result<GameObject*> Inspector::objectOf(const std::vector<Token>& tokens) const {
    auto v = evaluate(tokens);
    if (!v) return failure(v.error());
    // A reference to a component is accepted too and gives the object it sits on; an asset is
    // turned down although it is a reference.
    GameObject* object = v->refObject();
    if (!object || v->asRef().asset)
        return failure(fmt::format("{} is not an object", v->toLiteral()));
    return object;
}

// `whole` with the part that `steps` from `at` on name replaced by `value`: an element of a
// list, a field of a record, a part of a vector or colour, at any depth.
Result<Value> Inspector::replacePart(const Value& whole, const std::vector<Step>& steps,
                                     std::size_t at, const Value& value) {
    // With no steps left the new value takes the place of the whole; this ends the recursion. For
    // `m_ShopItems[1].costToUnlock` the list is copied, then its record 1, then the field becomes
    // the new number, and each copy is put back into the one around it on the way out.
    if (at == steps.size()) return value;
    const std::string& f = steps[at].field;
    if (f.empty()) {
        if (!whole.isArray()) return failure(fmt::format("{} is not a list", whole.toLiteral()));
        // Works on a copy, so when a deeper step fails nothing in the game has changed.
        Value::Array a = whole.asArray();
        const long i = steps[at].index;
        if (i < 0 || i >= static_cast<long>(a.size()))
            return failure(fmt::format("index [{}] is outside a list of {}", i, a.size()));
        auto part = replacePart(a[i], steps, at + 1, value);
        if (!part) return part;
        a[i] = std::move(*part);
        return Value(std::move(a));
    }
    if (whole.isRecord()) {  // a field of a plain record, such as a shop item
        Value::Record r = whole.asRecord();
        std::size_t i = 0;
        while (i < r.names.size() && r.names[i] != f)
            ++i;
        // Names and values are two lists matched by position; the second test guards against a
        // record with fewer values than names.
        if (i == r.names.size() || i >= r.values.size())
            return failure(fmt::format("the record has no field \"{}\"", f));
        auto part = replacePart(r.values[i], steps, at + 1, value);
        if (!part) return part;
        r.values[i] = std::move(*part);
        return Value(std::move(r));
    }
    // What remains are the parts of vectors and colours. They are single numbers, so a further
    // step after one, or a value of another kind, is refused here.
    if (at + 1 != steps.size() || !value.isNumber())
        return failure(fmt::format("\"{}\" of {} takes a number", f, whole.toLiteral()));
    float x = 0.0f;
    // Vector parts are floats, so a number outside their range is refused before it is put in.
    if (floatFrom(value, x) != NumberFit::Fits)
        return failure(fmt::format("\"{}\": {}", f, floatRangeError(value.toLiteral())));
    if (whole.isVec3()) {
        glm::vec3 v = whole.asVec3();
        if (f == "x")
            v.x = x;
        else if (f == "y")
            v.y = x;
        else if (f == "z")
            v.z = x;
        else
            return failure(fmt::format("a vector has no part \"{}\" to set", f));
        return Value(v);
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
            return failure(fmt::format("a colour has no part \"{}\" to set", f));
        return Value(v);
    }
    return failure(fmt::format("{} has no part \"{}\" to set", whole.toLiteral(), f));
}

// Three kinds of target, tried in turn: `static` with a path, a named value with a setter, and a
// chain that ends in a field.
Result<void> Inspector::assign(const std::vector<Token>& target, const Value& value) {
    if (target.size() == 2 && target[0].raw == "static") {
        auto path = splitStatic(target[1].text());
        if (!path) return failure(path.error());
        const StaticInfo* s = path->info;
        // The setter takes a whole value, so the current one is read, the named part replaced in a
        // copy, and the result set in one go. Without steps replacePart returns the new value
        // itself.
        auto whole = replacePart(s->get(), path->steps, 0, value);
        if (!whole) return failure(whole.error());
        // The setter says only yes or no; rangeError then tells a number that does not fit from a
        // value of the wrong kind.
        if (!s->set(*whole)) {
            const std::string range = rangeError(s->type, *whole);
            return failure(range.empty() ? fmt::format("static {} takes {}, got {}", s->name,
                                                       s->type.describe(), value.toLiteral())
                                         : fmt::format("static {}: {}", s->name, range));
        }
        return {};
    }
    if (target.size() != 1) return failure("cannot set that");
    for (const auto& n : named_) {
        if (n.form.syntax != target[0].raw) continue;
        if (!n.set) return failure(fmt::format("{} cannot be set", n.form.syntax));
        return n.set(value);
    }
    auto chain = parseChain(target[0].raw);
    if (!chain) return failure(chain.error());
    const Chain& c = *chain;
    // A head alone is an object or a component itself, which cannot be replaced, only its fields.
    if (c.steps.empty()) return failure("name the field to set (TARGET.field)");
    // Walk the path; the field to set is the last named field of an object or component on it,
    // and the steps after it pick the part of that field's value to replace.
    auto head = evalHead(c);
    if (!head) return failure(head.error());
    // values[i] is what step i is taken from, so values[0] is the head.
    std::vector<Value> values{std::move(*head)};
    // The number of steps stands for "none found", as no step has that index.
    std::size_t holderAt = c.steps.size();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        // `v` points into `values` and must not be used after the push_back below, which may move
        // the elements.
        const Value& v = values[i];
        // Later holders replace earlier ones. In `@InGamelevleGreen.Level_no.text` the component
        // at Level_no is the last holder, so `text` is set on it. In
        // `@KittenController.position.y` the position is a vector and no reference, so the holder
        // stays the component and `y` is a part to replace in `position`.
        if (!c.steps[i].field.empty() && v.isRef() && !v.asRef().asset && v.refObject())
            holderAt = i;
        // The last step is not read: its old value is not needed, and assignField reports a name
        // that does not exist.
        if (i + 1 == c.steps.size()) break;
        auto next = stepInto(v, c.steps[i]);
        if (!next) return failure(next.error());
        values.push_back(std::move(*next));
    }
    // Happens for a chain that meets no object, such as `(1, 2, 3).x`: there is nowhere to store
    // the result.
    if (holderAt == c.steps.size())
        return failure(
            fmt::format("\"{}\" names no field of an object or component", target[0].raw));
    Result<Value> whole = value;
    // Only when steps follow the field is its present value read and rebuilt; otherwise the new
    // value is stored as given.
    if (holderAt + 1 < c.steps.size()) {
        auto current = stepInto(values[holderAt], c.steps[holderAt]);
        if (!current) return failure(current.error());
        whole = replacePart(*current, c.steps, holderAt + 1, value);
        if (!whole) return failure(whole.error());
    }
    return assignField(values[holderAt], c.steps[holderAt].field, *whole);
}

// Needs a holder that refers to an object, which assign has tested with refObject. The search
// order is that of stepInto, so setting a name and reading it back mean the same field for those
// properties that can be set.
Result<void> Inspector::assignField(const Value& holder, const std::string& f, const Value& value) {
    GameObject& o = *holder.refObject();
    Component* comp = holder.asRef().component;
    auto property = setObjectProperty(o, f, value);
    if (!property) return failure(property.error());
    // False means the name is no settable property of an object, not that setting it failed;
    // failures have returned already.
    if (*property) return {};
    if (comp && f == "enabled") {
        if (!value.isBool()) return failure("enabled takes true or false");
        comp->setEnabled(value.asBool());
        return {};
    }
    auto trySet = [&](Component& target, const FieldInfo& fi) -> Result<void> {
        // The field's own setter decides whether the value fits; the lines after it only word the
        // refusal, putting a number's range before the expected type.
        if (fi.set(target, value)) return {};
        const std::string range = rangeError(fi.type, value);
        return failure(range.empty() ? fmt::format("{}.{} takes {}, got {}", target.typeName(), f,
                                                   fi.type.describe(), value.toLiteral())
                                     : fmt::format("{}.{}: {}", target.typeName(), f, range));
    };
    // A named component answers for itself alone: a field it lacks is an error, even if another
    // component of the same object has it.
    if (comp) {
        if (const FieldInfo* fi = findField(comp->typeInfo(), f)) return trySet(*comp, *fi);
        return failure(noField(*comp, f));
    }
    for (auto& cc : o.components())
        if (const FieldInfo* fi = findField(cc->typeInfo(), f)) return trySet(*cc, *fi);
    return failure(nothingCalled(o, f));
}

// Not symmetric: `a` is the value read from the game and `b` the literal written in the script,
// and several cases below look at the kind of only one of them.
Result<bool> Inspector::compare(const Value& a, const std::string& op, const Value& b) {
    const bool ordering = op == "<" || op == "<=" || op == ">" || op == ">=";
    if (op != "==" && op != "!=" && !ordering)
        return failure(fmt::format("unknown operator \"{}\"", op));
    // Kinds without an order pass only 0 for equal or 1 for different, which is enough for == and
    // !=.
    auto finish = [&](int cmp) -> Result<bool> {  // cmp: -1, 0, 1
        if (op == "==") return cmp == 0;
        if (op == "!=") return cmp != 0;
        if (op == "<") return cmp < 0;
        if (op == "<=") return cmp <= 0;
        if (op == ">") return cmp > 0;
        return cmp >= 0;
    };
    if (a.isNumber() && b.isNumber()) {
        const double x = a.asNumber(), y = b.asNumber();
        // Numbers within the tolerance count as equal for the ordering too: 1.000005 against 1
        // gives false for > but true for >= and ==.
        return finish(std::abs(x - y) <= kEpsilon ? 0 : (x < y ? -1 : 1));
    }
    if (a.isEnum() && b.isNumber())
        return finish(
            a.asEnum().value == b.asNumber() ? 0 : (a.asEnum().value < b.asNumber() ? -1 : 1));
    // From here on only equality makes sense, so < and the like end with an error and not with a
    // false that would look like an answer.
    if (ordering)
        return failure(fmt::format("{} and {} cannot be ordered", a.toLiteral(), b.toLiteral()));
    bool equal = false;
    if (b.isNull()) {
        // A reference that points at neither an object nor an asset equals null, like a plain
        // null.
        equal = a.isNull() || (a.isRef() && !a.asRef().object && !a.asRef().asset);
    } else if (a.isVec3() && b.isVec3()) {
        // Three parts each off by the tolerance make a length of about 1.73 times it, which 1.8
        // lets through; for four parts that factor is exactly 2.
        equal = glm::length(a.asVec3() - b.asVec3()) <= kEpsilon * 1.8;
    } else if (a.isVec4() && (b.isVec4() || b.isVec3())) {
        // A literal of three parts takes its fourth from the value itself, so comparing a colour
        // with (1, 0, 0) ignores the alpha.
        const glm::vec4 bb = b.isVec4() ? b.asVec4() : glm::vec4(b.asVec3(), a.asVec4().w);
        equal = glm::length(a.asVec4() - bb) <= kEpsilon * 2;
    } else if (a.isBool() && b.isBool()) {
        equal = a.asBool() == b.asBool();
    } else if (b.isString()) {
        // Any value can be compared with a quoted text: one that is no string is compared by its
        // toString.
        equal = (a.isString() ? a.asString() : a.toString()) == b.asString();
    } else if (a.isNull()) {
        // A null against a literal that is neither null nor a string is different, not an error,
        // so != holds for it.
        equal = false;
    } else {
        return failure(fmt::format("{} and {} cannot be compared", a.toLiteral(), b.toLiteral()));
    }
    return finish(equal ? 0 : 1);
}

std::string noField(const Component& c, const std::string& field) {
    const TypeInfo* t = c.typeInfo();
    // Without type info there is neither a list nor a hint, and the message is just the first
    // sentence.
    const std::string names = t ? listed(t->fields) : "";
    return fmt::format("{} has no field \"{}\"{}{}", c.typeName(), field,
                       t ? app::nearestHint(field, namesIn(t->fields)) : "",
                       names.empty() ? "" : " (its fields: " + names + ")");
}

// `on` is how the message names the target; `call` passes the target's own text. The list and hint
// come from this component only.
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
        // Components without handlers are left out, so an empty `there` at the end means that the
        // object has none at all. Otherwise it reads like "A has x, y; B has z".
        if (!t || t->handlers.empty()) continue;
        there += (there.empty() ? "" : "; ") + c->typeName() + " has " + listed(t->handlers);
        // One pool of names from all the components, so the hint may come from any of them.
        for (std::string& name : namesIn(t->handlers))
            handlers.push_back(std::move(name));
    }
    return fmt::format("no handler \"{}\" on {}{} ({})", handler, o.name(),
                       app::nearestHint(handler, handlers),
                       there.empty() ? "none of its components has handlers" : there);
}

}  // namespace pounce::script
