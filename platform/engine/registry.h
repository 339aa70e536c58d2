#pragma once
// The one table of component types: each type declares its fields, statics and handlers once,
// in a static describe(TypeBuilder<T>&) next to the class. The scene loader, the scenario
// inspector and scene-bound listeners all read it.
//
// A header that only declares a component includes engine/describe.h; the file that defines
// the describe function includes this one.
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/event.h"
#include "engine/registry_codecs.h"
#include "engine/registry_types.h"

namespace pounce {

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
            f.type = detail::FieldCodec<F>::type();
            f.get = [member](const Component& c) {
                return detail::FieldCodec<F>::get(static_cast<const T&>(c).*member);
            };
            f.set = [member](Component& c, const Value& v) {
                return detail::FieldCodec<F>::set(static_cast<T&>(c).*member, v);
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
        f.type = detail::FieldCodec<D>::type();
        f.get = [getter](const Component& c) {
            return detail::FieldCodec<D>::get((static_cast<const T&>(c).*getter)());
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
        f.type = detail::FieldCodec<D>::type();
        f.get = [getter](const Component& c) {
            return detail::FieldCodec<D>::get((static_cast<const T&>(c).*getter)());
        };
        f.set = [setter](Component& c, const Value& v) {
            D x{};
            if (!detail::FieldCodec<D>::set(x, v)) return false;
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
        s.type = detail::FieldCodec<F>::type();
        s.get = [ptr] { return detail::FieldCodec<F>::get(*ptr); };
        s.set = [ptr](const Value& v) { return detail::FieldCodec<F>::set(*ptr, v); };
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
            {std::move(name), detail::HandlerArg<D>::kind, [fn](Component& c, const Value& v) {
                 (static_cast<T&>(c).*fn)(detail::HandlerArg<D>::from(v));
             }});
        return *this;
    }

  private:
    TypeInfo& info_;
};

}  // namespace pounce

#include "engine/component.h"

namespace pounce {
template <class T>
TypeInfo& Registry::add(const std::string& name) {
    if (TypeInfo* known = existing(name, typeid(T))) return *known;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    info->phases = componentPhases<T>();
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    TypeBuilder<T> b(*info);
    if constexpr (requires { T::describe(b); }) T::describe(b);
    return file(std::move(info));
}
}  // namespace pounce
