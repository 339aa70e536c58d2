/*
 * Turns typed C++ fields into Values and back, with the codec picked at compile time from the
 * field's type. A codec's type() describes the kind of value, get reads the field, and set checks
 * a Value and answers false when it does not fit. Codecs for references, optionals, lists and
 * records pass the work on to the codec of what they hold, so nested types need no code of their
 * own. For a plain record, RecordBuilder fills a RecordLayout once, through the record's describe,
 * and the record codec then walks that layout. HandlerArg does the smaller job of unpacking one
 * handler argument.
 */
#pragma once
// The registry's machinery, not for game code: how each C++ field type meets a Value
// (FieldCodec), how a plain record's fields are laid out, how a handler's argument is read.
// Game files describe their components through TypeBuilder and RecordBuilder
// (engine/registry.h) and never name anything here.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets.h"
#include "engine/number_range.h"
#include "engine/ref.h"
#include "engine/registry_types.h"
#include "engine/value.h"

namespace pounce {

// Declared this early because the PlainRecord concept tests for describe(RecordBuilder<R>&) before
// the class is defined.
template <class R>
class RecordBuilder;

namespace detail {

// The primary template has no body, so a field of an unsupported type stops the build instead of
// failing at run time.
template <class T, class = void>
struct FieldCodec;  // specialised below for every supported field type

// An enum qualifies once an enumNames overload can be found for it, normally beside the enum in
// its own namespace, where argument-dependent lookup finds it.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { enumNames(e) } -> std::convertible_to<std::span<const char* const>>;
};

bool refComponentFromValue(const Value& v, bool (*accepts)(const Component*), Component*& out);
Transform* transformOf(GameObject* o);
GameObject* objectOfTransform(Transform* t);

template <>
struct FieldCodec<bool> {
    static FieldType type() { return FieldType::of(FieldKind::Bool); }
    static Value get(bool b) { return b; }
    static bool set(bool& f, const Value& v) {
        // No conversion is tried: a Value of another kind is refused and the field keeps what it
        // had.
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
    // Any verdict of floatFrom other than Fits counts as a refusal.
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
        // A colour given as three numbers is taken as opaque: (0.2, 0.4, 0.6) is stored as (0.2,
        // 0.4, 0.6, 1).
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
        // Asset references also answer true to isRef, so they are turned away here before the
        // Value is read as an object.
        if (!v.isRef() || v.asRef().asset) return false;
        f = v.refObject();
        return true;
    }
};
template <>
struct RefCodec<Transform> {
    static FieldType type() { return FieldType::of(FieldKind::Transform); }
    // A transform travels as its game object: get wraps the owner, and set goes from the object
    // back to its transform.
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
    // The dynamic_cast lets classes derived from T through as well. Being a plain static function,
    // it fits in FieldType::accepts, so code that does not know T can still test a component.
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
        // The unchecked cast relies on accepts having approved the component. A null c stays null,
        // which clears the reference.
        f = static_cast<T*>(c);
        return true;
    }
};
template <class T>
struct FieldCodec<Ref<T>> {
    static FieldType type() { return RefCodec<T>::type(); }
    static Value get(const Ref<T>& r) { return RefCodec<T>::get(r.get()); }
    static bool set(Ref<T>& f, const Value& v) {
        // The codec works on a temporary pointer, so a refused Value leaves the Ref as it was.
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
    // The condition depends on T, so it fails only when some field really uses this
    // specialisation. It is there to give a readable message in place of an incomplete type error.
    static_assert(sizeof(T*) == 0,
                  "a reference field is a Ref<T>: a plain pointer outlives its target");
};
template <class A>
requires std::is_base_of_v<Asset, A>
struct FieldCodec<const A*> {
    static constexpr AssetKind kind() { return A::kKind; }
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
        // The tests run in this order because the kind can be read only once an asset is known to
        // be there. The matching kind is also what justifies the static_cast below.
        if (!v.isRef() || !v.asRef().asset || v.asRef().asset->kind != kind()) return false;
        f = static_cast<const A*>(v.asRef().asset);
        return true;
    }
};
// Named values a component computes (read only).
template <>
struct FieldCodec<Value::Record> {
    static FieldType type() { return FieldType::of(FieldKind::Record); }
    static Value get(const Value::Record& r) { return r; }
    // Refuses every Value, which is what makes such a field read only.
    static bool set(Value::Record&, const Value&) { return false; }
};

template <NamedEnum E>
struct FieldCodec<E> {
    static FieldType type() {
        FieldType t = FieldType::of(FieldKind::Enum);
        // E{} only selects the overload; its value does not matter. FieldType keeps a span, not a
        // copy, so enumNames must return names that live as long as the process.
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
    // The type is that of X itself, so nothing in the FieldType tells a reader that the field may
    // be unset.
    static FieldType type() { return FieldCodec<X>::type(); }
    static Value get(const std::optional<X>& o) { return o ? FieldCodec<X>::get(*o) : Value(); }
    static bool set(std::optional<X>& f, const Value& v) {
        // Null is tested before X's codec sees it. An optional Ref given null therefore becomes
        // unset, rather than holding an empty Ref.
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
// The kind of value of X, made once: what a list's FieldType points at for its elements.
template <class X>
const FieldType& storedType() {
    // A function static gives the type a fixed address, so the element pointer of an array type
    // never dangles.
    static const FieldType t = FieldCodec<X>::type();
    return t;
}

template <class X>
struct FieldCodec<std::vector<X>> {
    static FieldType type() {
        FieldType t = FieldType::of(FieldKind::Array);
        // Nesting works by following these pointers: std::vector<std::vector<int>> is an Array
        // whose element is an Array whose element is Int.
        t.element = &storedType<X>();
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
        // The new list is built aside and moved in at the end, so one bad element, even the last,
        // leaves the old list whole.
        std::vector<X> tmp(v.asArray().size());
        for (std::size_t i = 0; i < tmp.size(); ++i) {
            // Each element starts from X's defaults, not from the old entry at that index, so
            // record fields the Value leaves out get their defaults. The separate local also suits
            // std::vector<bool>, whose elements cannot bind to a bool&.
            X x{};
            if (!FieldCodec<X>::set(x, v.asArray()[i])) return false;
            tmp[i] = std::move(x);
        }
        f = std::move(tmp);
        return true;
    }
};

// The three lists run in parallel: type.fields[i], get[i] and set[i] concern the same member.
// Whatever adds to one must add to all.
template <class R>
struct RecordLayout {
    RecordType type;
    std::vector<SlotCall<Value(const R&)>> get;
    std::vector<SlotCall<bool(R&, const Value&)>> set;
    static const RecordLayout& of();
};

template <class R, class F>
Value readRecordMember(const MemberSlot& s, const R& r) {
    // The slot holds bare bytes, so F and R must be exactly those of the member pointer it was
    // made from. RecordBuilder::field ensures this by pairing slot and function under the same
    // types.
    return FieldCodec<F>::get(r.*s.as<F R::*>());
}
template <class R, class F>
bool writeRecordMember(const MemberSlot& s, R& r, const Value& v) {
    return FieldCodec<F>::set(r.*s.as<F R::*>(), v);
}

}  // namespace detail

// Plain records: a struct with a static describe(RecordBuilder<R>&) naming its fields, held by
// value in a component (usually in a list: std::vector<R>).
template <class R>
concept PlainRecord = std::is_class_v<R> && requires(RecordBuilder<R>& b) {
    R::describe(b);
};

template <class R>
class RecordBuilder {
  public:
    explicit RecordBuilder(detail::RecordLayout<R>& layout) : layout_(layout) {}
    RecordBuilder& name(std::string n) {
        layout_.type.name = std::move(n);
        return *this;
    }
    template <class F>
    RecordBuilder& field(std::string fieldName, F R::*member) {
        static_assert(!std::is_same_v<F, Event>, "records hold plain values, not events");
        // Refused before anything is added. The message uses the record's name, so describe should
        // call name() ahead of its fields.
        if (layout_.type.field(fieldName))
            throw RegistrationError("the record " + layout_.type.name + " declares the field \"" +
                                    fieldName + "\" twice");
        layout_.type.fields.push_back({std::move(fieldName), detail::FieldCodec<F>::type()});
        const MemberSlot slot = MemberSlot::of(member);
        // Instantiating these functions with R and F keeps the member's type, which the slot
        // itself does not record.
        layout_.get.push_back({&detail::readRecordMember<R, F>, slot});
        layout_.set.push_back({&detail::writeRecordMember<R, F>, slot});
        return *this;
    }

    // A whole-number field that a scene file may not give below `minimum` (a price).
    RecordBuilder& field(std::string fieldName, int R::*member, std::int64_t minimum) {
        field(std::move(fieldName), member);
        // back() is the field the call above has just added. The limit is only noted in its type;
        // the record's own setter does not compare values with it.
        layout_.type.fields.back().type.minimum = minimum;
        return *this;
    }
    // The same, with a most it may give as well.
    RecordBuilder& field(std::string fieldName, int R::*member, std::int64_t minimum,
                         std::int64_t maximum) {
        field(std::move(fieldName), member, minimum);
        layout_.type.fields.back().type.maximum = maximum;
        return *this;
    }

  private:
    detail::RecordLayout<R>& layout_;
};

namespace detail {

template <class R>
const RecordLayout<R>& RecordLayout<R>::of() {
    // Built on first use, once per R. If describe throws, the static stays unbuilt and the next
    // call tries again. A describe must not lead back to R, say through a list of R, as that would
    // re-enter this initialisation.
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
        // Points into the static layout, so it stays valid however often the FieldType is copied.
        t.record = &RecordLayout<R>::of().type;
        return t;
    }
    static Value get(const R& r) {
        const auto& l = RecordLayout<R>::of();
        Value::Record out;
        // Names and values come out in the order describe declared them.
        for (std::size_t i = 0; i < l.get.size(); ++i) {
            out.names.push_back(l.type.fields[i].name);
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
        // Stops at the shorter list, so a name without a value is ignored. When a name comes
        // twice, the later value wins.
        for (std::size_t i = 0; i < in.names.size() && i < in.values.size(); ++i) {
            const std::size_t at = l.type.indexOf(in.names[i]);
            // An unknown name gives fields.size(), which equals set.size(). With two fields it
            // gives 2, and 2 >= 2 refuses the whole record before set is indexed.
            if (at >= l.set.size() || !l.set[at](tmp, in.values[i])) return false;
        }
        f = std::move(tmp);
        return true;
    }
};

// Also without a body, so a handler can take only the argument types below. The from functions do
// not check the kind, so the Value must already have been brought to it, which is coerceArg's
// work.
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
    // The cast would narrow silently; coerceArg is what turns away numbers outside int.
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

}  // namespace detail
}  // namespace pounce
