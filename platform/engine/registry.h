#pragma once
// The one table of component types: each type declares its fields, statics and handlers once,
// in a static describe(TypeBuilder<T>&) next to the class. The scene loader, the scenario
// inspector and scene-bound listeners all read it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets.h"
#include "engine/event.h"
#include "engine/number_range.h"
#include "engine/ref.h"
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

// ---- conversion of C++ field types to and from Value ----

template <class T, class = void>
struct FieldCodec;  // specialised below for every supported field type

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { enumNames(e) } -> std::convertible_to<std::span<const char* const>>;
};

const Value& valueOrNull();
Value enumValue(int v, std::span<const char* const> names);
bool enumFromValue(const Value& v, std::span<const char* const> names, int& out);
bool refComponentFromValue(const Value& v, const std::function<bool(const Component*)>& accepts,
                           Component*& out);
Transform* transformOf(GameObject* o);
GameObject* objectOfTransform(Transform* t);

template <>
struct FieldCodec<bool> {
    static FieldType type() { return FieldType::of(FieldKind::Bool); }
    static Value get(bool b) { return b; }
    static bool set(bool& f, const Value& v) {
        if (!v.isBool()) return false;
        f = v.asBool();
        return true;
    }
};
template <>
struct FieldCodec<int> {
    static FieldType type() { return FieldType::of(FieldKind::Int); }
    static Value get(int i) { return i; }
    // Whole numbers within int only (see number_range.h).
    static bool set(int& f, const Value& v) { return intFrom(v, f) == NumberFit::Fits; }
};
template <>
struct FieldCodec<float> {
    static FieldType type() { return FieldType::of(FieldKind::Float); }
    static Value get(float x) { return x; }
    static bool set(float& f, const Value& v) { return floatFrom(v, f) == NumberFit::Fits; }
};
template <>
struct FieldCodec<std::string> {
    static FieldType type() { return FieldType::of(FieldKind::String); }
    static Value get(const std::string& s) { return s; }
    static bool set(std::string& f, const Value& v) {
        if (!v.isString()) return false;
        f = v.asString();
        return true;
    }
};
template <>
struct FieldCodec<glm::vec3> {
    static FieldType type() { return FieldType::of(FieldKind::Vec3); }
    static Value get(glm::vec3 x) { return x; }
    static bool set(glm::vec3& f, const Value& v) {
        if (!v.isVec3()) return false;
        f = v.asVec3();
        return true;
    }
};
// Rotations read and write as Euler angles in degrees, as scenes and scripts give them.
template <>
struct FieldCodec<glm::quat> {
    static FieldType type() { return FieldType::of(FieldKind::Rotation); }
    static Value get(glm::quat q);
    static bool set(glm::quat& f, const Value& v);
};
template <>
struct FieldCodec<glm::vec4> {
    static FieldType type() { return FieldType::of(FieldKind::Color); }
    static Value get(glm::vec4 x) { return x; }
    static bool set(glm::vec4& f, const Value& v) {
        if (v.isVec4()) {
            f = v.asVec4();
            return true;
        }
        if (v.isVec3()) {
            f = glm::vec4(v.asVec3(), 1.0f);
            return true;
        }
        return false;
    }
};
// How a reference field meets a Value. The field itself is always a Ref<T>, never a plain
// pointer: a plain pointer would go on pointing at a removed object.
template <class T>
struct RefCodec;
template <>
struct RefCodec<GameObject> {
    static FieldType type() { return FieldType::of(FieldKind::Object); }
    static Value get(GameObject* o) { return Value::object(o); }
    static bool set(GameObject*& f, const Value& v) {
        if (v.isNull()) {
            f = nullptr;
            return true;
        }
        if (!v.isRef() || v.asRef().asset) return false;
        f = v.refObject();
        return true;
    }
};
template <>
struct RefCodec<Transform> {
    static FieldType type() { return FieldType::of(FieldKind::Transform); }
    static Value get(Transform* t) { return Value::object(objectOfTransform(t)); }
    static bool set(Transform*& f, const Value& v) {
        if (v.isNull()) {
            f = nullptr;
            return true;
        }
        if (!v.isRef() || v.asRef().asset) return false;
        f = transformOf(v.refObject());
        return true;
    }
};
template <class T>
requires std::is_base_of_v<Component, T>
struct RefCodec<T> {
    static bool accepts(const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }
    static FieldType type() {
        FieldType t = FieldType::of(FieldKind::Component);
        t.componentType = typeid(T);
        t.accepts = &accepts;
        return t;
    }
    static Value get(T* c) { return Value::component(c); }
    static bool set(T*& f, const Value& v) {
        Component* c = nullptr;
        if (!refComponentFromValue(v, &accepts, c)) return false;
        f = static_cast<T*>(c);
        return true;
    }
};
template <class T>
struct FieldCodec<Ref<T>> {
    static FieldType type() { return RefCodec<T>::type(); }
    static Value get(const Ref<T>& r) { return RefCodec<T>::get(r.get()); }
    static bool set(Ref<T>& f, const Value& v) {
        T* target = nullptr;
        if (!RefCodec<T>::set(target, v)) return false;
        f = target;
        return true;
    }
};
template <class T>
requires std::is_same_v<T, GameObject> || std::is_same_v<T, Transform> ||
    std::is_base_of_v<Component, T>
struct FieldCodec<T*> {
    static_assert(sizeof(T*) == 0,
                  "a reference field is a Ref<T>: a plain pointer outlives its target");
};
template <class A>
requires std::is_base_of_v<Asset, A>
struct FieldCodec<const A*> {
    static AssetKind kind();
    static FieldType type() {
        FieldType t = FieldType::of(FieldKind::Asset);
        t.asset = kind();
        return t;
    }
    static Value get(const A* a) { return Value::asset(a); }
    static bool set(const A*& f, const Value& v) {
        if (v.isNull()) {
            f = nullptr;
            return true;
        }
        if (!v.isRef() || !v.asRef().asset || v.asRef().asset->kind != kind()) return false;
        f = static_cast<const A*>(v.asRef().asset);
        return true;
    }
};
template <>
inline AssetKind FieldCodec<const AudioClip*>::kind() {
    return AssetKind::AudioClip;
}
template <>
inline AssetKind FieldCodec<const AnimationClip*>::kind() {
    return AssetKind::AnimationClip;
}
template <>
inline AssetKind FieldCodec<const Texture*>::kind() {
    return AssetKind::Texture;
}
template <>
inline AssetKind FieldCodec<const Sprite*>::kind() {
    return AssetKind::Sprite;
}
template <>
inline AssetKind FieldCodec<const Template*>::kind() {
    return AssetKind::Template;
}
template <>
inline AssetKind FieldCodec<const Mesh*>::kind() {
    return AssetKind::Mesh;
}
template <>
inline AssetKind FieldCodec<const Material*>::kind() {
    return AssetKind::Material;
}

// Named values a component computes (read only).
template <>
struct FieldCodec<Value::Record> {
    static FieldType type() { return FieldType::of(FieldKind::Record); }
    static Value get(const Value::Record& r) { return r; }
    static bool set(Value::Record&, const Value&) { return false; }
};

template <NamedEnum E>
struct FieldCodec<E> {
    static FieldType type() {
        FieldType t = FieldType::of(FieldKind::Enum);
        t.enumNames = enumNames(E{});
        return t;
    }
    static Value get(E e) { return enumValue(static_cast<int>(e), enumNames(E{})); }
    static bool set(E& f, const Value& v) {
        int i = 0;
        if (!enumFromValue(v, enumNames(E{}), i)) return false;
        f = static_cast<E>(i);
        return true;
    }
};
// A value that may be unset: it reads as null until it holds something, and null unsets it.
template <class X>
struct FieldCodec<std::optional<X>> {
    static FieldType type() { return FieldCodec<X>::type(); }
    static Value get(const std::optional<X>& o) { return o ? FieldCodec<X>::get(*o) : Value(); }
    static bool set(std::optional<X>& f, const Value& v) {
        if (v.isNull()) {
            f.reset();
            return true;
        }
        X x{};
        if (!FieldCodec<X>::set(x, v)) return false;
        f = std::move(x);
        return true;
    }
};
template <class X>
struct FieldCodec<std::vector<X>> {
    static FieldType type() {
        FieldType t = FieldType::of(FieldKind::Array);
        t.element = std::make_shared<FieldType>(FieldCodec<X>::type());
        return t;
    }
    static Value get(const std::vector<X>& xs) {
        Value::Array out;
        out.reserve(xs.size());
        for (const auto& x : xs)
            out.push_back(FieldCodec<X>::get(x));
        return out;
    }
    static bool set(std::vector<X>& f, const Value& v) {
        if (!v.isArray()) return false;
        std::vector<X> tmp(v.asArray().size());
        for (std::size_t i = 0; i < tmp.size(); ++i) {
            X x{};
            if (!FieldCodec<X>::set(x, v.asArray()[i])) return false;
            tmp[i] = std::move(x);
        }
        f = std::move(tmp);
        return true;
    }
};

// Plain records: a struct with a static describe(RecordBuilder<R>&) naming its fields, held by
// value in a component (usually in a list: std::vector<R>).
template <class R>
class RecordBuilder;

template <class R>
concept PlainRecord = std::is_class_v<R> && requires(RecordBuilder<R>& b) {
    R::describe(b);
};

template <class R>
struct RecordLayout {
    std::shared_ptr<RecordType> type = std::make_shared<RecordType>();
    std::vector<std::function<Value(const R&)>> get;
    std::vector<std::function<bool(R&, const Value&)>> set;
    static const RecordLayout& of();
};

template <class R>
class RecordBuilder {
  public:
    explicit RecordBuilder(RecordLayout<R>& layout) : layout_(layout) {}
    RecordBuilder& name(std::string n) {
        layout_.type->name = std::move(n);
        return *this;
    }
    template <class F>
    RecordBuilder& field(std::string fieldName, F R::*member) {
        static_assert(!std::is_same_v<F, Event>, "records hold plain values, not events");
        layout_.type->fields.push_back({std::move(fieldName), FieldCodec<F>::type()});
        layout_.get.push_back([member](const R& r) { return FieldCodec<F>::get(r.*member); });
        layout_.set.push_back(
            [member](R& r, const Value& v) { return FieldCodec<F>::set(r.*member, v); });
        return *this;
    }

    // A whole-number field that a scene file may not give below `minimum` (a price).
    RecordBuilder& field(std::string fieldName, int R::*member, std::int64_t minimum) {
        field(std::move(fieldName), member);
        layout_.type->fields.back().type.minimum = minimum;
        return *this;
    }
    // The same, with a most it may give as well.
    RecordBuilder& field(std::string fieldName, int R::*member, std::int64_t minimum,
                         std::int64_t maximum) {
        field(std::move(fieldName), member, minimum);
        layout_.type->fields.back().type.maximum = maximum;
        return *this;
    }

  private:
    RecordLayout<R>& layout_;
};

template <class R>
const RecordLayout<R>& RecordLayout<R>::of() {
    static const RecordLayout layout = [] {
        RecordLayout l;
        RecordBuilder<R> b(l);
        R::describe(b);
        return l;
    }();
    return layout;
}

template <PlainRecord R>
struct FieldCodec<R> {
    static FieldType type() {
        FieldType t = FieldType::of(FieldKind::Record);
        t.record = RecordLayout<R>::of().type;
        return t;
    }
    static Value get(const R& r) {
        const auto& l = RecordLayout<R>::of();
        Value::Record out;
        for (std::size_t i = 0; i < l.get.size(); ++i) {
            out.names.push_back(l.type->fields[i].name);
            out.values.push_back(l.get[i](r));
        }
        return out;
    }
    // Sets the fields the value names; the others keep theirs. Nothing changes on a bad field.
    static bool set(R& f, const Value& v) {
        if (!v.isRecord()) return false;
        const auto& l = RecordLayout<R>::of();
        const Value::Record& in = v.asRecord();
        R tmp = f;
        for (std::size_t i = 0; i < in.names.size() && i < in.values.size(); ++i) {
            const std::size_t at = l.type->indexOf(in.names[i]);
            if (at >= l.set.size() || !l.set[at](tmp, in.values[i])) return false;
        }
        f = std::move(tmp);
        return true;
    }
};

template <class A>
struct HandlerArg;
template <>
struct HandlerArg<void> {
    static constexpr ArgKind kind = ArgKind::None;
};
template <>
struct HandlerArg<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool from(const Value& v) { return v.asBool(); }
};
template <>
struct HandlerArg<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int from(const Value& v) { return static_cast<int>(v.asInt()); }
};
template <>
struct HandlerArg<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float from(const Value& v) { return static_cast<float>(v.asNumber()); }
};
template <>
struct HandlerArg<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static std::string from(const Value& v) { return v.asString(); }
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        if constexpr (std::is_same_v<F, Event>) {
            f.type = FieldType::of(FieldKind::Event);
            f.get = [](const Component&) { return Value(); };
            f.set = [](Component&, const Value&) { return false; };
            f.event = [member](Component& c) { return &(static_cast<T&>(c).*member); };
        } else {
            f.type = FieldCodec<F>::type();
            f.get = [member](const Component& c) {
                return FieldCodec<F>::get(static_cast<const T&>(c).*member);
            };
            f.set = [member](Component& c, const Value& v) {
                return FieldCodec<F>::set(static_cast<T&>(c).*member, v);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A whole-number field whose scene value may not be below `minimum` (prices, counts): a
    // scene file giving less fails to load, naming the field. Scripts may still set any value,
    // so that a component's own guard against it can be shown.
    TypeBuilder& field(std::string name, int T::*member, std::int64_t minimum) {
        field(std::move(name), member);
        info_.fields.back().type.minimum = minimum;
        return *this;
    }
    // The same, bounded above as well (a count that sizes memory, such as a crowd's agents).
    TypeBuilder& field(std::string name, int T::*member, std::int64_t minimum,
                       std::int64_t maximum) {
        field(std::move(name), member, minimum);
        info_.fields.back().type.maximum = maximum;
        return *this;
    }

    // A read-only value computed by the component (for the inspector).
    template <class F>
    TypeBuilder& property(std::string name, F (T::*getter)() const) {
        using D = std::decay_t<F>;
        FieldInfo f;
        f.name = std::move(name);
        f.type = FieldCodec<D>::type();
        f.get = [getter](const Component& c) {
            return FieldCodec<D>::get((static_cast<const T&>(c).*getter)());
        };
        f.set = [](Component&, const Value&) { return false; };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A value with a getter and a setter (widgets whose setters have side effects).
    template <class F, class S>
    TypeBuilder& property(std::string name, F (T::*getter)() const, void (T::*setter)(S)) {
        using D = std::decay_t<F>;
        FieldInfo f;
        f.name = std::move(name);
        f.type = FieldCodec<D>::type();
        f.get = [getter](const Component& c) {
            return FieldCodec<D>::get((static_cast<const T&>(c).*getter)());
        };
        f.set = [setter](Component& c, const Value& v) {
            D x{};
            if (!FieldCodec<D>::set(x, v)) return false;
            (static_cast<T&>(c).*setter)(x);
            return true;
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class F>
    TypeBuilder& staticField(std::string name, F* ptr) {
        StaticInfo s;
        s.owner = info_.name;
        s.name = std::move(name);
        s.type = FieldCodec<F>::type();
        s.get = [ptr] { return FieldCodec<F>::get(*ptr); };
        s.set = [ptr](const Value& v) { return FieldCodec<F>::set(*ptr, v); };
        info_.statics.push_back(std::move(s));
        return *this;
    }

    TypeBuilder& handler(std::string name, void (T::*fn)()) {
        info_.handlers.push_back({std::move(name), ArgKind::None, [fn](Component& c, const Value&) {
                                      (static_cast<T&>(c).*fn)();
                                  }});
        return *this;
    }
    template <class A>
    TypeBuilder& handler(std::string name, void (T::*fn)(A)) {
        using D = std::decay_t<A>;
        info_.handlers.push_back(
            {std::move(name), HandlerArg<D>::kind, [fn](Component& c, const Value& v) {
                 (static_cast<T&>(c).*fn)(HandlerArg<D>::from(v));
             }});
        return *this;
    }

  private:
    TypeInfo& info_;
};

class Registry {
  public:
    static Registry& instance();

    // Registers T under `name` (once; later calls return the same entry).
    template <class T>
    TypeInfo& add(const std::string& name);

    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index type) const;
    // A static by "Type.field", or by "field" alone when exactly one type has it.
    const StaticInfo* findStatic(const std::string& name, std::string* error = nullptr) const;
    std::vector<const TypeInfo*> all() const;

  private:
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

}  // namespace pounce

#include "engine/component.h"

namespace pounce {
template <class T>
TypeInfo& Registry::add(const std::string& name) {
    if (auto it = byName_.find(name); it != byName_.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    info->phases = componentPhases<T>();
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    TypeBuilder<T> b(*info);
    if constexpr (requires { T::describe(b); }) T::describe(b);
    TypeInfo& ref = *info;
    byType_[typeid(T)] = &ref;
    byName_[name] = std::move(info);
    return ref;
}
}  // namespace pounce
