#pragma once
// The one table of component types: each type declares its fields, statics and handlers once,
// in a static describe(TypeBuilder<T>&) next to the class. The scene loader, the scenario
// inspector and scene-bound listeners all read it.
//
// A header that only declares a component includes engine/describe.h; the file that defines
// the describe function includes this one.
//
// Every type is described as the process starts, so a describe function compiles to little
// more than a call per field: the member is kept as a pointer to a member of Component and
// read or written by one function per C++ field type (detail::readMember<F> and the like),
// shared by every component that has a field of that type.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/event.h"
#include "engine/registry_codecs.h"
#include "engine/registry_types.h"

namespace pounce {

namespace detail {

template <class F>
Value readMember(const MemberSlot& s, const Component& c) {
    return FieldCodec<F>::get(c.*s.as<F Component::*>());
}
template <class F>
bool writeMember(const MemberSlot& s, Component& c, const Value& v) {
    return FieldCodec<F>::set(c.*s.as<F Component::*>(), v);
}
template <class F>
Value readGetter(const MemberSlot& s, const Component& c) {
    return FieldCodec<std::decay_t<F>>::get((c.*s.as<F (Component::*)() const>())());
}
template <class D, class S>
bool writeSetter(const MemberSlot& s, Component& c, const Value& v) {
    D x{};
    if (!FieldCodec<D>::set(x, v)) return false;
    (c.*s.as<void (Component::*)(S)>())(x);
    return true;
}
template <class F>
Value readStatic(const MemberSlot& s) {
    return FieldCodec<F>::get(*s.as<F*>());
}
template <class F>
bool writeStatic(const MemberSlot& s, const Value& v) {
    return FieldCodec<F>::set(*s.as<F*>(), v);
}
template <class A>
void callWith(const MemberSlot& s, Component& c, const Value& v) {
    (c.*s.as<void (Component::*)(A)>())(HandlerArg<std::decay_t<A>>::from(v));
}
template <class T>
std::unique_ptr<Component> createComponent() {
    return std::make_unique<T>();
}

// What a describe function's calls come down to: plain functions, the same for every type.
void addField(TypeInfo& info, std::string_view name, FieldType (*type)(), FieldGet get,
              FieldSet set);
void addEventField(TypeInfo& info, std::string_view name, MemberSlot member);
void addStatic(TypeInfo& info, std::string_view name, FieldType (*type)(), SlotCall<Value()> get,
               SlotCall<bool(const Value&)> set);
void addHandler(TypeInfo& info, std::string_view name, ArgKind arg,
                SlotCall<void(Component&, const Value&)> call);
void callWithout(const MemberSlot& s, Component& c, const Value&);
void limitLast(TypeInfo& info, std::optional<std::int64_t> minimum,
               std::optional<std::int64_t> maximum);

}  // namespace detail

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& field(std::string_view name, F T::*member) {
        // Pointers to members of T are read through Component, the base every instance has.
        const auto inComponent = static_cast<F Component::*>(member);
        if constexpr (std::is_same_v<F, Event>) {
            detail::addEventField(info_, name, MemberSlot::of(inComponent));
        } else {
            const MemberSlot slot = MemberSlot::of(inComponent);
            detail::addField(info_, name, &detail::FieldCodec<F>::type,
                             {&detail::readMember<F>, slot}, {&detail::writeMember<F>, slot});
        }
        return *this;
    }

    // A whole-number field whose scene value may not be below `minimum` (prices, counts): a
    // scene file giving less fails to load, naming the field. Scripts may still set any value,
    // so that a component's own guard against it can be shown.
    TypeBuilder& field(std::string_view name, int T::*member, std::int64_t minimum) {
        field(name, member);
        detail::limitLast(info_, minimum, std::nullopt);
        return *this;
    }
    // The same, bounded above as well (a count that sizes memory, such as a crowd's agents).
    TypeBuilder& field(std::string_view name, int T::*member, std::int64_t minimum,
                       std::int64_t maximum) {
        field(name, member);
        detail::limitLast(info_, minimum, maximum);
        return *this;
    }

    // A read-only value computed by the component (for the inspector).
    template <class F>
    TypeBuilder& property(std::string_view name, F (T::*getter)() const) {
        detail::addField(info_, name, &detail::FieldCodec<std::decay_t<F>>::type,
                         {&detail::readGetter<F>, MemberSlot::of(inComponent(getter))}, {});
        return *this;
    }
    // A value with a getter and a setter (widgets whose setters have side effects).
    template <class F, class S>
    TypeBuilder& property(std::string_view name, F (T::*getter)() const, void (T::*setter)(S)) {
        using D = std::decay_t<F>;
        detail::addField(info_, name, &detail::FieldCodec<D>::type,
                         {&detail::readGetter<F>, MemberSlot::of(inComponent(getter))},
                         {&detail::writeSetter<D, S>, MemberSlot::of(inComponent(setter))});
        return *this;
    }

    template <class F>
    TypeBuilder& staticField(std::string_view name, F* ptr) {
        const MemberSlot slot = MemberSlot::of(ptr);
        detail::addStatic(info_, name, &detail::FieldCodec<F>::type, {&detail::readStatic<F>, slot},
                          {&detail::writeStatic<F>, slot});
        return *this;
    }

    TypeBuilder& handler(std::string_view name, void (T::*fn)()) {
        detail::addHandler(info_, name, ArgKind::None,
                           {&detail::callWithout, MemberSlot::of(inComponent(fn))});
        return *this;
    }
    template <class A>
    TypeBuilder& handler(std::string_view name, void (T::*fn)(A)) {
        detail::addHandler(info_, name, detail::HandlerArg<std::decay_t<A>>::kind,
                           {&detail::callWith<A>, MemberSlot::of(inComponent(fn))});
        return *this;
    }

  private:
    template <class M>
    static auto inComponent(M T::*member) {
        return static_cast<M Component::*>(member);
    }

    TypeInfo& info_;
};

}  // namespace pounce

#include "engine/component.h"

namespace pounce {
template <class T>
TypeInfo& Registry::add(std::string_view name) {
    if (TypeInfo* known = existing(name, typeid(T))) return *known;
    std::unique_ptr<TypeInfo> info =
        blank(name, typeid(T), componentPhases<T>(), &detail::createComponent<T>);
    if constexpr (requires(TypeBuilder<T> & b) { T::describe(b); }) {
        TypeBuilder<T> b(*info);
        T::describe(b);
    }
    return file(std::move(info));
}
}  // namespace pounce
