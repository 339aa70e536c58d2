#pragma once
// A dynamically typed value: what scene files, the field registry, button arguments and the
// scenario-script inspector pass around.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace pounce {

class GameObject;
class Component;
class Transform;
struct Asset;

struct EnumValue {
    int value = 0;
    std::string name;
    bool operator==(const EnumValue&) const = default;
};

// A reference to a live engine object (or to an asset, which lives as long as the engine).
struct ObjectValue {
    GameObject* object = nullptr;
    Component* component = nullptr;  // set when the reference names a component
    const Asset* asset = nullptr;    // set when the reference names an asset
    bool operator==(const ObjectValue&) const = default;
};

class Value {
  public:
    using Array = std::vector<Value>;
    // Values by name, such as an animator's parameters (`.Speed` reads one).
    struct Record {
        std::vector<std::string> names;
        std::vector<Value> values;
        void add(std::string name, Value v);
        const Value* find(const std::string& name) const;
    };
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, glm::vec3,
                                 glm::vec4, ObjectValue, EnumValue, Array, Record>;

    Value() = default;
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<std::int64_t>(i)) {}
    Value(std::int64_t i) : v_(i) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(glm::vec3 v) : v_(v) {}
    Value(glm::vec4 v) : v_(v) {}
    Value(ObjectValue o) : v_(o) {}
    Value(EnumValue e) : v_(std::move(e)) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Record r) : v_(std::move(r)) {}

    static Value object(GameObject* o);
    static Value component(Component* c);
    static Value asset(const Asset* a);

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isInt() const { return std::holds_alternative<std::int64_t>(v_); }
    bool isFloat() const { return std::holds_alternative<double>(v_); }
    bool isNumber() const { return isInt() || isFloat(); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isVec3() const { return std::holds_alternative<glm::vec3>(v_); }
    bool isVec4() const { return std::holds_alternative<glm::vec4>(v_); }
    bool isRef() const { return std::holds_alternative<ObjectValue>(v_); }
    bool isEnum() const { return std::holds_alternative<EnumValue>(v_); }
    bool isArray() const { return std::holds_alternative<Array>(v_); }
    bool isRecord() const { return std::holds_alternative<Record>(v_); }

    bool asBool() const { return std::get<bool>(v_); }
    std::int64_t asInt() const { return std::get<std::int64_t>(v_); }
    double asNumber() const;  // int or float
    const std::string& asString() const { return std::get<std::string>(v_); }
    glm::vec3 asVec3() const { return std::get<glm::vec3>(v_); }
    glm::vec4 asVec4() const { return std::get<glm::vec4>(v_); }
    const ObjectValue& asRef() const { return std::get<ObjectValue>(v_); }
    const EnumValue& asEnum() const { return std::get<EnumValue>(v_); }
    const Array& asArray() const { return std::get<Array>(v_); }
    const Record& asRecord() const { return std::get<Record>(v_); }

    // The object a reference points at: the component's object for a component reference.
    GameObject* refObject() const;

    const Storage& storage() const { return v_; }

    // Human-readable form: strings bare, numbers shortest, vectors "(x, y, z)", refs by name.
    std::string toString() const;
    // JSON-ish form for traces and error messages: strings quoted.
    std::string toLiteral() const;

  private:
    Storage v_;
};

// Shortest decimal form of a number that reads back the same ("4", "0.35", "12.5").
std::string formatNumber(double d);

}  // namespace pounce
