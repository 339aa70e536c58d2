#pragma once
// Compiles the object trees of one scene or template file into blueprints, from any parsed
// form of its text (see content_json.h for the questions it asks of a value). References are
// paths from a root of the same file.
//
// Objects are numbered in depth-first order as they are compiled (the order the builder
// creates them in) and each remembers only its parent, so a deep tree costs memory in
// proportion to its objects; paths are spelled out for errors and looked up by walking names.
// Where a value sits is kept as the names that lead to it and spelled out only for an error.
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <glm/vec4.hpp>

#include "engine/content.h"
#include "engine/content_keys.h"
#include "engine/content_known_members.h"
#include "engine/content_members.h"
#include "engine/content_paths.h"
#include "engine/number_range.h"
#include "engine/registry.h"
#include "engine/scene_blueprint.h"
#include "engine/short_text.h"

namespace pounce {

std::string quoteName(std::string_view name);

// Where a value sits in an object while it is compiled: "Type.field[2].name".
struct Where {
    std::string_view type, field;
    const Where* parent = nullptr;
    std::size_t index = 0;
    std::string_view member = {};  // with a parent: a field of a record, not a list entry
    std::string str() const {
        if (parent && !member.empty()) return fmt::format("{}.{}", parent->str(), member);
        if (parent) return fmt::format("{}[{}]", parent->str(), index);
        return fmt::format("{}.{}", type, shortText(field));
    }
};

// The same place, kept past the compile of its value (a reference resolved at the end); the
// names point into the parsed file, which outlives the compile. Most places are a field of a
// component; the steps below one (list entries, record fields) are kept in one list the whole
// compile shares, so a place is a few plain values, copied as they are.
class Location {
  public:
    struct Step {
        std::string_view member;  // a record's field, or empty for a list entry
        std::size_t index = 0;
    };
    using Steps = std::vector<Step>;

    Location(const Where& w, Steps& steps) {
        const Where* root = &w;
        std::size_t depth = 0;
        for (; root->parent; root = root->parent)
            ++depth;
        type_ = root->type;
        field_ = root->field;
        first_ = steps.size();
        count_ = depth;
        steps.resize(first_ + depth);
        for (const Where* s = &w; s->parent; s = s->parent)
            steps[first_ + --depth] = {s->member, s->index};
    }
    std::string str(const Steps& steps) const {
        std::string out = fmt::format("{}.{}", type_, shortText(field_));
        for (std::size_t i = first_; i < first_ + count_; ++i)
            out += steps[i].member.empty() ? fmt::format("[{}]", steps[i].index)
                                           : fmt::format(".{}", steps[i].member);
        return out;
    }

  private:
    std::string_view type_, field_;
    std::size_t first_ = 0, count_ = 0;  // its steps, in the compile's list
};

// The keys a component of one type may give, in name order: "enabled", "type" and its fields
// (a field named like either of the two is never read). Made once per type for the whole
// process, as the registry's types live as long as it (content.cpp).
struct ComponentKeys {
    const TypeInfo* type;
    KeyIndex keys;
    std::vector<const FieldInfo*> fields;  // by key index; null for "enabled" and "type"
    std::size_t enabled = 0;               // the index of "enabled"
    std::size_t typeKey = 0;               // the index of "type"

    explicit ComponentKeys(const TypeInfo& t);
    // The keys of `t`, made on first use; safe from any thread.
    static const ComponentKeys& of(const TypeInfo& t);
};

template <class Node>
class Compiler {
  public:
    // Objects nested deeper than this are refused: building, destroying and moving object
    // trees recurse, and no scene comes near it.
    static constexpr int kMaxObjectDepth = 100;

    // Gives the part file of a name as a Node, or nothing with the error set.
    using PartSource =
        std::function<std::optional<Node>(const std::string&, std::optional<ContentError>&)>;

    // How the file's objects are held to the limit of a file: counted before anything is
    // built, which names the parts that grow them; or counted as they are built, for a quick
    // first try whose errors are reported by a second, counting, compile.
    enum class Count { First, AsBuilt };

    struct Scratch;

    // The blueprint's lists take their room from `arena`, which must outlive them. The
    // compile's working lists are kept in `scratch` when one is lent (one compile at a time),
    // so that a loader compiling file after file reuses their room.
    Compiler(PartSource parts, Content& content, AssetTable& assets, std::string file,
             BlueprintArena& arena, Count count = Count::First, Scratch* scratch = nullptr)
        : parts_(std::move(parts)),
          content_(content),
          assets_(assets),
          file_(std::move(file)),
          arena_(arena),
          ownScratch_(scratch ? nullptr : std::make_unique<Scratch>()),
          scratch_(scratch ? *scratch : *ownScratch_),
          steps_(scratch_.steps),
          refs_(scratch_.refs),
          places_(scratch_.places),
          listeners_(scratch_.listeners),
          nodes_(scratch_.nodes),
          paths_(scratch_.paths),
          types_(scratch_.types),
          members_(scratch_.members),
          countFirst_(count == Count::First) {
        scratch_.clear();
    }

    // A scene file: {"objects": [...]} and nothing else.
    std::optional<ContentError> compileScene(Node doc, const std::string& name,
                                             SceneBlueprint& out) {
        if (!doc.isObject()) return sceneShape();
        Frame m(members_);
        m.gather(doc);
        const auto objects = m.find("objects");
        if (!objects) return sceneShape();
        for (std::size_t i = 0; i < m.size(); ++i)
            if (m[i].key != "objects")
                return ContentError{fmt::format("{}: unknown key {}", file_, quoteName(m[i].key))};
        out.name = name;
        out.file = file_;
        if (auto e = compileRoots(*objects, out.roots)) return e;
        out.objectCount = objectCount();
        return std::nullopt;
    }

    // The roots of a scene: `list` is its "objects".
    std::optional<ContentError> compileRoots(Node list, BlueprintList<ObjectBlueprint>& roots) {
        if (!list.isArray()) return fail(kNoObject, "\"objects\" must be a list of objects");
        // Parts that include parts twice over grow a file's objects exponentially: the total
        // is counted before anything is built.
        if (countFirst_)
            if (const std::uint64_t total = listSize(list); total > Content::kMaxSceneObjects)
                return fail(kNoObject, tooManyObjects(total, bestIncludeInList(list)));
        roots.assign(arena_, list.size());
        std::size_t i = 0;
        if (auto e = list.eachItem(
                [&](Node entry) { return compileObject(single(entry), kNoObject, 1, roots[i++]); }))
            return e;
        return resolveAll();
    }
    // The one root of a template.
    std::optional<ContentError> compileRoot(Node entry, ObjectBlueprint& root) {
        if (countFirst_)
            if (const std::uint64_t total = entrySize(entry); total > Content::kMaxSceneObjects)
                return fail(kNoObject, tooManyObjects(total, bestIncludeInEntry(entry)));
        if (auto e = compileObject(single(entry), kNoObject, 1, root)) return e;
        return resolveAll();
    }

    int objectCount() const { return static_cast<int>(nodes_.size()); }

  private:
    static constexpr int kNoObject = -1;
    using Frame = typename MemberStack<Node>::Frame;

    std::optional<ContentError> sceneShape() const {
        return ContentError{file_ + ": a scene file is {\"objects\": [...]}"};
    }

    // An object entry as the compiler reads it: one value of the file, or an entry that
    // includes a part seen through the part (see compileIncluded). The first layer's members
    // win; "include" is read from the last layer only (see MemberStack).
    struct Entry {
        std::span<const Node> layers;
        bool isObject() const { return layers[0].isObject(); }
    };
    // An entry of one layer, which lives in the caller's frame for the length of its compile.
    struct SingleEntry {
        std::array<Node, 1> layer;
        Entry entry() const { return Entry{layer}; }
    };
    static SingleEntry single(Node n) { return SingleEntry{{n}}; }

    struct Built {
        const ObjectBlueprint* object;
        int parent;
    };
    struct PendingRef {
        ValueBlueprint* target;
        std::string_view path;  // in the parsed file
        const FieldType* type;  // Object, Transform or Component; the registry's
        int node;
        std::uint32_t place;  // in places_, or kNoPlace
    };
    // A quick first try reports none of its errors (the counting compile finds them again and
    // says where), so it keeps no places for its references: a large scene has tens of
    // thousands of them.
    static constexpr std::uint32_t kNoPlace = ~std::uint32_t{0};
    std::uint32_t keepPlace(const Where& where) {
        if (!countFirst_) return kNoPlace;
        places_.emplace_back(where, steps_);
        return static_cast<std::uint32_t>(places_.size() - 1);
    }
    std::string placeOf(std::uint32_t place) const {
        return place == kNoPlace ? std::string("a reference") : places_[place].str(steps_);
    }
    // The keys of a component type, with the members of its component read last (components
    // hold no components).
    struct TypeKeys {
        const ComponentKeys& keys;
        KnownMembers<Node> members;
    };

    struct PendingListener {
        ValueBlueprint::Listener* target;
        std::string_view path;  // in the parsed file
        int node;
        Location where;
    };

    std::optional<ContentError> compileObject(const SingleEntry& one, int parent, int depth,
                                              ObjectBlueprint& out) {
        return compileObject(one.entry(), parent, depth, out);
    }

    // ---- objects ----

    // "A/B/C" for an object of this file.
    std::string pathOf(int node) const {
        std::vector<std::string_view> names;
        for (int n = node; n != kNoObject; n = nodes_[static_cast<std::size_t>(n)].parent)
            names.push_back(nodes_[static_cast<std::size_t>(n)].object->name);
        std::string out;
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            out += (it == names.rbegin() ? "" : "/") + shortText(*it);
        return shortText(out);
    }

    std::optional<ContentError> fail(int node, const std::string& what) const {
        return ContentError{node == kNoObject
                                ? fmt::format("{}: {}", file_, what)
                                : fmt::format("{}: {}: {}", file_, pathOf(node), what)};
    }
    std::optional<ContentError> fail(int node, const std::string& where,
                                     const std::string& what) const {
        return fail(node, where + ": " + what);
    }

    // A vector of floats; `error` says why it is not one.
    static bool readVec(Node j, std::size_t n, glm::vec4& out, std::string& error) {
        if (!j.isArray() || j.size() != n) return false;
        int i = 0;
        bool ok = true;
        j.eachItem([&](Node x) -> std::optional<ContentError> {
            float f = 0.0f;
            if (!x.isNumber()) {
                ok = false;
            } else if (floatFrom(x.number(), f) != NumberFit::Fits) {
                error = floatRangeError(x.quote());
                ok = false;
            }
            out[i++] = f;
            return ok ? std::nullopt : std::optional<ContentError>(ContentError{});
        });
        return ok;
    }

    // An entry {"include": "NAME", ...} builds the object tree of parts/NAME.json in its place;
    // the entry's other keys (name, position, active...) replace the part's own.
    std::optional<ContentError> compileIncluded(const Entry& entry, Node nameJ, int parent,
                                                int depth, ObjectBlueprint& out) {
        if (!nameJ.isString()) return fail(parent, "\"include\" must name a part");
        const std::string name(nameJ.string());
        if (std::find(including_.begin(), including_.end(), name) != including_.end())
            return fail(parent, fmt::format("part {} includes itself", quoteName(name)));
        std::optional<ContentError> error;
        const std::optional<Node> part = parts_(name, error);
        if (!part) return error;
        std::vector<Node> layers(entry.layers.begin(), entry.layers.end());
        layers.push_back(*part);
        including_.push_back(name);
        auto err = compileObject(Entry{layers}, parent, depth, out);
        including_.pop_back();
        if (err && err->message.find("(in part ") == std::string::npos)
            err->message += fmt::format(" (in part {})", quoteName(name));
        return err;
    }

    std::optional<ContentError> compileObject(const Entry& j, int parent, int depth,
                                              ObjectBlueprint& out) {
        if (!j.isObject()) return fail(parent, "an object entry must be a JSON object");
        if (depth > kMaxObjectDepth)
            return fail(parent, fmt::format("objects nest deeper than {} levels", kMaxObjectDepth));
        // One gathering per depth: the objects an entry holds are one deeper. An entry that
        // includes a part reuses its own, which it no longer reads.
        KnownMembers<Node>& m = scratch_.objectMembersAt(depth);
        m.gather(objectKeys(), j.layers, objectKey("include"));
        if (auto include = m.find(objectKey("include")))
            return compileIncluded(j, *include, parent, depth, out);
        const auto name = m.find(objectKey("name"));
        if (!name || !name->isString()) return fail(parent, "an object needs a \"name\" string");
        // Without a count first, the objects are counted as they are built.
        if (!countFirst_ && nodes_.size() >= Content::kMaxSceneObjects)
            return fail(kNoObject, "more objects than a file may build");
        out.name = arenaText(name->string(), arena_);
        const int me = static_cast<int>(nodes_.size());
        nodes_.push_back({&out, parent});
        return m.each([&](std::size_t key, const typename KnownMembers<Node>::Member& member) {
            return readObjectKey(key, member, me, depth, out);
        });
    }
    std::optional<ContentError> readObjectKey(std::size_t key,
                                              const typename KnownMembers<Node>::Member& m, int me,
                                              int depth, ObjectBlueprint& out) {
        if (key == KnownMembers<Node>::kNone)
            return fail(me, fmt::format("unknown key {}", quoteName(m.key)));
        return (this->*kObjectKeys[key].read)(m.value, m.key, me, depth, out);
    }

    // "include" and "name" are read before the other keys.
    std::optional<ContentError> readFirst(Node, std::string_view, int, int, ObjectBlueprint&) {
        return std::nullopt;
    }
    std::optional<ContentError> readTag(Node v, std::string_view, int me, int,
                                        ObjectBlueprint& out) {
        if (!v.isString()) return fail(me, "\"tag\" must be a string");
        out.tag = arenaText(v.string(), arena_);
        return std::nullopt;
    }
    std::optional<ContentError> readLayer(Node v, std::string_view, int me, int,
                                          ObjectBlueprint& out) {
        const Value n = v.isInteger() ? v.numberValue() : Value();
        if (!n.isInt() || n.asInt() < 0 || n.asInt() > 31)
            return fail(me, "\"layer\" must be a whole number from 0 to 31");
        out.layer = static_cast<int>(n.asInt());
        return std::nullopt;
    }
    std::optional<ContentError> readActive(Node v, std::string_view, int me, int,
                                           ObjectBlueprint& out) {
        if (!v.isBool()) return fail(me, "\"active\" must be true or false");
        out.active = v.boolean();
        return std::nullopt;
    }
    std::optional<ContentError> readVector(Node v, std::string_view key, int me, glm::vec3& out) {
        glm::vec4 vec(0.0f);
        std::string range;
        if (!readVec(v, 3, vec, range))
            return fail(me,
                        fmt::format("\"{}\" {}", key, range.empty() ? "must be [x, y, z]" : range));
        out = glm::vec3(vec);
        return std::nullopt;
    }
    std::optional<ContentError> readPosition(Node v, std::string_view key, int me, int,
                                             ObjectBlueprint& out) {
        return readVector(v, key, me, out.position);
    }
    std::optional<ContentError> readRotation(Node v, std::string_view key, int me, int,
                                             ObjectBlueprint& out) {
        return readVector(v, key, me, out.rotation);
    }
    std::optional<ContentError> readScale(Node v, std::string_view key, int me, int,
                                          ObjectBlueprint& out) {
        return readVector(v, key, me, out.scale);
    }
    std::optional<ContentError> readComponents(Node v, std::string_view, int me, int,
                                               ObjectBlueprint& out) {
        if (!v.isArray()) return fail(me, "\"components\" must be a list");
        out.components.assign(arena_, v.size());
        std::size_t i = 0;
        return v.eachItem([&](Node c) { return compileComponent(c, me, out.components[i++]); });
    }
    std::optional<ContentError> readChildren(Node v, std::string_view, int me, int depth,
                                             ObjectBlueprint& out) {
        if (!v.isArray()) return fail(me, "\"children\" must be a list");
        out.children.assign(arena_, v.size());
        std::size_t i = 0;
        return v.eachItem([&](Node child) {
            return compileObject(single(child), me, depth + 1, out.children[i++]);
        });
    }

    // One reader per key of an object entry.
    using KeyReader = std::optional<ContentError> (Compiler::*)(Node, std::string_view, int, int,
                                                                ObjectBlueprint&);
    struct ObjectKey {
        std::string_view name;
        KeyReader read;
    };
    static constexpr ObjectKey kObjectKeys[] = {
        // in name order
        {"active", &Compiler::readActive},         {"children", &Compiler::readChildren},
        {"components", &Compiler::readComponents}, {"include", &Compiler::readFirst},
        {"layer", &Compiler::readLayer},           {"name", &Compiler::readFirst},
        {"position", &Compiler::readPosition},     {"rotation", &Compiler::readRotation},
        {"scale", &Compiler::readScale},           {"tag", &Compiler::readTag},
    };
    static const KeyIndex& objectKeys() {
        static const KeyIndex keys = [] {
            std::vector<std::string_view> names;
            for (const ObjectKey& k : kObjectKeys)
                names.push_back(k.name);
            return KeyIndex(std::move(names));
        }();
        return keys;
    }
    static constexpr std::size_t objectKey(std::string_view name) {
        std::size_t i = 0;
        while (kObjectKeys[i].name != name)
            ++i;
        return i;
    }

    // ---- components and their fields ----

    std::optional<ContentError> compileComponent(Node j, int node, ComponentBlueprint& out) {
        if (!j.isObject()) return fail(node, "a component needs a \"type\" string");
        // Files mostly give the type first, and once: its keys are then gathered in one look
        // at the members, and the type found last is the same.
        if (const auto first = j.firstMember(); first && sameKey(first->first, "type"))
            if (const Node typeJ = first->second; typeJ.isString())
                if (TypeKeys* keys = typeNamed(typeJ.string())) {
                    keys->members.gather(keys->keys.keys, std::span<const Node>(&j, 1));
                    const auto last = keys->members.find(keys->keys.typeKey);
                    if (last->isString() && sameKey(last->string(), typeJ.string()))
                        return compileFields(typeJ.string(), *keys, node, out);
                }
        const auto typeJ = j.member("type");
        if (!typeJ || !typeJ->isString()) return fail(node, "a component needs a \"type\" string");
        const std::string_view typeName = typeJ->string();
        TypeKeys* keys = typeNamed(typeName);
        if (!keys) return fail(node, fmt::format("unknown component type {}", quoteName(typeName)));
        keys->members.gather(keys->keys.keys, std::span<const Node>(&j, 1));
        return compileFields(typeName, *keys, node, out);
    }
    // The members of a component of a known type, gathered in its keys.
    std::optional<ContentError> compileFields(std::string_view typeName, const TypeKeys& keys,
                                              int node, ComponentBlueprint& out) {
        out.type = keys.keys.type;
        out.fields.reserve(arena_, keys.members.size());  // pending references point into it
        return keys.members.each(
            [&](std::size_t key, const typename KnownMembers<Node>::Member& member) {
                return readComponentKey(key, member, node, typeName, keys.keys, out);
            });
    }
    std::optional<ContentError> readComponentKey(std::size_t key,
                                                 const typename KnownMembers<Node>::Member& m,
                                                 int node, std::string_view typeName,
                                                 const ComponentKeys& keys,
                                                 ComponentBlueprint& out) {
        if (key == KnownMembers<Node>::kNone)
            return fail(node, fmt::format("{} has no field {}", typeName, quoteName(m.key)));
        const FieldInfo* f = keys.fields[key];
        const Where where{typeName, m.key};
        if (!f) {  // "type", read first, or "enabled"
            if (key != keys.enabled) return std::nullopt;
            if (!m.value.isBool()) return fail(node, where.str(), "must be true or false");
            out.enabled = m.value.boolean();
            return std::nullopt;
        }
        out.fields.emplace_back(std::piecewise_construct, std::forward_as_tuple(f),
                                std::forward_as_tuple());
        return compileValue(m.value, f->type, node, where, out.fields.back().second);
    }

    // Component types by the names this file spells them with (a scene names a few dozen types
    // thousands of times), with the keys a component of each may give; null for a name the
    // registry does not know.
    TypeKeys* typeNamed(std::string_view name) {
        for (const auto& [known, keys] : types_)
            if (sameKey(known, name)) return keys;
        const TypeInfo* type = Registry::instance().find(std::string(name));
        TypeKeys* keys = type ? &scratch_.keysOf(*type) : nullptr;
        types_.emplace_back(name, keys);
        return keys;
    }

    std::optional<ContentError> wrongKind(int node, const Where& where, const FieldType& t,
                                          Node j) const {
        return fail(node, where.str(), fmt::format("expected {}, got {}", t.describe(), j.quote()));
    }

    std::optional<ContentError> compileValue(Node j, const FieldType& t, int node,
                                             const Where& where, ValueBlueprint& out) {
        out.kind = ValueBlueprint::Kind::Literal;
        return (this->*kKindReaders[static_cast<std::size_t>(t.kind)])(j, t, node, where, out);
    }

    std::optional<ContentError> readBool(Node j, const FieldType& t, int node, const Where& where,
                                         ValueBlueprint& out) {
        if (!j.isBool()) return wrongKind(node, where, t, j);
        out.literal = LiteralBlueprint::of(j.boolean());
        return std::nullopt;
    }
    std::optional<ContentError> readInt(Node j, const FieldType& t, int node, const Where& where,
                                        ValueBlueprint& out) {
        if (!j.isNumber()) return wrongKind(node, where, t, j);
        int i = 0;
        switch (intFrom(j.numberValue(), i)) {
            case NumberFit::Fits:
                if ((t.minimum && i < *t.minimum) || (t.maximum && i > *t.maximum))
                    return wrongKind(node, where, t, j);
                out.literal = LiteralBlueprint::ofInt(i);
                return std::nullopt;
            case NumberFit::OutOfRange:
                return fail(node, where.str(), intRangeError(j.quote()));
            case NumberFit::WrongKind:
                break;
        }
        return wrongKind(node, where, t, j);
    }
    std::optional<ContentError> readFloat(Node j, const FieldType& t, int node, const Where& where,
                                          ValueBlueprint& out) {
        if (!j.isNumber()) return wrongKind(node, where, t, j);
        float f = 0.0f;
        if (floatFrom(j.number(), f) != NumberFit::Fits)
            return fail(node, where.str(), floatRangeError(j.quote()));
        out.literal = LiteralBlueprint::ofFloat(j.number());
        return std::nullopt;
    }
    std::optional<ContentError> readString(Node j, const FieldType& t, int node, const Where& where,
                                           ValueBlueprint& out) {
        if (!j.isString()) return wrongKind(node, where, t, j);
        out.literal = LiteralBlueprint::ofText(j.string(), arena_);
        return std::nullopt;
    }
    std::optional<ContentError> readVec3(Node j, const FieldType& t, int node, const Where& where,
                                         ValueBlueprint& out) {
        glm::vec4 v(0.0f);
        std::string range;
        if (!readVec(j, 3, v, range))
            return range.empty() ? wrongKind(node, where, t, j) : fail(node, where.str(), range);
        out.literal = LiteralBlueprint::of(glm::vec3(v));
        return std::nullopt;
    }
    std::optional<ContentError> readColor(Node j, const FieldType& t, int node, const Where& where,
                                          ValueBlueprint& out) {
        glm::vec4 v(1.0f);
        std::string range;
        if (!readVec(j, 4, v, range) && (!range.empty() || !readVec(j, 3, v, range)))
            return range.empty() ? wrongKind(node, where, t, j) : fail(node, where.str(), range);
        if (j.size() == 3) v.a = 1.0f;
        out.literal = LiteralBlueprint::of(v);
        return std::nullopt;
    }
    // Object, Transform and Component fields: a path resolved once every object is compiled.
    std::optional<ContentError> readReference(Node j, const FieldType& t, int node,
                                              const Where& where, ValueBlueprint& out) {
        if (j.isNull()) return std::nullopt;
        if (!j.isString()) return wrongKind(node, where, t, j);
        out.kind = ValueBlueprint::Kind::ObjectRef;
        refs_.push_back({&out, j.string(), &t, node, keepPlace(where)});
        return std::nullopt;
    }
    std::optional<ContentError> readAsset(Node j, const FieldType& t, int node, const Where& where,
                                          ValueBlueprint& out) {
        if (j.isNull()) return std::nullopt;
        if (!j.isString()) return wrongKind(node, where, t, j);
        const std::string name(j.string());
        if (t.asset == AssetKind::Template) {
            auto loaded = content_.templ(name);
            if (!loaded) return loaded.error();
        }
        const Asset* a = assets_.find(t.asset, name);
        if (!a)
            return fail(node, where.str(),
                        fmt::format("no {} named {}", assetKindName(t.asset), quoteName(name)));
        out.literal = LiteralBlueprint::of(a);
        return std::nullopt;
    }
    std::optional<ContentError> readEnum(Node j, const FieldType& t, int node, const Where& where,
                                         ValueBlueprint& out) {
        int v = 0;
        Value in;
        if (j.isString())
            in = std::string(j.string());
        else if (j.isInteger())
            in = j.numberValue();
        if (!enumFromValue(in, t.enumNames, v)) return wrongKind(node, where, t, j);
        out.literal = LiteralBlueprint::of(enumValue(v, t.enumNames), arena_);
        return std::nullopt;
    }
    std::optional<ContentError> readArray(Node j, const FieldType& t, int node, const Where& where,
                                          ValueBlueprint& out) {
        if (!j.isArray()) return wrongKind(node, where, t, j);
        out.kind = ValueBlueprint::Kind::Array;
        out.items.assign(arena_, j.size());
        std::size_t i = 0;
        return j.eachItem([&](Node item) {
            const Where at{{}, {}, &where, i};
            return compileValue(item, *t.element, node, at, out.items[i++]);
        });
    }
    // A plain record: an object naming some of its fields; read-only named values (no record
    // layout) cannot be given.
    std::optional<ContentError> readRecord(Node j, const FieldType& t, int node, const Where& where,
                                           ValueBlueprint& out) {
        if (!j.isObject() || !t.record) return wrongKind(node, where, t, j);
        out.kind = ValueBlueprint::Kind::Record;
        Frame m(members_);
        m.gather(j);
        out.items.assign(arena_, m.size());
        out.names.reserve(arena_, m.size());
        for (std::size_t i = 0; i < m.size(); ++i) {
            const auto [key, v] = m[i];
            const RecordFieldInfo* f = t.record->field(std::string(key));
            if (!f)
                return fail(node, where.str(),
                            fmt::format("{} has no field {}", t.record->name, quoteName(key)));
            out.names.emplace_back(f->name);  // the registry's, which outlives it
            if (auto e =
                    compileValue(v, f->type, node, Where{{}, {}, &where, 0, key}, out.items[i]))
                return e;
        }
        return std::nullopt;
    }
    std::optional<ContentError> readEvent(Node j, const FieldType& t, int node, const Where& where,
                                          ValueBlueprint& out) {
        if (!j.isArray()) return wrongKind(node, where, t, j);
        out.kind = ValueBlueprint::Kind::Listeners;
        out.listeners.assign(arena_, j.size());
        std::size_t i = 0;
        return j.eachItem([&](Node l) {
            const Where at{{}, {}, &where, i};
            return readListener(l, node, at, out.listeners[i++]);
        });
    }
    std::optional<ContentError> readListener(Node l, int node, const Where& where,
                                             ValueBlueprint::Listener& dst) {
        if (!l.isObject())
            return fail(node, where.str(), "a listener needs \"target\" and \"handler\" strings");
        Frame m(members_);
        m.gather(l);
        const auto target = m.find("target");
        const auto handler = m.find("handler");
        const auto component = m.find("component");
        if (!target || !target->isString() || !handler || !handler->isString())
            return fail(node, where.str(), "a listener needs \"target\" and \"handler\" strings");
        if (component && !component->isString())
            return fail(node, where.str(), "a listener's \"component\" must be a type name");
        for (std::size_t i = 0; i < m.size(); ++i)
            if (const std::string_view key = m[i].key;
                key != "target" && key != "component" && key != "handler" && key != "arg")
                return fail(node, where.str(),
                            fmt::format("unknown listener key {}", quoteName(key)));
        dst.component = component ? arenaText(component->string(), arena_) : "GameObject";
        dst.handler = arenaText(handler->string(), arena_);
        if (const auto a = m.find("arg")) {
            if (a->isBool())
                dst.arg = LiteralBlueprint::of(a->boolean());
            else if (a->isNumber())
                dst.arg = LiteralBlueprint::of(a->numberValue(), arena_);
            else if (a->isString())
                dst.arg = LiteralBlueprint::ofText(a->string(), arena_);
            else
                return fail(node, where.str(), "\"arg\" must be a bool, number or string");
        }
        listeners_.push_back({&dst, target->string(), node, Location(where, steps_)});
        return std::nullopt;
    }

    // One reader per kind of field, in the order of FieldKind.
    using KindReader = std::optional<ContentError> (Compiler::*)(Node, const FieldType&, int,
                                                                 const Where&, ValueBlueprint&);
    static constexpr KindReader kKindReaders[] = {
        &Compiler::readBool,      &Compiler::readInt,       &Compiler::readFloat,
        &Compiler::readString,    &Compiler::readVec3,      &Compiler::readVec3,
        &Compiler::readColor,     &Compiler::readReference, &Compiler::readReference,
        &Compiler::readReference, &Compiler::readAsset,     &Compiler::readEnum,
        &Compiler::readEvent,     &Compiler::readArray,     &Compiler::readRecord,
    };
    static_assert(std::size(kKindReaders) == static_cast<std::size_t>(FieldKind::Record) + 1);

    // ---- counting before building ----

    // Object counts saturate here, far beyond any limit, so that no sum can overflow.
    static constexpr std::uint64_t kCountCeiling = std::uint64_t{1} << 62;
    static std::uint64_t addCounts(std::uint64_t a, std::uint64_t b) {
        return std::min(a + std::min(b, kCountCeiling), kCountCeiling);
    }

    // The objects an entry builds, with its children and every part it includes. Entries the
    // compiler will refuse (a bad include, a part that includes itself) count what they would
    // hold so far: the compiler reports them.
    std::uint64_t entrySize(Node j) {
        if (!j.isObject()) return 0;
        const auto children = j.member("children");
        if (const auto include = j.member("include")) {
            // The entry's own children replace the part's.
            if (children) return addCounts(1, listSize(*children));
            return include->isString() ? partSize(std::string(include->string())) : 0;
        }
        return addCounts(1, children ? listSize(*children) : 0);
    }
    std::uint64_t listSize(Node list) {
        std::uint64_t n = 0;
        if (list.isArray())
            list.eachItem([&](Node entry) -> std::optional<ContentError> {
                n = addCounts(n, entrySize(entry));
                return std::nullopt;
            });
        return n;
    }
    std::uint64_t partSize(const std::string& name) {
        if (auto it = partSizes_.find(name); it != partSizes_.end()) return it->second;
        std::optional<ContentError> error;
        const auto part = parts_(name, error);
        if (!part) return 0;
        partSizes_[name] = 0;  // a part met again while it is counted includes itself
        const std::uint64_t n = entrySize(*part);
        partSizes_[name] = n;
        return n;
    }

    // The entry of `list`, or below it, that includes the largest part.
    std::optional<Node> bestIncludeInList(Node list) {
        std::optional<Node> best;
        std::uint64_t bestSize = 0;
        if (list.isArray())
            list.eachItem([&](Node entry) -> std::optional<ContentError> {
                if (auto found = bestIncludeInEntry(entry))
                    if (const std::uint64_t n = entrySize(*found); n > bestSize) {
                        best = found;
                        bestSize = n;
                    }
                return std::nullopt;
            });
        return best;
    }
    // The entry itself when it includes a part, else the largest include below it.
    std::optional<Node> bestIncludeInEntry(Node entry) {
        if (!entry.isObject()) return std::nullopt;
        if (entry.member("include")) return entry;
        if (const auto children = entry.member("children")) return bestIncludeInList(*children);
        return std::nullopt;
    }

    // "the objects would number N, more than M: parts "a" > "b" > "c" grow them": the chain
    // follows the largest include at each level, down to the part that includes no other.
    std::string tooManyObjects(std::uint64_t total, std::optional<Node> entry) {
        std::string chain;
        std::vector<std::string> seen;
        while (entry) {
            if (const auto children = entry->member("children")) {
                entry = bestIncludeInList(*children);
                continue;
            }
            const auto include = entry->member("include");
            if (!include || !include->isString()) break;
            const std::string name(include->string());
            if (std::find(seen.begin(), seen.end(), name) != seen.end()) break;
            seen.push_back(name);
            chain += (chain.empty() ? "" : " > ") + quoteName(name);
            std::optional<ContentError> error;
            const auto part = parts_(name, error);
            if (!part) break;
            entry = bestIncludeInEntry(*part);
        }
        const std::string count =
            total >= kCountCeiling ? fmt::format("more than {}", total) : fmt::format("{}", total);
        std::string out =
            fmt::format("the objects would number {}, more than the {} a file may build", count,
                        Content::kMaxSceneObjects);
        if (!chain.empty())
            out += seen.size() == 1 ? fmt::format(": part {} grows them", chain)
                                    : fmt::format(": parts {} grow them", chain);
        return out;
    }

    // ---- references ----

    std::optional<ContentError> resolveAll() {
        if (refs_.empty() && listeners_.empty()) return std::nullopt;  // nothing to look up
        indexNames();
        return resolve();
    }

    void indexNames() {
        paths_.index(
            nodes_.size(), [&](int n) { return nodes_[static_cast<std::size_t>(n)].parent; },
            [&](int n) {
                return std::string_view(nodes_[static_cast<std::size_t>(n)].object->name);
            });
    }
    int lookup(std::string_view path) const { return paths_.find(path); }

    bool hasAccepting(const ObjectBlueprint& o, const FieldType& t) {
        for (const auto& c : o.components)
            if (accepts(t, *c.type)) return true;
        return false;
    }
    // Whether a field takes a component of a type depends on the two alone; references come in
    // runs of one field to one type, so the last answer is kept.
    bool accepts(const FieldType& field, const TypeInfo& type) {
        if (lastAccepts_.field != &field || lastAccepts_.type != &type)
            lastAccepts_ = {&field, &type, field.accepts && field.accepts(type.prototype())};
        return lastAccepts_.answer;
    }

    std::optional<ContentError> resolve() {
        for (auto& r : refs_)
            if (auto e = resolveRef(r)) return e;
        for (auto& l : listeners_)
            if (auto e = resolveListener(l)) return e;
        return std::nullopt;
    }

    std::optional<ContentError> resolveRef(PendingRef& r) {
        const int found = lookup(r.path);
        if (found < 0)
            return fail(r.node, placeOf(r.place),
                        fmt::format("no object at {}", quoteName(r.path)));
        const ObjectBlueprint& target = *nodes_[static_cast<std::size_t>(found)].object;
        if (r.type->kind == FieldKind::Component && !hasAccepting(target, *r.type)) {
            const TypeInfo* want = Registry::instance().find(r.type->componentType);
            return fail(
                r.node, placeOf(r.place),
                fmt::format("object {} has no {}", quoteName(r.path),
                            want ? want->name : std::string("component of the right kind")));
        }
        r.target->object = found;
        return std::nullopt;
    }

    std::optional<ContentError> resolveListener(PendingListener& l) {
        const int found = lookup(l.path);
        if (found < 0)
            return fail(l.node, l.where.str(steps_),
                        fmt::format("no object at {}", quoteName(l.path)));
        const ObjectBlueprint& target = *nodes_[static_cast<std::size_t>(found)].object;
        auto& dst = *l.target;
        dst.target = found;
        if (dst.component == "GameObject") {
            if (dst.handler != "SetActive" || !dst.arg.isBool())
                return fail(l.node, l.where.str(steps_),
                            "the object's own operation is SetActive with a bool \"arg\"");
            return std::nullopt;
        }
        const TypeInfo* type = Registry::instance().find(std::string(dst.component));
        if (!type)
            return fail(l.node, l.where.str(steps_),
                        fmt::format("unknown component type {}", quoteName(dst.component)));
        bool present = false;
        for (const auto& c : target.components)
            present = present || c.type == type;
        if (!present)
            return fail(l.node, l.where.str(steps_),
                        fmt::format("object {} has no {}", quoteName(l.path), dst.component));
        const HandlerInfo* h = type->handler(std::string(dst.handler));
        if (!h)
            return fail(l.node, l.where.str(steps_),
                        fmt::format("{} has no handler {}", dst.component, quoteName(dst.handler)));
        const Value arg = dst.arg.value();
        Value coerced;
        if (!arg.isNull() && !coerceArg(h->arg, arg, coerced)) {
            const std::string range = rangeError(h->arg, arg);
            return fail(l.node, l.where.str(steps_),
                        range.empty()
                            ? fmt::format("{}.{} takes {}, got {}", dst.component, dst.handler,
                                          argKindName(h->arg), shortText(arg.toLiteral()))
                            : fmt::format("{}.{}: {}", dst.component, dst.handler, range));
        }
        if (!arg.isNull()) dst.arg = LiteralBlueprint::of(coerced, arena_);
        return std::nullopt;
    }

  public:
    // What one compile works in besides the blueprint: emptied as a compile starts, its room
    // kept for the next.
    struct Scratch {
        Location::Steps steps;
        std::vector<PendingRef> refs;
        std::vector<Location> places;
        std::vector<PendingListener> listeners;
        std::vector<Built> nodes;
        ObjectPaths paths;
        std::vector<std::pair<std::string_view, TypeKeys*>> types;
        // Every type met so far, kept from compile to compile.
        std::unordered_map<const TypeInfo*, TypeKeys> typeKeys;
        TypeKeys& keysOf(const TypeInfo& type) {
            if (auto it = typeKeys.find(&type); it != typeKeys.end()) return it->second;
            return typeKeys.try_emplace(&type, TypeKeys{ComponentKeys::of(type), {}}).first->second;
        }
        MemberStack<Node> members;
        // One gathering per depth of object entries, made as deep entries are met (a deque
        // keeps each in place as it grows).
        std::deque<KnownMembers<Node>> objectMembers;
        KnownMembers<Node>& objectMembersAt(int depth) {
            while (objectMembers.size() <= static_cast<std::size_t>(depth))
                objectMembers.emplace_back();
            return objectMembers[static_cast<std::size_t>(depth)];
        }
        void clear() {
            for (auto& m : objectMembers)
                m.forget();
            steps.clear();
            refs.clear();
            places.clear();
            listeners.clear();
            nodes.clear();
            types.clear();
            for (auto& [type, keys] : typeKeys)
                keys.members.forget();
        }
    };

  private:
    PartSource parts_;
    Content& content_;
    AssetTable& assets_;
    std::string file_;
    BlueprintArena& arena_;
    std::unique_ptr<Scratch> ownScratch_;  // when the caller lends none
    Scratch& scratch_;
    Location::Steps& steps_;  // of every pending place
    std::vector<PendingRef>& refs_;
    std::vector<Location>& places_;  // of pending references
    std::vector<PendingListener>& listeners_;
    std::vector<Built>& nodes_;  // every object compiled so far, depth first
    ObjectPaths& paths_;
    struct Accepts {
        const FieldType* field = nullptr;
        const TypeInfo* type = nullptr;
        bool answer = false;
    } lastAccepts_;
    std::vector<std::pair<std::string_view, TypeKeys*>>& types_;  // a few dozen at most
    MemberStack<Node>& members_;
    bool countFirst_;
    std::vector<std::string> including_;  // cycle guard for parts
    std::unordered_map<std::string, std::uint64_t> partSizes_;
};

// Compilers' working lists, lent one set to each compile under way (a scene's compile loads the
// templates it names meanwhile) and kept for the next, so that a loader compiling file after
// file reuses their room.
template <class Node>
class ScratchPool {
  public:
    using Scratch = typename Compiler<Node>::Scratch;

    class Lent {
      public:
        explicit Lent(ScratchPool& pool) : pool_(pool) {
            if (pool.spare_.empty()) {
                scratch_ = std::make_unique<Scratch>();
            } else {
                scratch_ = std::move(pool.spare_.back());
                pool.spare_.pop_back();
            }
        }
        ~Lent() { pool_.spare_.push_back(std::move(scratch_)); }
        Lent(const Lent&) = delete;
        Lent& operator=(const Lent&) = delete;
        Scratch* get() { return scratch_.get(); }

      private:
        ScratchPool& pool_;
        std::unique_ptr<Scratch> scratch_;
    };

  private:
    std::vector<std::unique_ptr<Scratch>> spare_;
};

}  // namespace pounce
