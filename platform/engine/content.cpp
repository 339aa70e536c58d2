#include "engine/content.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/number_range.h"
#include "engine/registry.h"
#include "engine/short_text.h"

namespace pounce {

using nlohmann::json;

namespace {

bool readFile(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Nesting beyond this is refused before the JSON library sees the text: its copies, dumps and
// comparisons recurse, and so do object trees.
constexpr int kMaxJsonDepth = 512;

// A file's text as a value, quoted for an error: `{"a": 1}`, shortened when it is long.
std::string quoteJson(const json& j) {
    return shortText(j.dump(-1, ' ', false, json::error_handler_t::replace));
}
std::string quoteName(std::string_view name) {
    return "\"" + shortText(name) + "\"";
}

// The JSON library's message without its "[json.exception.type.N] " prefix.
std::string jsonReason(const json::exception& e) {
    std::string what = e.what();
    if (auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != what.npos)
        what = what.substr(close + 2);
    return shortText(what);
}

// The byte offset at which brackets first nest deeper than kMaxJsonDepth, if they do.
std::optional<std::size_t> tooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

struct ParseOutcome {
    json doc;
    std::optional<ContentError> error;
};

ParseOutcome parseJson(const std::string& text, const std::string& file) {
    ParseOutcome out;
    if (auto at = tooDeep(text)) {
        out.error = ContentError{fmt::format("{}: bad JSON at {}: nested deeper than {} levels",
                                             file, lineColumn(text, *at), kMaxJsonDepth)};
        return out;
    }
    try {
        out.doc = json::parse(text);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // Keep the parser's reason; the position is given once, as line and column.
        if (auto pos = what.find("parse error"); pos != std::string::npos) what = what.substr(pos);
        if (auto pos = what.find(": ");
            what.rfind("parse error at", 0) == 0 && pos != std::string::npos)
            what = what.substr(pos + 2);
        out.error =
            ContentError{fmt::format("{}: bad JSON at {}: {}", file,
                                     lineColumn(text, e.byte ? e.byte - 1 : 0), shortText(what))};
    } catch (const json::exception& e) {
        // A number beyond double's range, and whatever else the library may refuse.
        out.error = ContentError{fmt::format("{}: bad JSON: {}", file, jsonReason(e))};
    }
    return out;
}

// Runs `body`, which reads one file; any error of the JSON library it meets becomes an error
// that names the file. The checks below test kinds before they read, so this is the net
// under them, not the way errors are normally found.
template <class Body>
std::optional<ContentError> guarded(const std::string& file, Body&& body) {
    try {
        return body();
    } catch (const json::exception& e) {
        return ContentError{fmt::format("{}: bad content: {}", file, jsonReason(e))};
    }
}

// A JSON number as a Value: integers that fit in 64 bits as integers, every other number as a
// double (so an unsigned 2^64-1 is a large number, never -1).
Value numberValue(const json& j) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(u);
        return static_cast<double>(u);
    }
    if (j.is_number_integer()) return j.get<std::int64_t>();
    return j.get<double>();
}

// Where a value sits in an object, spelled out only when an error needs it:
// "Type.field[2].name".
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

// Compiles the object trees of one file. References are paths from a root of the same file.
//
// Objects are numbered in depth-first order as they are compiled (the order the builder
// creates them in) and each remembers only its parent, so a deep tree costs memory in
// proportion to its objects; paths are spelled out for errors and looked up by walking names.
class Compiler {
  public:
    // Objects nested deeper than this are refused: building, destroying and moving object
    // trees recurse, and no scene comes near it.
    static constexpr int kMaxObjectDepth = 100;

    Compiler(Content& content, AssetTable& assets, std::string file)
        : content_(content), assets_(assets), file_(std::move(file)) {}

    std::optional<ContentError> compileRoots(const json& list,
                                             std::vector<ObjectBlueprint>& roots) {
        if (!list.is_array()) return fail(kNoObject, "\"objects\" must be a list of objects");
        roots.resize(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (auto e = compileObject(list[i], kNoObject, 1, roots[i])) return e;
        if (refs_.empty() && listeners_.empty()) return std::nullopt;  // nothing to look up
        indexNames();
        return resolve();
    }

    int objectCount() const { return static_cast<int>(nodes_.size()); }

  private:
    static constexpr int kNoObject = -1;

    struct Node {
        const ObjectBlueprint* object;
        int parent;
    };
    struct PendingRef {
        ValueBlueprint* target;
        std::string path;
        FieldType type;  // Object, Transform or Component
        int node;
        std::string where;  // "Type.field[i]"
    };
    struct PendingListener {
        ValueBlueprint::Listener* target;
        std::string path;
        int node;
        std::string where;
    };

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
    static bool readVec(const json& j, std::size_t n, glm::vec4& out, std::string& error) {
        if (!j.is_array() || j.size() != n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!j[i].is_number()) return false;
            float f = 0.0f;
            if (floatFrom(j[i].get<double>(), f) != NumberFit::Fits) {
                error = floatRangeError(quoteJson(j[i]));
                return false;
            }
            out[static_cast<int>(i)] = f;
        }
        return true;
    }

    // An entry {"include": "NAME", ...} builds the object tree of parts/NAME.json in its place;
    // the entry's other keys (name, position, active...) replace the part's own.
    std::optional<ContentError> compileIncluded(const json& j, int parent, int depth,
                                                ObjectBlueprint& out) {
        const json& nameJ = j["include"];
        if (!nameJ.is_string()) return fail(parent, "\"include\" must name a part");
        const std::string name = nameJ.get<std::string>();
        if (std::find(including_.begin(), including_.end(), name) != including_.end())
            return fail(parent, fmt::format("part {} includes itself", quoteName(name)));
        auto part = content_.part(name);
        if (!part) return part.error;
        json merged = *part.value;
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "include") merged[it.key()] = it.value();
        including_.push_back(name);
        auto err = compileObject(merged, parent, depth, out);
        including_.pop_back();
        if (err && err->message.find("(in part ") == std::string::npos)
            err->message += fmt::format(" (in part {})", quoteName(name));
        return err;
    }

    std::optional<ContentError> compileObject(const json& j, int parent, int depth,
                                              ObjectBlueprint& out) {
        if (!j.is_object()) return fail(parent, "an object entry must be a JSON object");
        if (depth > kMaxObjectDepth)
            return fail(parent, fmt::format("objects nest deeper than {} levels", kMaxObjectDepth));
        if (j.contains("include")) return compileIncluded(j, parent, depth, out);
        const auto nameIt = j.find("name");
        if (nameIt == j.end() || !nameIt->is_string())
            return fail(parent, "an object needs a \"name\" string");
        out.name = nameIt->get<std::string>();
        const int me = static_cast<int>(nodes_.size());
        nodes_.push_back({&out, parent});
        // One pass over the keys: large scenes are mostly objects, and lookups add up.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "name") continue;
            if (key == "tag") {
                if (!v.is_string()) return fail(me, "\"tag\" must be a string");
                out.tag = v.get<std::string>();
            } else if (key == "layer") {
                const Value n = v.is_number_integer() ? numberValue(v) : Value();
                if (!n.isInt() || n.asInt() < 0 || n.asInt() > 31)
                    return fail(me, "\"layer\" must be a whole number from 0 to 31");
                out.layer = static_cast<int>(n.asInt());
            } else if (key == "active") {
                if (!v.is_boolean()) return fail(me, "\"active\" must be true or false");
                out.active = v.get<bool>();
            } else if (key == "position" || key == "rotation" || key == "scale") {
                glm::vec4 vec(0.0f);
                std::string range;
                if (!readVec(v, 3, vec, range))
                    return fail(me, fmt::format("\"{}\" {}", key,
                                                range.empty() ? "must be [x, y, z]" : range));
                (key == "position"   ? out.position
                 : key == "rotation" ? out.rotation
                                     : out.scale) = glm::vec3(vec);
            } else if (key == "components") {
                if (!v.is_array()) return fail(me, "\"components\" must be a list");
                out.components.resize(v.size());
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (auto e = compileComponent(v[i], me, out.components[i])) return e;
            } else if (key == "children") {
                if (!v.is_array()) return fail(me, "\"children\" must be a list");
                out.children.resize(v.size());
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (auto e = compileObject(v[i], me, depth + 1, out.children[i])) return e;
            } else {
                return fail(me, fmt::format("unknown key {}", quoteName(key)));
            }
        }
        return std::nullopt;
    }

    std::optional<ContentError> compileComponent(const json& j, int node, ComponentBlueprint& out) {
        const auto typeIt = j.is_object() ? j.find("type") : j.end();
        if (!j.is_object() || typeIt == j.end() || !typeIt->is_string())
            return fail(node, "a component needs a \"type\" string");
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        out.type = Registry::instance().find(typeName);
        if (!out.type)
            return fail(node, fmt::format("unknown component type {}", quoteName(typeName)));
        out.fields.reserve(j.size());  // pending references point into this list
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "type") continue;
            const Where where{typeName, it.key()};
            if (it.key() == "enabled") {
                if (!it->is_boolean()) return fail(node, where.str(), "must be true or false");
                out.enabled = it->get<bool>();
                continue;
            }
            const FieldInfo* f = out.type->field(it.key());
            if (!f)
                return fail(node, fmt::format("{} has no field {}", typeName, quoteName(it.key())));
            out.fields.emplace_back(f, ValueBlueprint{});
            if (auto e = compileValue(*it, f->type, node, where, out.fields.back().second))
                return e;
        }
        return std::nullopt;
    }

    std::optional<ContentError> wrongKind(int node, const Where& where, const FieldType& t,
                                          const json& j) const {
        return fail(node, where.str(),
                    fmt::format("expected {}, got {}", t.describe(), quoteJson(j)));
    }

    std::optional<ContentError> compileValue(const json& j, const FieldType& t, int node,
                                             const Where& where, ValueBlueprint& out) {
        out.kind = ValueBlueprint::Kind::Literal;
        switch (t.kind) {
            case FieldKind::Bool:
                if (!j.is_boolean()) return wrongKind(node, where, t, j);
                out.literal = j.get<bool>();
                return std::nullopt;
            case FieldKind::Int: {
                if (!j.is_number()) return wrongKind(node, where, t, j);
                int i = 0;
                switch (intFrom(numberValue(j), i)) {
                    case NumberFit::Fits:
                        if ((t.minimum && i < *t.minimum) || (t.maximum && i > *t.maximum))
                            return wrongKind(node, where, t, j);
                        out.literal = i;
                        return std::nullopt;
                    case NumberFit::OutOfRange:
                        return fail(node, where.str(), intRangeError(quoteJson(j)));
                    case NumberFit::WrongKind:
                        break;
                }
                return wrongKind(node, where, t, j);
            }
            case FieldKind::Float: {
                if (!j.is_number()) return wrongKind(node, where, t, j);
                float f = 0.0f;
                if (floatFrom(j.get<double>(), f) != NumberFit::Fits)
                    return fail(node, where.str(), floatRangeError(quoteJson(j)));
                out.literal = j.get<double>();
                return std::nullopt;
            }
            case FieldKind::String:
                if (!j.is_string()) return wrongKind(node, where, t, j);
                out.literal = j.get<std::string>();
                return std::nullopt;
            case FieldKind::Vec3:
            case FieldKind::Rotation: {
                glm::vec4 v(0.0f);
                std::string range;
                if (!readVec(j, 3, v, range))
                    return range.empty() ? wrongKind(node, where, t, j)
                                         : fail(node, where.str(), range);
                out.literal = glm::vec3(v);
                return std::nullopt;
            }
            case FieldKind::Color: {
                glm::vec4 v(1.0f);
                std::string range;
                if (!readVec(j, 4, v, range) && (!range.empty() || !readVec(j, 3, v, range)))
                    return range.empty() ? wrongKind(node, where, t, j)
                                         : fail(node, where.str(), range);
                if (j.size() == 3) v.a = 1.0f;
                out.literal = v;
                return std::nullopt;
            }
            case FieldKind::Object:
            case FieldKind::Transform:
            case FieldKind::Component:
                if (j.is_null()) return std::nullopt;
                if (!j.is_string()) return wrongKind(node, where, t, j);
                out.kind = ValueBlueprint::Kind::ObjectRef;
                refs_.push_back({&out, j.get<std::string>(), t, node, where.str()});
                return std::nullopt;
            case FieldKind::Asset: {
                if (j.is_null()) return std::nullopt;
                if (!j.is_string()) return wrongKind(node, where, t, j);
                const std::string name = j.get<std::string>();
                if (t.asset == AssetKind::Template) {
                    auto loaded = content_.templ(name);
                    if (!loaded) return loaded.error;
                }
                const Asset* a = assets_.find(t.asset, name);
                if (!a)
                    return fail(
                        node, where.str(),
                        fmt::format("no {} named {}", assetKindName(t.asset), quoteName(name)));
                out.literal = Value::asset(a);
                return std::nullopt;
            }
            case FieldKind::Enum: {
                int v = 0;
                Value in;
                if (j.is_string())
                    in = j.get<std::string>();
                else if (j.is_number_integer())
                    in = numberValue(j);
                if (!enumFromValue(in, t.enumNames, v)) return wrongKind(node, where, t, j);
                out.literal = enumValue(v, t.enumNames);
                return std::nullopt;
            }
            case FieldKind::Array: {
                if (!j.is_array()) return wrongKind(node, where, t, j);
                out.kind = ValueBlueprint::Kind::Array;
                out.items.resize(j.size());
                for (std::size_t i = 0; i < j.size(); ++i)
                    if (auto e = compileValue(j[i], *t.element, node, Where{{}, {}, &where, i},
                                              out.items[i]))
                        return e;
                return std::nullopt;
            }
            case FieldKind::Record: {
                // A plain record: an object naming some of its fields; read-only named values
                // (no record layout) cannot be given.
                if (!j.is_object() || !t.record) return wrongKind(node, where, t, j);
                out.kind = ValueBlueprint::Kind::Record;
                out.items.resize(j.size());
                out.names.reserve(j.size());
                std::size_t i = 0;
                for (auto it = j.begin(); it != j.end(); ++it, ++i) {
                    const RecordFieldInfo* f = t.record->field(it.key());
                    if (!f)
                        return fail(
                            node, where.str(),
                            fmt::format("{} has no field {}", t.record->name, quoteName(it.key())));
                    out.names.push_back(it.key());
                    if (auto e = compileValue(*it, f->type, node,
                                              Where{{}, {}, &where, 0, it.key()}, out.items[i]))
                        return e;
                }
                return std::nullopt;
            }
            case FieldKind::Event: {
                if (!j.is_array()) return wrongKind(node, where, t, j);
                out.kind = ValueBlueprint::Kind::Listeners;
                out.listeners.resize(j.size());
                for (std::size_t i = 0; i < j.size(); ++i) {
                    const json& l = j[i];
                    const std::string lw = Where{{}, {}, &where, i}.str();
                    const auto target = l.is_object() ? l.find("target") : l.end();
                    const auto handler = l.is_object() ? l.find("handler") : l.end();
                    const auto component = l.is_object() ? l.find("component") : l.end();
                    if (!l.is_object() || target == l.end() || !target->is_string() ||
                        handler == l.end() || !handler->is_string())
                        return fail(node, lw,
                                    "a listener needs \"target\" and \"handler\" strings");
                    if (component != l.end() && !component->is_string())
                        return fail(node, lw, "a listener's \"component\" must be a type name");
                    for (auto it = l.begin(); it != l.end(); ++it)
                        if (it.key() != "target" && it.key() != "component" &&
                            it.key() != "handler" && it.key() != "arg")
                            return fail(
                                node, lw,
                                fmt::format("unknown listener key {}", quoteName(it.key())));
                    auto& dst = out.listeners[i];
                    dst.component =
                        component != l.end() ? component->get<std::string>() : "GameObject";
                    dst.handler = handler->get<std::string>();
                    if (const auto a = l.find("arg"); a != l.end()) {
                        if (a->is_boolean())
                            dst.arg = a->get<bool>();
                        else if (a->is_number())
                            dst.arg = numberValue(*a);
                        else if (a->is_string())
                            dst.arg = a->get<std::string>();
                        else
                            return fail(node, lw, "\"arg\" must be a bool, number or string");
                    }
                    listeners_.push_back({&dst, target->get<std::string>(), node, lw});
                }
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    void indexNames() {
        for (std::size_t n = 0; n < nodes_.size(); ++n)
            children_[ChildKey{nodes_[n].parent, nodes_[n].object->name}].push_back(
                static_cast<int>(n));
    }

    // The first object, in depth-first order, whose path from a root is `path`; -1 if none.
    int lookup(std::string_view path) const {
        std::vector<std::string_view> names;
        for (std::size_t start = 0;;) {
            const std::size_t slash = path.find('/', start);
            names.push_back(path.substr(start, slash == path.npos ? path.npos : slash - start));
            if (slash == path.npos) break;
            start = slash + 1;
        }
        return match(kNoObject, names, 0);
    }

    // Down from `parent`, children of each name in the order they were compiled: the first
    // full match found this way is the first in depth-first order. Names that many objects
    // share (every group's "Title") cost nothing more than unique ones.
    int match(int parent, const std::vector<std::string_view>& names, std::size_t k) const {
        auto it = children_.find(ChildKey{parent, names[k]});
        if (it == children_.end()) return -1;
        if (k + 1 == names.size()) return it->second.front();
        for (int child : it->second)
            if (const int found = match(child, names, k + 1); found >= 0) return found;
        return -1;
    }

    static bool hasAccepting(const ObjectBlueprint& o, const FieldType& t) {
        for (const auto& c : o.components)
            if (t.accepts && t.accepts(c.type->prototype())) return true;
        return false;
    }

    std::optional<ContentError> resolve() {
        for (auto& r : refs_) {
            const int found = lookup(r.path);
            if (found < 0)
                return fail(r.node, r.where, fmt::format("no object at {}", quoteName(r.path)));
            const ObjectBlueprint& target = *nodes_[static_cast<std::size_t>(found)].object;
            if (r.type.kind == FieldKind::Component && !hasAccepting(target, r.type)) {
                const TypeInfo* want = Registry::instance().find(r.type.componentType);
                return fail(
                    r.node, r.where,
                    fmt::format("object {} has no {}", quoteName(r.path),
                                want ? want->name : std::string("component of the right kind")));
            }
            r.target->object = found;
        }
        for (auto& l : listeners_) {
            const int found = lookup(l.path);
            if (found < 0)
                return fail(l.node, l.where, fmt::format("no object at {}", quoteName(l.path)));
            const ObjectBlueprint& target = *nodes_[static_cast<std::size_t>(found)].object;
            auto& dst = *l.target;
            dst.target = found;
            if (dst.component == "GameObject") {
                if (dst.handler != "SetActive" || !dst.arg.isBool())
                    return fail(l.node, l.where,
                                "the object's own operation is SetActive with a bool \"arg\"");
                continue;
            }
            const TypeInfo* type = Registry::instance().find(dst.component);
            if (!type)
                return fail(l.node, l.where,
                            fmt::format("unknown component type {}", quoteName(dst.component)));
            bool present = false;
            for (const auto& c : target.components)
                present = present || c.type == type;
            if (!present)
                return fail(l.node, l.where,
                            fmt::format("object {} has no {}", quoteName(l.path), dst.component));
            const HandlerInfo* h = type->handler(dst.handler);
            if (!h)
                return fail(
                    l.node, l.where,
                    fmt::format("{} has no handler {}", dst.component, quoteName(dst.handler)));
            Value coerced;
            if (!dst.arg.isNull() && !coerceArg(h->arg, dst.arg, coerced)) {
                const std::string range = rangeError(h->arg, dst.arg);
                return fail(l.node, l.where,
                            range.empty()
                                ? fmt::format("{}.{} takes {}, got {}", dst.component, dst.handler,
                                              argKindName(h->arg), shortText(dst.arg.toLiteral()))
                                : fmt::format("{}.{}: {}", dst.component, dst.handler, range));
            }
            if (!dst.arg.isNull()) dst.arg = coerced;
        }
        return std::nullopt;
    }

    Content& content_;
    AssetTable& assets_;
    std::string file_;
    std::vector<PendingRef> refs_;
    std::vector<PendingListener> listeners_;
    std::vector<Node> nodes_;  // every object compiled so far, depth first
    struct ChildKey {
        int parent;
        std::string_view name;
        bool operator==(const ChildKey&) const = default;
    };
    struct ChildKeyHash {
        std::size_t operator()(const ChildKey& k) const {
            return std::hash<std::string_view>()(k.name) * 31u + static_cast<std::size_t>(k.parent);
        }
    };
    // Objects by parent and name, each list in depth-first order.
    std::unordered_map<ChildKey, std::vector<int>, ChildKeyHash> children_;
    std::vector<std::string> including_;  // cycle guard for parts
};

}  // namespace

std::string lineColumn(const std::string& text, std::size_t offset) {
    int line = 1, col = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return fmt::format("line {}, column {}", line, col);
}

std::optional<ContentError> Content::loadIndex() {
    const auto buildFile = dir_ / "build.json";
    const std::string bf = buildFile.string();
    std::string text;
    if (!readFile(buildFile, text))
        return ContentError{fmt::format("{}: cannot read the build list", bf)};
    auto parsed = parseJson(text, bf);
    if (parsed.error) return parsed.error;
    if (auto e = guarded(bf, [&]() -> std::optional<ContentError> {
            const json& doc = parsed.doc;
            const auto scenes = doc.is_object() ? doc.find("scenes") : doc.end();
            if (!doc.is_object() || scenes == doc.end() || !scenes->is_array())
                return ContentError{fmt::format("{}: expected {{\"scenes\": [names...]}}", bf)};
            build_.clear();
            for (const auto& s : *scenes) {
                if (!s.is_string())
                    return ContentError{fmt::format("{}: scene names must be strings", bf)};
                build_.push_back(s.get<std::string>());
            }
            return std::nullopt;
        }))
        return e;

    // Asset descriptions: assets.json and every file under assets/, in name order.
    std::vector<std::filesystem::path> assetFiles;
    if (std::filesystem::exists(dir_ / "assets.json")) assetFiles.push_back(dir_ / "assets.json");
    if (std::filesystem::is_directory(dir_ / "assets"))
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "assets"))
            if (entry.path().extension() == ".json") assetFiles.push_back(entry.path());
    std::sort(assetFiles.begin() +
                  (assetFiles.empty() || assetFiles[0].filename() != "assets.json" ? 0 : 1),
              assetFiles.end());
    materialTextures_.clear();
    for (const auto& assetFile : assetFiles)
        if (auto e = loadAssetFile(assetFile)) return e;
    // Materials name their textures, which any asset file may list.
    for (const auto& m : materialTextures_) {
        const Texture* t = assets_.texture(m.texture);
        if (!t)
            return ContentError{fmt::format("{}: materials.{}: no texture named {}", m.file,
                                            shortText(m.material->name), quoteName(m.texture))};
        m.material->mainTexture = t;
    }
    materialTextures_.clear();
    return std::nullopt;
}

std::optional<ContentError> Content::loadAssetFile(const std::filesystem::path& assetFile) {
    const std::string af = assetFile.string();
    std::string text;
    if (!readFile(assetFile, text))
        return ContentError{fmt::format("{}: cannot read the asset list", af)};
    auto parsed = parseJson(text, af);
    if (parsed.error) return parsed.error;
    return guarded(af, [&]() -> std::optional<ContentError> {
        const json& a = parsed.doc;
        if (!a.is_object()) return ContentError{af + ": expected an object"};
        // A clip length in seconds: a number that fits a float.
        auto seconds = [](const json& j, float& out) {
            return j.is_number() && floatFrom(j.get<double>(), out) == NumberFit::Fits;
        };
        for (auto it = a.begin(); it != a.end(); ++it) {
            const std::string& section = it.key();
            if (section == "audio") {
                if (!it->is_object())
                    return ContentError{af + ": \"audio\" maps clip names to lengths"};
                for (auto c = it->begin(); c != it->end(); ++c) {
                    float length = 0.0f;
                    if (!seconds(*c, length))
                        return ContentError{
                            fmt::format("{}: audio.{}: the length must be a number of seconds", af,
                                        shortText(c.key()))};
                    assets_.add(std::make_unique<AudioClip>(c.key(), length));
                }
            } else if (section == "animations") {
                if (!it->is_object())
                    return ContentError{af + ": \"animations\" maps clip names to {length, loop}"};
                for (auto c = it->begin(); c != it->end(); ++c) {
                    const auto length = c->is_object() ? c->find("length") : c->end();
                    const auto loop = c->is_object() ? c->find("loop") : c->end();
                    float seconds_ = 0.0f;
                    if (length == c->end() || !seconds(*length, seconds_))
                        return ContentError{
                            fmt::format("{}: animations.{}: needs a \"length\" in seconds", af,
                                        shortText(c.key()))};
                    if (loop != c->end() && !loop->is_boolean())
                        return ContentError{
                            fmt::format("{}: animations.{}: \"loop\" must be true or false", af,
                                        shortText(c.key()))};
                    assets_.add(std::make_unique<AnimationClip>(
                        c.key(), seconds_, loop != c->end() && loop->get<bool>()));
                }
            } else if (section == "textures" || section == "sprites") {
                // A name, or a name with the colour the picture mostly shows.
                const auto listError = [&] {
                    return ContentError{
                        fmt::format("{}: \"{}\" is a list of names, or of {{\"name\", \"color\": "
                                    "[r, g, b(, a)]}}",
                                    af, section)};
                };
                if (!it->is_array()) return listError();
                for (const auto& n : *it) {
                    std::string name;
                    std::optional<glm::vec4> color;
                    if (n.is_string()) {
                        name = n.get<std::string>();
                    } else if (n.is_object() && n.contains("name") && n["name"].is_string()) {
                        name = n["name"].get<std::string>();
                        for (auto k = n.begin(); k != n.end(); ++k)
                            if (k.key() != "name" && k.key() != "color") return listError();
                        if (n.contains("color")) {
                            const json& c = n["color"];
                            glm::vec4 v(1.0f);
                            bool ok = c.is_array() && (c.size() == 3 || c.size() == 4);
                            for (std::size_t i = 0; ok && i < c.size(); ++i) {
                                ok = c[i].is_number() && c[i].get<double>() >= 0.0 &&
                                     c[i].get<double>() <= 1.0;
                                if (ok) v[static_cast<int>(i)] = c[i].get<float>();
                            }
                            if (!ok)
                                return ContentError{
                                    fmt::format("{}: {}.{}: \"color\" is [r, g, b] or [r, g, b, "
                                                "a], each 0 to 1",
                                                af, section, shortText(name))};
                            color = v;
                        }
                    } else {
                        return listError();
                    }
                    if (section == "textures")
                        assets_.add(std::make_unique<Texture>(name, color));
                    else
                        assets_.add(std::make_unique<Sprite>(name, color));
                }
            } else if (section == "meshes") {
                if (!it->is_array()) return ContentError{af + ": \"meshes\" is a list of names"};
                for (const auto& n : *it) {
                    if (!n.is_string()) return ContentError{af + ": \"meshes\" is a list of names"};
                    assets_.add(std::make_unique<Mesh>(n.get<std::string>()));
                }
            } else if (section == "materials") {
                if (!it->is_object())
                    return ContentError{af + ": \"materials\" maps names to {texture, color}"};
                for (auto c = it->begin(); c != it->end(); ++c) {
                    const std::string where =
                        fmt::format("{}: materials.{}", af, shortText(c.key()));
                    if (!c->is_object()) return ContentError{where + ": expected {texture, color}"};
                    auto m = std::make_unique<Material>(c.key());
                    for (auto f = c->begin(); f != c->end(); ++f) {
                        bool ok = false;
                        if (f.key() == "texture" && f->is_string()) {
                            materialTextures_.push_back({m.get(), f->get<std::string>(), af});
                            ok = true;
                        } else if (f.key() == "color" && f->is_array() &&
                                   (f->size() == 3 || f->size() == 4)) {
                            ok = true;
                            for (std::size_t i = 0; i < f->size(); ++i)
                                ok = ok && (*f)[i].is_number() &&
                                     floatFrom((*f)[i].get<double>(),
                                               m->color[static_cast<int>(i)]) == NumberFit::Fits;
                        }
                        if (!ok)
                            return ContentError{
                                fmt::format("{}: {} is not a texture name or a colour [r, g, b, a]",
                                            where, quoteName(f.key()))};
                    }
                    assets_.add(std::move(m));
                }
            } else {
                return ContentError{fmt::format("{}: unknown section {}", af, quoteName(section))};
            }
        }
        return std::nullopt;
    });
}

int Content::buildIndexOf(const std::string& scene) const {
    for (std::size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == scene) return static_cast<int>(i);
    return -1;
}

Loaded<SceneBlueprint> Content::compileScene(const std::string& text, const std::string& file,
                                             const std::string& name) {
    auto parsed = parseJson(text, file);
    if (parsed.error) {
        Loaded<SceneBlueprint> out;
        out.error = parsed.error;
        return out;
    }
    return compileDocument(parsed.doc, file, name);
}

Loaded<SceneBlueprint> Content::compileDocument(const json& doc, const std::string& file,
                                                const std::string& name) {
    Loaded<SceneBlueprint> out;
    auto blueprint = std::make_shared<SceneBlueprint>();
    out.error = guarded(file, [&]() -> std::optional<ContentError> {
        if (!doc.is_object() || !doc.contains("objects"))
            return ContentError{file + ": a scene file is {\"objects\": [...]}"};
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects")
                return ContentError{fmt::format("{}: unknown key {}", file, quoteName(it.key()))};
        blueprint->name = name;
        blueprint->file = file;
        Compiler c(*this, assets_, file);
        if (auto e = c.compileRoots(doc["objects"], blueprint->roots)) return e;
        blueprint->objectCount = c.objectCount();
        return std::nullopt;
    });
    if (!out.error) out.value = blueprint;
    return out;
}

Loaded<ObjectBlueprint> Content::compileTemplate(const std::string& text, const std::string& file) {
    Loaded<ObjectBlueprint> out;
    auto parsed = parseJson(text, file);
    if (parsed.error) {
        out.error = parsed.error;
        return out;
    }
    std::vector<ObjectBlueprint> roots;
    out.error = guarded(file, [&]() -> std::optional<ContentError> {
        Compiler c(*this, assets_, file);
        json list = json::array();
        list.push_back(std::move(parsed.doc));
        return c.compileRoots(list, roots);
    });
    if (!out.error) out.value = std::make_shared<const ObjectBlueprint>(std::move(roots.front()));
    return out;
}

Loaded<SceneBlueprint> Content::scene(const std::string& name) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return {it->second, std::nullopt};
    const auto file = dir_ / "scenes" / (name + ".json");
    std::string text;
    Loaded<SceneBlueprint> out;
    if (!readFile(file, text)) {
        out.error = ContentError{fmt::format("{}: cannot read the scene file", file.string())};
        return out;
    }
    auto parsed = parseJson(text, file.string());
    if (parsed.error) {
        out.error = parsed.error;
        return out;
    }
    if (sceneEdit_) {
        out.error = guarded(file.string(), [&] { return sceneEdit_(name, parsed.doc); });
        if (out.error) return out;
    }
    out = compileDocument(parsed.doc, file.string(), name);
    if (out) scenes_[name] = out.value;
    return out;
}

Loaded<nlohmann::json> Content::part(const std::string& name) {
    Loaded<nlohmann::json> out;
    if (auto it = parts_.find(name); it != parts_.end()) {
        out.value = it->second;
        return out;
    }
    const auto file = dir_ / "parts" / (name + ".json");
    std::string text;
    if (!readFile(file, text)) {
        out.error = ContentError{fmt::format("{}: cannot read the part file", file.string())};
        return out;
    }
    auto parsed = parseJson(text, file.string());
    if (parsed.error) {
        out.error = parsed.error;
        return out;
    }
    if (!parsed.doc.is_object()) {
        out.error = ContentError{file.string() + ": a part is one object entry"};
        return out;
    }
    out.value = std::make_shared<const json>(std::move(parsed.doc));
    parts_[name] = out.value;
    return out;
}

Loaded<ObjectBlueprint> Content::templ(const std::string& name) {
    Loaded<ObjectBlueprint> out;
    if (const Template* t = assets_.templ(name)) {
        out.value = t->blueprint;
        return out;
    }
    for (const auto& n : loadingTemplates_)
        if (n == name) {
            out.error = ContentError{fmt::format("template {} contains itself", quoteName(name))};
            return out;
        }
    const auto file = dir_ / "templates" / (name + ".json");
    std::string text;
    if (!readFile(file, text)) {
        out.error = ContentError{fmt::format("{}: cannot read the template file", file.string())};
        return out;
    }
    loadingTemplates_.push_back(name);
    out = compileTemplate(text, file.string());
    loadingTemplates_.pop_back();
    if (out) assets_.add(std::make_unique<Template>(name, out.value, file.string()));
    return out;
}

}  // namespace pounce
