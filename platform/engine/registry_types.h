#pragma once
// What the registry knows of each component type: its fields, statics and handlers, with the
// kind of value each takes. The scene loader, the scenario inspector and scene-bound listeners
// read these; only describe functions write them, through engine/registry.h.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets.h"
#include "engine/value.h"

namespace pounce {

class Component;
class GameObject;
class Transform;
struct TypeInfo;
struct RecordType;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec3,
    Rotation,
    Color,
    Object,
    Transform,
    Component,
    Asset,
    Enum,
    Event,
    Array,
    Record
};

struct FieldType {
    FieldKind kind = FieldKind::Int;
    AssetKind asset = AssetKind::AudioClip;         // Asset
    std::type_index componentType = typeid(void);   // Component
    std::function<bool(const Component*)> accepts;  // Component
    std::span<const char* const> enumNames;         // Enum
    std::shared_ptr<FieldType> element;             // Array
    std::optional<std::int64_t> minimum;            // Int: the least value a scene may give
    std::optional<std::int64_t> maximum;            // Int: the most a scene may give
    std::shared_ptr<const RecordType> record;       // Record: a plain record's fields
    std::string describe() const;                   // "int", "array of text label"...
    static FieldType of(FieldKind k) {
        FieldType t;
        t.kind = k;
        return t;
    }
};

// A plain record's fields (no references to components, no events): what a scene file and a
// script may name inside one entry of a list of records.
struct RecordFieldInfo {
    std::string name;
    FieldType type;
};
struct RecordType {
    std::string name;
    std::vector<RecordFieldInfo> fields;
    const RecordFieldInfo* field(const std::string& n) const;
    std::size_t indexOf(const std::string& n) const;  // fields.size() when absent
};

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<Value(const Component&)> get;
    std::function<bool(Component&, const Value&)> set;  // false: the value has the wrong kind
    std::function<Event*(Component&)> event;            // Event fields only
};

struct StaticInfo {
    std::string owner;
    std::string name;
    FieldType type;
    std::function<Value()> get;
    std::function<bool(const Value&)> set;
};

enum class ArgKind { None, Bool, Int, Float, String };
const char* argKindName(ArgKind k);

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Value&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    unsigned phases = 0;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    std::vector<StaticInfo> statics;

    const FieldInfo* field(const std::string& n) const;
    const HandlerInfo* handler(const std::string& n) const;
    const StaticInfo* staticField(const std::string& n) const;
    // A default-constructed instance, for type tests at load time (never awoken).
    const Component* prototype() const;

  private:
    mutable std::unique_ptr<Component> prototype_;
};

// Converts a handler argument to the kind the handler takes; false when it cannot (a number
// out of the range of the handler's int or float among them).
bool coerceArg(ArgKind kind, const Value& in, Value& out);
// When a value cannot go into a field or an argument because a number in it is out of range:
// why ("4294967296 is out of range for an int (...)"); otherwise "".
std::string rangeError(const FieldType& t, const Value& v);
std::string rangeError(ArgKind kind, const Value& v);

Value enumValue(int v, std::span<const char* const> names);
bool enumFromValue(const Value& v, std::span<const char* const> names, int& out);

// A mistake in describing the types, refused where they are registered: a component type's name
// taken by another C++ type, or a field, static or handler named twice within one type (the
// second would silently shadow the first in every scene file and script).
class RegistrationError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

template <class T>
class TypeBuilder;

class Registry {
  public:
    static Registry& instance();

    // Registers T under `name`, running its describe function; registering it again under the
    // same name returns the same entry. A name taken by another type, or a type whose describe
    // names a field, static or handler twice, is refused with RegistrationError.
    template <class T>
    TypeInfo& add(const std::string& name);

    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index type) const;
    // A static by "Type.field", or by "field" alone when exactly one type has it.
    const StaticInfo* findStatic(const std::string& name, std::string* error = nullptr) const;
    std::vector<const TypeInfo*> all() const;

  private:
    // Refuses `name` when another type holds it; the entry T already has under it, if any.
    TypeInfo* existing(const std::string& name, std::type_index type) const;
    // Refuses a type whose fields, statics or handlers repeat a name; then files it.
    TypeInfo& file(std::unique_ptr<TypeInfo> info);

    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

}  // namespace pounce
