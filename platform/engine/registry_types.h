#pragma once
// What the registry knows of each component type: its fields, statics and handlers, with the
// kind of value each takes. The scene loader, the scenario inspector and scene-bound listeners
// read these; only describe functions write them, through engine/registry.h.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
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

// A field's kind of value. Plain data: what it points at (an array's element type, a record's
// fields) lives as long as the process, made once per C++ type.
struct FieldType {
    FieldKind kind = FieldKind::Int;
    AssetKind asset = AssetKind::AudioClip;        // Asset
    std::type_index componentType = typeid(void);  // Component
    bool (*accepts)(const Component*) = nullptr;   // Component
    std::span<const char* const> enumNames;        // Enum
    const FieldType* element = nullptr;            // Array
    std::optional<std::int64_t> minimum;           // Int: the least value a scene may give
    std::optional<std::int64_t> maximum;           // Int: the most a scene may give
    const RecordType* record = nullptr;            // Record: a plain record's fields
    std::string describe() const;                  // "int", "array of text label"...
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

// A pointer to a member (a data member, a getter, a setter, a handler) or to a static, kept as
// its bytes: one plain function per kind of value then reads and writes that member in every
// component type, where a callable made per field would be code of its own for each.
class MemberSlot {
  public:
    template <class P>
    static MemberSlot of(P p) {
        static_assert(std::is_trivially_copyable_v<P> && sizeof(P) <= kSize);
        MemberSlot s;
        std::memcpy(s.bytes_, &p, sizeof p);
        return s;
    }
    template <class P>
    P as() const {
        P p;
        std::memcpy(&p, bytes_, sizeof p);
        return p;
    }

  private:
    static constexpr std::size_t kSize = 2 * sizeof(void*);
    alignas(void*) unsigned char bytes_[kSize] = {};
};

// A call through a plain function that gets the slot it was made with: what the registry hands
// out to read, write and call members. Empty (false) when the member has no such access.
template <class Signature>
class SlotCall;
template <class R, class... A>
class SlotCall<R(A...)> {
  public:
    using Fn = R (*)(const MemberSlot&, A...);
    SlotCall() = default;
    SlotCall(Fn fn, MemberSlot slot) : fn_(fn), slot_(slot) {}
    R operator()(A... a) const { return fn_(slot_, static_cast<A>(a)...); }
    explicit operator bool() const { return fn_ != nullptr; }

  private:
    Fn fn_ = nullptr;
    MemberSlot slot_;
};

using FieldGet = SlotCall<Value(const Component&)>;
using FieldSet = SlotCall<bool(Component&, const Value&)>;  // false: the value has the wrong kind

struct FieldInfo {
    std::string name;
    FieldType type;
    FieldGet get;
    FieldSet set;
    SlotCall<Event*(Component&)> event;  // Event fields only
};

struct StaticInfo {
    std::string owner;
    std::string name;
    FieldType type;
    SlotCall<Value()> get;
    SlotCall<bool(const Value&)> set;
};

enum class ArgKind { None, Bool, Int, Float, String };
const char* argKindName(ArgKind k);

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    SlotCall<void(Component&, const Value&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    unsigned phases = 0;
    std::unique_ptr<Component> (*create)() = nullptr;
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
    TypeInfo& add(std::string_view name);

    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index type) const;
    // A static by "Type.field", or by "field" alone when exactly one type has it.
    const StaticInfo* findStatic(const std::string& name, std::string* error = nullptr) const;
    std::vector<const TypeInfo*> all() const;

  private:
    // Refuses `name` when another type holds it; the entry T already has under it, if any.
    TypeInfo* existing(std::string_view name, std::type_index type) const;
    // A new entry with nothing described yet, its lists lent room for a describe to fill.
    std::unique_ptr<TypeInfo> blank(std::string_view name, std::type_index type, unsigned phases,
                                    std::unique_ptr<Component> (*create)());
    // Refuses a type whose fields, statics or handlers repeat a name; then files it.
    TypeInfo& file(std::unique_ptr<TypeInfo> info);

    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    // The room lent to each describe: a type's lists are filled here and kept at their size.
    std::vector<FieldInfo> roomForFields_;
    std::vector<HandlerInfo> roomForHandlers_;
    std::map<std::type_index, TypeInfo*> byType_;
};

}  // namespace pounce
