#include "script/inspector.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"

namespace pounce::script {

namespace {

constexpr double kEpsilon = 1e-5;

bool parseNumber(const std::string& s, double& out, bool& isInt) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return false;
    isInt = s.find_first_of(".eE") == std::string::npos;
    return true;
}

const FieldInfo* findField(const TypeInfo* t, const std::string& name) {
    return t ? t->field(name) : nullptr;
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

bool Inspector::parseLiteral(const Token& token, Value& out) {
    const std::string& r = token.raw;
    if (token.quoted()) {
        out = token.text();
        return true;
    }
    if (r == "true") return out = true, true;
    if (r == "false") return out = false, true;
    if (r == "null") return out = Value(), true;
    double d = 0;
    bool isInt = false;
    if (parseNumber(r, d, isInt)) {
        out = isInt && std::abs(d) < 9e15 ? Value(static_cast<std::int64_t>(d)) : Value(d);
        return true;
    }
    if (r.size() >= 2 && r.front() == '(' && r.back() == ')') {
        std::string inner = r.substr(1, r.size() - 2);
        double v[4];
        int n = 0;
        std::size_t start = 0;
        while (n < 4) {
            const std::size_t comma = inner.find(',', start);
            std::string part =
                inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            part.erase(0, part.find_first_not_of(" \t"));
            part.erase(part.find_last_not_of(" \t") + 1);
            if (!parseNumber(part, v[n], isInt)) return false;
            ++n;
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (n == 3) return out = glm::vec3(v[0], v[1], v[2]), true;
        if (n == 4) return out = glm::vec4(v[0], v[1], v[2], v[3]), true;
        return false;
    }
    return false;
}

bool Inspector::parseChain(const Token& token, Chain& out, std::string& error) {
    const std::string& r = token.raw;
    std::size_t i = 0;
    if (!r.empty() && r[0] == '(') {  // a vector literal followed by fields: (1, 2, 3).magnitude
        const std::size_t close = r.find(')');
        if (close == std::string::npos || !parseLiteral(Token{r.substr(0, close + 1)}, out.literal))
            return error = fmt::format("cannot read \"{}\"", r), false;
        out.head = Chain::Head::Literal;
        out.name = r.substr(0, close + 1);
        i = close + 1;
    } else if (!r.empty() && r[0] == '@') {
        out.head = Chain::Head::Type;
        i = 1;
        while (i < r.size() && r[i] != '.' && r[i] != '[')
            ++i;
        out.name = r.substr(1, i - 1);
    } else if (!r.empty() && r[0] == '"') {
        out.head = Chain::Head::Path;
        const std::size_t close = r.find('"', 1);
        if (close == std::string::npos) return error = "unclosed quote", false;
        out.name = r.substr(1, close - 1);
        i = close + 1;
    } else {
        out.head = Chain::Head::Path;
        while (i < r.size() && r[i] != '.' && r[i] != '[')
            ++i;
        out.name = r.substr(0, i);
    }
    if (out.name.empty()) return error = fmt::format("\"{}\" names nothing", r), false;
    while (i < r.size()) {
        if (r[i] == '.') {
            std::size_t j = i + 1;
            while (j < r.size() && r[j] != '.' && r[j] != '[')
                ++j;
            if (j == i + 1) return error = fmt::format("empty field name in \"{}\"", r), false;
            out.steps.push_back({r.substr(i + 1, j - i - 1), -1});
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
            out.steps.push_back({"", n});
            i = close + 1;
        } else {
            return error = fmt::format("cannot read \"{}\"", r), false;
        }
    }
    return true;
}

bool Inspector::evalHead(const Chain& c, Value& out, std::string& error) const {
    if (c.head == Chain::Head::Literal) return out = c.literal, true;
    Scene* scene = engine_.scenes().activeScene();
    if (!scene) return error = "no scene is loaded", false;
    if (c.head == Chain::Head::Path) {
        GameObject* o = scene->find(c.name);
        if (!o)
            return error =
                       fmt::format("no object at \"{}\" in scene \"{}\"", c.name, scene->name()),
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
        if (!Registry::instance().find(c.name))
            return error = fmt::format("unknown component type \"{}\"", c.name), false;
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
            return error = fmt::format("{} has no field \"{}\"", r.component->typeName(), f), false;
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
        if (w == "scene") return out = engine_.scenes().activeSceneName(), true;
        if (w == "timescale") return out = engine_.time().timeScale, true;
        if (w == "volume") return out = engine_.masterVolume(), true;
        if (w == "link") return out = engine_.application().lastLink(), true;
        if (w == "quit") return out = engine_.application().quitRequested(), true;
        if (w == "frame") return out = engine_.time().frameCount, true;
        if (w == "time") return out = engine_.time().time, true;
        for (const auto& p : providers_)
            if (auto v = p(w)) return out = *v, true;
        if (parseLiteral(t[0], out)) return true;
        Chain c;
        if (!parseChain(t[0], c, error)) return false;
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
        const StaticInfo* s = Registry::instance().findStatic(t[1].text(), &error);
        if (!s) return false;
        out = s->get();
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
    return error = fmt::format("cannot read the value \"{}\"", w), false;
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

bool Inspector::assign(const std::vector<Token>& target, const Value& value, std::string& error) {
    if (target.size() == 2 && target[0].raw == "static") {
        const StaticInfo* s = Registry::instance().findStatic(target[1].text(), &error);
        if (!s) return false;
        if (!s->set(value))
            return error = fmt::format("static {} takes {}", s->name, s->type.describe()), false;
        return true;
    }
    if (target.size() == 1 && target[0].raw == "timescale") {
        if (!value.isNumber()) return error = "timescale takes a number", false;
        engine_.time().timeScale = value.asNumber();
        return true;
    }
    if (target.size() == 1 && target[0].raw == "volume") {
        if (!value.isNumber()) return error = "volume takes a number", false;
        engine_.masterVolume() = static_cast<float>(value.asNumber());
        return true;
    }
    if (target.size() != 1) return error = "cannot set that", false;
    Chain c;
    if (!parseChain(target[0], c, error)) return false;
    if (c.steps.empty() || c.steps.back().field.empty())
        return error = "name the field to set (TARGET.field)", false;
    Value holder;
    if (!evalChain(c, c.steps.size() - 1, holder, error)) return false;
    const std::string& f = c.steps.back().field;
    if (!holder.isRef() || holder.asRef().asset || !holder.refObject())
        return error = fmt::format("{} has no field \"{}\" to set", holder.toLiteral(), f), false;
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
        error = fmt::format("{}.{} takes {}, got {}", target.typeName(), f, fi.type.describe(),
                            value.toLiteral());
        return false;
    };
    if (comp) {
        if (const FieldInfo* fi = findField(comp->typeInfo(), f)) return trySet(*comp, *fi);
        return error = fmt::format("{} has no field \"{}\"", comp->typeName(), f), false;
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

}  // namespace pounce::script
