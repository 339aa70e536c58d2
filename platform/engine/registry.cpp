/*
 * Builds and serves the table of component types, and converts between script or scene values and
 * the C++ members behind them. A registration goes through existing(), blank(), the type's
 * describe function and file(), in that order; the describe calls land in the add functions near
 * the end, which append to the lists of the TypeInfo being built. Until file() has run, no lookup
 * can see the type. byName_ owns each entry and byType_ only points at it, while two spare vectors
 * pass from one registration to the next to save allocations.
 */
#include "engine/registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/game_object.h"
#include "engine/transform.h"

namespace pounce {

// Builds the wording from the kind and recurses into lists, so an Array of Int with a minimum of 0
// reads "a list of a whole number of at least 0". A kind outside the switch falls to "a value".
std::string FieldType::describe() const {
    switch (kind) {
        case FieldKind::Bool:
            return "true or false";
        case FieldKind::Int:
            if (minimum && maximum)
                return fmt::format("a whole number from {} to {}", *minimum, *maximum);
            if (maximum) return fmt::format("a whole number of at most {}", *maximum);
            return minimum ? fmt::format("a whole number of at least {}", *minimum)
                           : std::string("a whole number");
        case FieldKind::Float:
            return "a number";
        case FieldKind::String:
            return "a string";
        case FieldKind::Vec3:
            return "a vector [x, y, z]";
        case FieldKind::Rotation:
            return "Euler angles [x, y, z] in degrees";
        case FieldKind::Color:
            return "a colour [r, g, b, a]";
        case FieldKind::Object:
            return "an object path";
        case FieldKind::Transform:
            return "an object path (transform)";
        case FieldKind::Component: {
            // Looked up when the text is made, not when the field is declared, so a field may
            // refer to a component type that is registered after its own.
            const TypeInfo* t = Registry::instance().find(componentType);
            return t ? fmt::format("a path to an object with a {}", t->name)
                     : std::string("a path to an object with the right component");
        }
        case FieldKind::Asset:
            return fmt::format("the name of a {}", assetKindName(asset));
        case FieldKind::Enum: {
            std::string names;
            for (std::size_t i = 0; i < enumNames.size(); ++i)
                names += (i ? ", " : "") + std::string(enumNames[i]);
            return "one of " + names;
        }
        case FieldKind::Event:
            return "a list of listeners";
        case FieldKind::Array:
            return "a list of " + (element ? element->describe() : std::string("values"));
        case FieldKind::Record: {
            if (!record) return "named values (read only)";
            std::string names;
            for (std::size_t i = 0; i < record->fields.size(); ++i)
                names += (i ? ", " : "") + record->fields[i].name;
            return record->name.empty() ? fmt::format("a record {{{}}}", names)
                                        : fmt::format("a record {} {{{}}}", record->name, names);
        }
    }
    return "a value";
}

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Bool:
            return "a bool";
        case ArgKind::Int:
            return "a whole number";
        case ArgKind::Float:
            return "a number";
        case ArgKind::String:
            return "a string";
    }
    return "?";
}

namespace detail {

// A rotation passes through values as Euler angles. Several sets of angles give the same rotation,
// so angles read back may differ from those written.
Value FieldCodec<glm::quat>::get(glm::quat q) {
    return eulerFromQuat(q);
}

bool FieldCodec<glm::quat>::set(glm::quat& f, const Value& v) {
    if (!v.isVec3()) return false;
    f = quatFromEuler(v.asVec3());
    return true;
}

}  // namespace detail

// Makes `in` ready for a handler that takes `kind`. On false `out` is left as it was; with None
// the input is dropped, whatever it holds.
bool coerceArg(ArgKind kind, const Value& in, Value& out) {
    switch (kind) {
        case ArgKind::None:
            out = Value();
            return true;
        case ArgKind::Bool:
            if (!in.isBool()) return false;
            out = in;
            return true;
        case ArgKind::Int: {
            int i = 0;
            if (intFrom(in, i) != NumberFit::Fits) return false;
            out = i;
            return true;
        }
        case ArgKind::Float: {
            // `f` only tests that the number fits a float; what goes out is asNumber() of the
            // input, not the narrowed value.
            float f = 0.0f;
            if (floatFrom(in, f) != NumberFit::Fits) return false;
            out = in.asNumber();
            return true;
        }
        case ArgKind::String:
            if (!in.isString()) return false;
            out = in;
            return true;
    }
    return false;
}

// Reports only numbers too large or too small for the C++ type. An empty result does not mean that
// the value suits the field: a value that is no list gives "" for an Array too. The field's own
// minimum and maximum are not consulted here.
std::string rangeError(const FieldType& t, const Value& v) {
    int i = 0;
    float f = 0.0f;
    switch (t.kind) {
        case FieldKind::Int:
            return intFrom(v, i) == NumberFit::OutOfRange ? intRangeError(v.toLiteral()) : "";
        case FieldKind::Float:
            return floatFrom(v, f) == NumberFit::OutOfRange ? floatRangeError(v.toLiteral()) : "";
        case FieldKind::Array:
            if (!t.element || !v.isArray()) return "";
            for (const Value& item : v.asArray())
                if (std::string e = rangeError(*t.element, item); !e.empty()) return e;
            return "";
        // Names the record type lacks are skipped. Each level puts its field name in front, so a
        // bad number in field b of a record in field a reads "a: b: " and then the message.
        case FieldKind::Record:
            if (!t.record || !v.isRecord()) return "";
            for (std::size_t n = 0; n < v.asRecord().names.size(); ++n)
                if (const RecordFieldInfo* f = t.record->field(v.asRecord().names[n]))
                    if (std::string e = rangeError(f->type, v.asRecord().values[n]); !e.empty())
                        return f->name + ": " + e;
            return "";
        default:
            return "";
    }
}

std::string rangeError(ArgKind kind, const Value& v) {
    if (kind == ArgKind::Int) return rangeError(FieldType::of(FieldKind::Int), v);
    if (kind == ArgKind::Float) return rangeError(FieldType::of(FieldKind::Float), v);
    return "";
}

// The pointer leads into `fields` and lasts only as long as that vector is not changed.
const RecordFieldInfo* RecordType::field(const std::string& n) const {
    const std::size_t i = indexOf(n);
    return i < fields.size() ? &fields[i] : nullptr;
}
// Returns fields.size() for an unknown name, so callers must compare before they index.
std::size_t RecordType::indexOf(const std::string& n) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == n) return i;
    return fields.size();
}

// A linear search for the exact name. While a describe is still adding fields the result can
// dangle, since the vector may move; file() also moves the entries once more.
const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const HandlerInfo* TypeInfo::handler(const std::string& n) const {
    for (const auto& h : handlers)
        if (h.name == n) return &h;
    return nullptr;
}
const StaticInfo* TypeInfo::staticField(const std::string& n) const {
    for (const auto& s : statics)
        if (s.name == n) return &s;
    return nullptr;
}
// Made on the first call and kept, so later calls share one instance, built by `create` alone
// without an object to hold it. Null for a type that has no `create`.
const Component* TypeInfo::prototype() const {
    if (!prototype_ && create) prototype_ = create();
    return prototype_.get();
}

Registry& Registry::instance() {
    // Built on first use, so registrations that run during static initialisation find it ready
    // whatever order the source files are initialised in.
    static Registry r;
    return r;
}

namespace {

// A C++ type as its source spells it, for a message.
std::string spelled(std::type_index type) {
    int status = 0;
    // The demangled name is allocated with malloc and is ours to free; on failure it is null,
    // which free accepts, and the raw type name is used.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

// A hash of a short name from its length, its first eight bytes and its last: names that share
// all three only cost a comparison more.
std::size_t nameHash(std::string_view name) {
    std::uint64_t h = name.size();
    if (!name.empty()) {
        // Names under eight bytes leave the rest of `head` zero, and memcpy allows for any
        // alignment. The result depends on byte order, so it suits only tables within the process.
        std::uint64_t head = 0;
        std::memcpy(&head, name.data(), std::min<std::size_t>(name.size(), sizeof head));
        h = (h << 8 | static_cast<unsigned char>(name.back())) ^ head;
    }
    // The low bits of a product depend only on the low bits of its input, and the table index uses
    // just those. Folding the high bits down lets every byte of `head` count.
    h *= 0xff51afd7ed558ccdull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// The first name that a list of fields, statics or handlers holds twice, or "". Every type of
// the game passes through here as a process starts, so the names go into a small open table
// on the stack as they come: the first name found already there is the first repeat.
template <class Info>
std::string_view repeated(const std::vector<Info>& infos) {
    const std::size_t n = infos.size();
    if (n < 2) return {};
    // A power of two, so that size - 1 works as a mask, and at least twice n, so that a probe
    // always meets an empty slot. Four names get 8 slots, five get 16.
    std::size_t size = 8;
    while (size < 2 * n)
        size *= 2;
    std::array<std::uint32_t, 256> onStack;  // slot: place + 1, 0 when empty
    std::vector<std::uint32_t> onHeap;
    std::uint32_t* table = onStack.data();
    // The stack array serves up to 128 names; 129 need 512 slots and go to the heap.
    if (size > onStack.size()) {
        onHeap.resize(size);
        table = onHeap.data();
    }
    // The stack array starts uninitialised, and only the slots in use are cleared.
    std::fill_n(table, size, 0u);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view name = infos[i].name;
        // Starts at the hashed slot and walks on, wrapping at the end, until an empty slot shows
        // that the name is new. Names are compared in full, so a shared hash is never taken for a
        // repeat.
        std::size_t at = nameHash(name) & (size - 1);
        for (; table[at] != 0; at = (at + 1) & (size - 1))
            if (infos[table[at] - 1].name == name) return name;
        table[at] = static_cast<std::uint32_t>(i + 1);
    }
    return {};
}

// Gives `list` the room kept in `room` (at least `least` entries), so that a describe filling
// it does not grow it step by step.
template <class Info>
void lend(std::vector<Info>& room, std::vector<Info>& list, std::size_t least) {
    // Taking the buffer leaves `room` empty, and the reserve then allocates only if the buffer is
    // smaller than `least`. A registration begun before another is filed simply allocates its own.
    list = std::move(room);
    list.clear();
    list.reserve(least);
}

// Moves what a describe put in `list` into a list of its own size and takes the room back.
template <class Info>
void keepAtSize(std::vector<Info>& list, std::vector<Info>& room) {
    // Five fields described in a buffer for 64 end in a vector reserved for five, and the large
    // buffer returns to `room`. The entries must be moved out before the buffer is handed over,
    // and clear() then drops their emptied shells while keeping the capacity.
    std::vector<Info> exact;
    exact.reserve(list.size());
    std::move(list.begin(), list.end(), std::back_inserter(exact));
    room = std::move(list);
    room.clear();
    list = std::move(exact);
}

}  // namespace

// Null means the name is free. The same type under the same name gets its entry back, so a
// repeated registration does not run describe again; a different type throws.
TypeInfo* Registry::existing(std::string_view name, std::type_index type) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    if (it->second->type != type)
        throw RegistrationError(fmt::format(
            "the component type \"{}\" cannot be registered for {}: the name is taken by {}", name,
            spelled(type), spelled(it->second->type)));
    return it->second.get();
}

std::unique_ptr<TypeInfo> Registry::blank(std::string_view name, std::type_index type,
                                          unsigned phases, std::unique_ptr<Component> (*create)()) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    info->phases = phases;
    info->create = create;
    // Starting capacities, not limits: a type with more fields or handlers makes the vector grow.
    // Statics get no lent room.
    lend(roomForFields_, info->fields, 64);
    lend(roomForHandlers_, info->handlers, 32);
    return info;
}

TypeInfo& Registry::file(std::unique_ptr<TypeInfo> info) {
    // Checked before either map is touched, so a type that throws leaves no entry behind. Its lent
    // buffers are lost with it, and the next blank() allocates new ones.
    const std::pair<const char*, std::string_view> twice[] = {
        {"field", repeated(info->fields)},
        {"static", repeated(info->statics)},
        {"handler", repeated(info->handlers)},
    };
    for (const auto& [what, name] : twice)
        if (!name.empty())
            throw RegistrationError(
                fmt::format("{} declares the {} \"{}\" twice", info->name, what, name));
    keepAtSize(info->fields, roomForFields_);
    keepAtSize(info->handlers, roomForHandlers_);
    // Moving the unique_ptr does not move the TypeInfo, so this reference and the pointer in
    // byType_ stay good after byName_ takes ownership.
    TypeInfo& ref = *info;
    byType_[info->type] = &ref;
    // std::move is only a cast here; `info` is emptied by the assignment itself, after its name
    // has been read for the key.
    byName_[info->name] = std::move(info);
    return ref;
}

const TypeInfo* Registry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}
const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Takes "Type.name" or a bare name, which must belong to exactly one type. If A and B both have a
// static x, "x" fails but "A.x" is found. `error` may be null and is written only on failure.
const StaticInfo* Registry::findStatic(const std::string& name, std::string* error) const {
    if (auto dot = name.find('.'); dot != std::string::npos) {
        const TypeInfo* t = find(name.substr(0, dot));
        const StaticInfo* s = t ? t->staticField(name.substr(dot + 1)) : nullptr;
        if (!s && error) *error = fmt::format("no static \"{}\"", name);
        return s;
    }
    const StaticInfo* found = nullptr;
    int count = 0;
    // Goes through every type rather than stopping at the first match, since a second match makes
    // the bare name ambiguous.
    for (const auto& [n, t] : byName_)
        if (const StaticInfo* s = t->staticField(name)) {
            found = s;
            ++count;
        }
    if (count == 1) return found;
    if (error)
        *error = count == 0
                     ? fmt::format("no static \"{}\"", name)
                     : fmt::format("several types have a static \"{}\"; name the type", name);
    return nullptr;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [n, t] : byName_)
        out.push_back(t.get());
    return out;
}

// A number without a name keeps its value and shows as digits: with three names, 1 gives names[1]
// and 7 gives "7".
Value enumValue(int v, std::span<const char* const> names) {
    return EnumValue{v,
                     v >= 0 && v < static_cast<int>(names.size()) ? names[v] : std::to_string(v)};
}

bool enumFromValue(const Value& v, std::span<const char* const> names, int& out) {
    // Taken without a range check, so an unnamed number wrapped by enumValue, such as 7 of three
    // names, comes back unchanged.
    if (v.isEnum()) {
        out = v.asEnum().value;
        return true;
    }
    if (v.isInt()) {
        // Compared in 64 bits before the cast, so 4294967296 is refused instead of wrapping to 0.
        if (v.asInt() < 0 || v.asInt() >= static_cast<std::int64_t>(names.size())) return false;
        out = static_cast<int>(v.asInt());
        return true;
    }
    if (v.isString()) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (v.asString() == names[i]) {
                out = static_cast<int>(i);
                return true;
            }
    }
    return false;
}

namespace detail {

namespace {
Value readNothing(const MemberSlot&, const Component&) {
    return Value();
}
bool writeNothing(const MemberSlot&, Component&, const Value&) {
    return false;
}
// The slot holds a member pointer cast to Component, so `c` must be an instance of the type that
// declared the event; with another type the access is undefined.
Event* eventAt(const MemberSlot& s, Component& c) {
    return &(c.*s.as<Event Component::*>());
}
}  // namespace

// A field without a setter (a read-only property) refuses every value.
void addField(TypeInfo& info, std::string_view name, FieldType (*type)(), FieldGet get,
              FieldSet set) {
    FieldInfo& f = info.fields.emplace_back();
    f.name = name;
    f.type = type();
    f.get = get;
    // With a refusing setter in place of an empty one, code that writes a field can call `set`
    // without testing it first.
    f.set = set ? set : FieldSet{&writeNothing, {}};
}

// An event field reads as nothing and takes no value: scenes give it listeners instead.
void addEventField(TypeInfo& info, std::string_view name, MemberSlot member) {
    FieldInfo& f = info.fields.emplace_back();
    f.name = name;
    f.type = FieldType::of(FieldKind::Event);
    f.get = {&readNothing, member};
    f.set = {&writeNothing, member};
    f.event = {&eventAt, member};
}

void addStatic(TypeInfo& info, std::string_view name, FieldType (*type)(), SlotCall<Value()> get,
               SlotCall<bool(const Value&)> set) {
    StaticInfo& s = info.statics.emplace_back();
    // Copied from the type, whose name blank() has already set before describe runs.
    s.owner = info.name;
    s.name = name;
    s.type = type();
    s.get = get;
    s.set = set;
}

void addHandler(TypeInfo& info, std::string_view name, ArgKind arg,
                SlotCall<void(Component&, const Value&)> call) {
    HandlerInfo& h = info.handlers.emplace_back();
    h.name = name;
    // The kind coerceArg needs to prepare a value. `call` returns nothing, so a value that does
    // not fit has to be turned away before it.
    h.arg = arg;
    h.call = call;
}

void limitLast(TypeInfo& info, std::optional<std::int64_t> minimum,
               std::optional<std::int64_t> maximum) {
    // Acts on the field added last, so it must directly follow that field's addField; with no
    // fields, back() is undefined. A missing maximum leaves the one the field type came with.
    info.fields.back().type.minimum = minimum;
    if (maximum) info.fields.back().type.maximum = maximum;
}

// Null is a valid value and clears the reference; an asset reference is refused. `out` changes
// only when the result is true.
bool refComponentFromValue(const Value& v, bool (*accepts)(const Component*), Component*& out) {
    if (v.isNull()) {
        out = nullptr;
        return true;
    }
    if (!v.isRef() || v.asRef().asset) return false;
    // A component that `accepts` turns down is not the end: the search goes on through the object
    // that refObject() gives, which may hold one of the wanted type.
    if (Component* c = v.asRef().component; c && accepts(c)) {
        out = c;
        return true;
    }
    GameObject* o = v.refObject();
    if (!o) return false;
    // The first match in the order of components() wins, passing over those already marked for
    // removal.
    for (auto& c : o->components())
        if (!c->pendingRemoval() && accepts(c.get())) {
            out = c.get();
            return true;
        }
    return false;
}

// Null passes through here and in the reverse below, so an empty reference stays empty when
// converted.
Transform* transformOf(GameObject* o) {
    return o ? &o->transform() : nullptr;
}
GameObject* objectOfTransform(Transform* t) {
    return t ? &t->gameObject() : nullptr;
}

}  // namespace detail

}  // namespace pounce
