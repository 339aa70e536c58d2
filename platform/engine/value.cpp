/*
 * Builds dynamically typed values and turns them into text. toString() visits the stored
 * alternative, while toLiteral() adds quotes to strings and enum names and leaves the rest to
 * toString(). The two call each other for nested data: arrays and records print their elements
 * with toLiteral(), so a string is bare on its own but quoted inside a container.
 */
#include "engine/value.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/game_object.h"

namespace pounce {

Value Value::object(GameObject* o) {
    // A null pointer gives a null value, not an empty reference, so isNull() holds for it and
    // isRef() does not.
    return o ? Value(ObjectValue{o, nullptr, nullptr}) : Value();
}
Value Value::component(Component* c) {
    // The owning object is stored along with the component, which lets refObject() serve both
    // kinds of reference.
    return c ? Value(ObjectValue{&c->gameObject(), c, nullptr}) : Value();
}
Value Value::asset(const Asset* a) {
    return a ? Value(ObjectValue{nullptr, nullptr, a}) : Value();
}

void Value::Record::add(std::string name, Value v) {
    // Names and values are parallel lists and must grow together. Duplicate names are not checked;
    // find() returns the first.
    names.push_back(std::move(name));
    values.push_back(std::move(v));
}

// The pointer goes into the values list, so a later add() may invalidate it.
const Value* Value::Record::find(const std::string& name) const {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return &values[i];
    return nullptr;
}

double Value::asNumber() const {
    // Anything but an int or a float makes std::get throw std::bad_variant_access; integers beyond
    // 2^53 may lose precision.
    if (isInt()) return static_cast<double>(asInt());
    return std::get<double>(v_);
}

// Null for an asset reference as well, since that has no object.
GameObject* Value::refObject() const {
    if (!isRef()) return nullptr;
    return asRef().object;
}

std::string formatNumber(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    // Whole numbers print without a fraction, 4.0 as "4". The size limit keeps the cast within
    // long long.
    if (d == std::floor(d) && std::abs(d) < 1e15)
        return fmt::format("{}", static_cast<long long>(d));
    // Shortest form of the float the game stored, so 0.35f prints as 0.35.
    const float f = static_cast<float>(d);
    // 0.35f widened to double is about 0.34999999404; it survives the trip through float, so the
    // float's short form is used. A double that float can't hold exactly, such as 0.1, is printed
    // as a double.
    if (static_cast<double>(f) == d) return fmt::format("{}", f);
    return fmt::format("{}", d);
}

std::string Value::toString() const {
    struct V {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return formatNumber(d); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(glm::vec3 v) const {
            return fmt::format("({}, {}, {})", formatNumber(v.x), formatNumber(v.y),
                               formatNumber(v.z));
        }
        std::string operator()(glm::vec4 v) const {
            return fmt::format("({}, {}, {}, {})", formatNumber(v.x), formatNumber(v.y),
                               formatNumber(v.z), formatNumber(v.w));
        }
        std::string operator()(const ObjectValue& o) const {
            if (o.asset) return o.asset->name;
            // Tested before the plain object, because a component reference has its object set
            // too.
            if (o.component) return o.object->name() + " (" + o.component->typeName() + ")";
            return o.object ? o.object->name() : "null";
        }
        std::string operator()(const EnumValue& e) const { return e.name; }
        std::string operator()(const Value::Array& a) const {
            std::string out = "[";
            for (std::size_t i = 0; i < a.size(); ++i)
                out += (i ? ", " : "") + a[i].toLiteral();
            return out + "]";
        }
        std::string operator()(const Value::Record& r) const {
            std::string out = "{";
            for (std::size_t i = 0; i < r.names.size(); ++i)
                out += (i ? ", " : "") + r.names[i] + ": " + r.values[i].toLiteral();
            return out + "}";
        }
    };
    return std::visit(V{}, v_);
}

namespace {
// A text in double quotes, with the escapes a script reads back: \" \\ \n \t.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Works byte by byte; UTF-8 characters pass unchanged because none of their multi-byte
        // parts equals an ASCII character.
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + '"';
}
}  // namespace

std::string Value::toLiteral() const {
    if (isString()) return quoted(asString());
    if (isEnum()) return "\"" + asEnum().name + "\"";
    return toString();
}

}  // namespace pounce
