#include "engine/content.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/registry.h"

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

struct ParseOutcome {
    json doc;
    std::optional<ContentError> error;
};

ParseOutcome parseJson(const std::string& text, const std::string& file) {
    ParseOutcome out;
    try {
        out.doc = json::parse(text);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // Keep the parser's reason; the position is given once, as line and column.
        if (auto pos = what.find("parse error"); pos != std::string::npos) what = what.substr(pos);
        if (auto pos = what.find(": ");
            what.rfind("parse error at", 0) == 0 && pos != std::string::npos)
            what = what.substr(pos + 2);
        out.error = ContentError{fmt::format("{}: bad JSON at {}: {}", file,
                                             lineColumn(text, e.byte ? e.byte - 1 : 0), what)};
    }
    return out;
}

// Where a value sits, spelled out only when an error needs it: "A/B: Type.field[2]".
struct Where {
    const std::string* path = nullptr;
    std::string_view type, field;
    const Where* parent = nullptr;
    std::size_t index = 0;
    std::string str() const {
        if (parent) return fmt::format("{}[{}]", parent->str(), index);
        return fmt::format("{}: {}.{}", *path, type, field);
    }
};

// Compiles the object trees of one file. References are paths from a root of the same file.
class Compiler {
  public:
    Compiler(Content& content, AssetTable& assets, std::string file)
        : content_(content), assets_(assets), file_(std::move(file)) {}

    std::optional<ContentError> compileRoots(const json& list,
                                             std::vector<ObjectBlueprint>& roots) {
        if (!list.is_array()) return fail("", "\"objects\" must be a list of objects");
        roots.resize(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (auto e = compileObject(list[i], "", roots[i])) return e;
        if (refs_.empty() && listeners_.empty()) return std::nullopt;  // nothing to look up
        index(roots);
        return resolve(roots);
    }

    int objectCount() const { return objects_; }

  private:
    struct PendingRef {
        ValueBlueprint* target;
        std::string path;
        FieldType type;  // Object, Transform or Component
        std::string where;
    };
    struct PendingListener {
        ValueBlueprint::Listener* target;
        std::string path;
        std::string where;
    };

    std::optional<ContentError> fail(const std::string& where, const std::string& what) const {
        return ContentError{where.empty() ? fmt::format("{}: {}", file_, what)
                                          : fmt::format("{}: {}: {}", file_, where, what)};
    }

    static bool readVec(const json& j, std::size_t n, glm::vec4& out) {
        if (!j.is_array() || j.size() != n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!j[i].is_number()) return false;
            out[static_cast<int>(i)] = j[i].get<float>();
        }
        return true;
    }

    // An entry {"include": "NAME", ...} builds the object tree of parts/NAME.json in its place;
    // the entry's other keys (name, position, active...) replace the part's own.
    std::optional<ContentError> compileIncluded(const json& j, const std::string& parentPath,
                                                ObjectBlueprint& out) {
        const json& nameJ = j["include"];
        if (!nameJ.is_string()) return fail(parentPath, "\"include\" must name a part");
        const std::string name = nameJ.get<std::string>();
        if (std::find(including_.begin(), including_.end(), name) != including_.end())
            return fail(parentPath, fmt::format("part \"{}\" includes itself", name));
        auto part = content_.part(name);
        if (!part) return part.error;
        json merged = *part.value;
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "include") merged[it.key()] = it.value();
        including_.push_back(name);
        auto err = compileObject(merged, parentPath, out);
        including_.pop_back();
        if (err && err->message.find("(in part ") == std::string::npos)
            err->message += fmt::format(" (in part \"{}\")", name);
        return err;
    }

    std::optional<ContentError> compileObject(const json& j, const std::string& parentPath,
                                              ObjectBlueprint& out) {
        if (!j.is_object()) return fail(parentPath, "an object entry must be a JSON object");
        if (j.contains("include")) return compileIncluded(j, parentPath, out);
        const auto nameIt = j.find("name");
        if (nameIt == j.end() || !nameIt->is_string())
            return fail(parentPath, "an object needs a \"name\" string");
        out.name = nameIt->get<std::string>();
        ++objects_;
        const std::string path = parentPath.empty() ? out.name : parentPath + "/" + out.name;
        // One pass over the keys: large scenes are mostly objects, and lookups add up.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "name") continue;
            if (key == "tag") {
                if (!v.is_string()) return fail(path, "\"tag\" must be a string");
                out.tag = v.get<std::string>();
            } else if (key == "layer") {
                if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 31)
                    return fail(path, "\"layer\" must be a whole number from 0 to 31");
                out.layer = v.get<int>();
            } else if (key == "active") {
                if (!v.is_boolean()) return fail(path, "\"active\" must be true or false");
                out.active = v.get<bool>();
            } else if (key == "position" || key == "rotation" || key == "scale") {
                glm::vec4 vec(0.0f);
                if (!readVec(v, 3, vec))
                    return fail(path, fmt::format("\"{}\" must be [x, y, z]", key));
                (key == "position"   ? out.position
                 : key == "rotation" ? out.rotation
                                     : out.scale) = glm::vec3(vec);
            } else if (key == "components") {
                if (!v.is_array()) return fail(path, "\"components\" must be a list");
                out.components.resize(v.size());
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (auto e = compileComponent(v[i], path, out.components[i])) return e;
            } else if (key == "children") {
                if (!v.is_array()) return fail(path, "\"children\" must be a list");
                out.children.resize(v.size());
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (auto e = compileObject(v[i], path, out.children[i])) return e;
            } else {
                return fail(path, fmt::format("unknown key \"{}\"", key));
            }
        }
        return std::nullopt;
    }

    std::optional<ContentError> compileComponent(const json& j, const std::string& path,
                                                 ComponentBlueprint& out) {
        const auto typeIt = j.is_object() ? j.find("type") : j.end();
        if (!j.is_object() || typeIt == j.end() || !typeIt->is_string())
            return fail(path, "a component needs a \"type\" string");
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        out.type = Registry::instance().find(typeName);
        if (!out.type) return fail(path, fmt::format("unknown component type \"{}\"", typeName));
        out.fields.reserve(j.size());  // pending references point into this list
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "type") continue;
            const Where where{&path, typeName, it.key()};
            if (it.key() == "enabled") {
                if (!it->is_boolean()) return fail(where.str(), "must be true or false");
                out.enabled = it->get<bool>();
                continue;
            }
            const FieldInfo* f = out.type->field(it.key());
            if (!f) return fail(path, fmt::format("{} has no field \"{}\"", typeName, it.key()));
            out.fields.emplace_back(f, ValueBlueprint{});
            if (auto e = compileValue(*it, f->type, where, out.fields.back().second)) return e;
        }
        return std::nullopt;
    }

    std::optional<ContentError> wrongKind(const Where& where, const FieldType& t,
                                          const json& j) const {
        return fail(where.str(), fmt::format("expected {}, got {}", t.describe(), j.dump()));
    }

    std::optional<ContentError> compileValue(const json& j, const FieldType& t, const Where& where,
                                             ValueBlueprint& out) {
        out.kind = ValueBlueprint::Kind::Literal;
        switch (t.kind) {
            case FieldKind::Bool:
                if (!j.is_boolean()) return wrongKind(where, t, j);
                out.literal = j.get<bool>();
                return std::nullopt;
            case FieldKind::Int:
                if (j.is_number_integer()) {
                    out.literal = j.get<std::int64_t>();
                    return std::nullopt;
                }
                if (j.is_number_float() &&
                    j.get<double>() ==
                        static_cast<double>(static_cast<long long>(j.get<double>()))) {
                    out.literal = static_cast<std::int64_t>(j.get<double>());
                    return std::nullopt;
                }
                return wrongKind(where, t, j);
            case FieldKind::Float:
                if (!j.is_number()) return wrongKind(where, t, j);
                out.literal = j.get<double>();
                return std::nullopt;
            case FieldKind::String:
                if (!j.is_string()) return wrongKind(where, t, j);
                out.literal = j.get<std::string>();
                return std::nullopt;
            case FieldKind::Vec3: {
                glm::vec4 v(0.0f);
                if (!readVec(j, 3, v)) return wrongKind(where, t, j);
                out.literal = glm::vec3(v);
                return std::nullopt;
            }
            case FieldKind::Color: {
                glm::vec4 v(1.0f);
                if (!readVec(j, 4, v) && !readVec(j, 3, v)) return wrongKind(where, t, j);
                if (j.size() == 3) v.a = 1.0f;
                out.literal = v;
                return std::nullopt;
            }
            case FieldKind::Object:
            case FieldKind::Transform:
            case FieldKind::Component:
                if (j.is_null()) return std::nullopt;
                if (!j.is_string()) return wrongKind(where, t, j);
                out.kind = ValueBlueprint::Kind::ObjectRef;
                refs_.push_back({&out, j.get<std::string>(), t, where.str()});
                return std::nullopt;
            case FieldKind::Asset: {
                if (j.is_null()) return std::nullopt;
                if (!j.is_string()) return wrongKind(where, t, j);
                const std::string name = j.get<std::string>();
                if (t.asset == AssetKind::Template) {
                    auto loaded = content_.templ(name);
                    if (!loaded) return loaded.error;
                }
                const Asset* a = assets_.find(t.asset, name);
                if (!a)
                    return fail(where.str(),
                                fmt::format("no {} named \"{}\"", assetKindName(t.asset), name));
                out.literal = Value::asset(a);
                return std::nullopt;
            }
            case FieldKind::Enum: {
                int v = 0;
                Value in;
                if (j.is_string())
                    in = j.get<std::string>();
                else if (j.is_number_integer())
                    in = j.get<std::int64_t>();
                if (!enumFromValue(in, t.enumNames, v)) return wrongKind(where, t, j);
                out.literal = enumValue(v, t.enumNames);
                return std::nullopt;
            }
            case FieldKind::Array: {
                if (!j.is_array()) return wrongKind(where, t, j);
                out.kind = ValueBlueprint::Kind::Array;
                out.items.resize(j.size());
                for (std::size_t i = 0; i < j.size(); ++i)
                    if (auto e = compileValue(j[i], *t.element, Where{nullptr, {}, {}, &where, i},
                                              out.items[i]))
                        return e;
                return std::nullopt;
            }
            case FieldKind::Event: {
                if (!j.is_array()) return wrongKind(where, t, j);
                out.kind = ValueBlueprint::Kind::Listeners;
                out.listeners.resize(j.size());
                for (std::size_t i = 0; i < j.size(); ++i) {
                    const json& l = j[i];
                    const std::string lw = Where{nullptr, {}, {}, &where, i}.str();
                    if (!l.is_object() || !l.contains("target") || !l["target"].is_string() ||
                        !l.contains("handler") || !l["handler"].is_string())
                        return fail(lw, "a listener needs \"target\" and \"handler\" strings");
                    for (auto it = l.begin(); it != l.end(); ++it)
                        if (it.key() != "target" && it.key() != "component" &&
                            it.key() != "handler" && it.key() != "arg")
                            return fail(lw, fmt::format("unknown listener key \"{}\"", it.key()));
                    auto& dst = out.listeners[i];
                    dst.component = l.value("component", std::string("GameObject"));
                    dst.handler = l["handler"].get<std::string>();
                    if (l.contains("arg")) {
                        const json& a = l["arg"];
                        if (a.is_boolean())
                            dst.arg = a.get<bool>();
                        else if (a.is_number_integer())
                            dst.arg = a.get<std::int64_t>();
                        else if (a.is_number())
                            dst.arg = a.get<double>();
                        else if (a.is_string())
                            dst.arg = a.get<std::string>();
                        else
                            return fail(lw, "\"arg\" must be a bool, number or string");
                    }
                    listeners_.push_back({&dst, l["target"].get<std::string>(), lw});
                }
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    void indexObject(const ObjectBlueprint& o, const std::string& path) {
        const int idx = static_cast<int>(flat_.size());
        flat_.push_back(&o);
        byPath_.emplace(path, idx);  // the first object of a path wins, as a lookup would
        for (const auto& c : o.children)
            indexObject(c, path + "/" + c.name);
    }
    void index(const std::vector<ObjectBlueprint>& roots) {
        for (const auto& r : roots)
            indexObject(r, r.name);
    }

    static bool hasAccepting(const ObjectBlueprint& o, const FieldType& t) {
        for (const auto& c : o.components)
            if (t.accepts && t.accepts(c.type->prototype())) return true;
        return false;
    }

    std::optional<ContentError> resolve(std::vector<ObjectBlueprint>&) {
        for (auto& r : refs_) {
            auto it = byPath_.find(r.path);
            if (it == byPath_.end())
                return fail(r.where, fmt::format("no object at \"{}\"", r.path));
            if (r.type.kind == FieldKind::Component && !hasAccepting(*flat_[it->second], r.type)) {
                const TypeInfo* want = Registry::instance().find(r.type.componentType);
                return fail(
                    r.where,
                    fmt::format("object \"{}\" has no {}", r.path,
                                want ? want->name : std::string("component of the right kind")));
            }
            r.target->object = it->second;
        }
        for (auto& l : listeners_) {
            auto it = byPath_.find(l.path);
            if (it == byPath_.end())
                return fail(l.where, fmt::format("no object at \"{}\"", l.path));
            const ObjectBlueprint& target = *flat_[it->second];
            auto& dst = *l.target;
            dst.target = it->second;
            if (dst.component == "GameObject") {
                if (dst.handler != "SetActive" || !dst.arg.isBool())
                    return fail(l.where,
                                "the object's own operation is SetActive with a bool \"arg\"");
                continue;
            }
            const TypeInfo* type = Registry::instance().find(dst.component);
            if (!type)
                return fail(l.where, fmt::format("unknown component type \"{}\"", dst.component));
            bool present = false;
            for (const auto& c : target.components)
                present = present || c.type == type;
            if (!present)
                return fail(l.where, fmt::format("object \"{}\" has no {}", l.path, dst.component));
            const HandlerInfo* h = type->handler(dst.handler);
            if (!h)
                return fail(l.where,
                            fmt::format("{} has no handler \"{}\"", dst.component, dst.handler));
            Value coerced;
            if (!dst.arg.isNull() && !coerceArg(h->arg, dst.arg, coerced))
                return fail(l.where,
                            fmt::format("{}.{} takes {}, got {}", dst.component, dst.handler,
                                        argKindName(h->arg), dst.arg.toLiteral()));
            if (!dst.arg.isNull()) dst.arg = coerced;
        }
        return std::nullopt;
    }

    Content& content_;
    AssetTable& assets_;
    std::string file_;
    std::vector<PendingRef> refs_;
    std::vector<PendingListener> listeners_;
    std::vector<const ObjectBlueprint*> flat_;
    std::map<std::string, int> byPath_;
    std::vector<std::string> including_;  // cycle guard for parts
    int objects_ = 0;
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
    std::string text;
    if (!readFile(buildFile, text))
        return ContentError{fmt::format("{}: cannot read the build list", buildFile.string())};
    auto parsed = parseJson(text, buildFile.string());
    if (parsed.error) return parsed.error;
    if (!parsed.doc.is_object() || !parsed.doc.contains("scenes") ||
        !parsed.doc["scenes"].is_array())
        return ContentError{
            fmt::format("{}: expected {{\"scenes\": [names...]}}", buildFile.string())};
    build_.clear();
    for (const auto& s : parsed.doc["scenes"]) {
        if (!s.is_string())
            return ContentError{fmt::format("{}: scene names must be strings", buildFile.string())};
        build_.push_back(s.get<std::string>());
    }

    // Asset descriptions: assets.json and every file under assets/, in name order.
    std::vector<std::filesystem::path> assetFiles;
    if (std::filesystem::exists(dir_ / "assets.json")) assetFiles.push_back(dir_ / "assets.json");
    if (std::filesystem::is_directory(dir_ / "assets"))
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "assets"))
            if (entry.path().extension() == ".json") assetFiles.push_back(entry.path());
    std::sort(assetFiles.begin() +
                  (assetFiles.empty() || assetFiles[0].filename() != "assets.json" ? 0 : 1),
              assetFiles.end());
    for (const auto& assetFile : assetFiles)
        if (auto e = loadAssetFile(assetFile)) return e;
    return std::nullopt;
}

std::optional<ContentError> Content::loadAssetFile(const std::filesystem::path& assetFile) {
    std::string text;
    if (!readFile(assetFile, text))
        return ContentError{fmt::format("{}: cannot read the asset list", assetFile.string())};
    auto parsed = parseJson(text, assetFile.string());
    if (parsed.error) return parsed.error;
    const json& a = parsed.doc;
    const std::string af = assetFile.string();
    if (!a.is_object()) return ContentError{af + ": expected an object"};
    for (auto it = a.begin(); it != a.end(); ++it) {
        const std::string& section = it.key();
        if (section == "audio") {
            if (!it->is_object())
                return ContentError{af + ": \"audio\" maps clip names to lengths"};
            for (auto c = it->begin(); c != it->end(); ++c) {
                if (!c->is_number())
                    return ContentError{fmt::format(
                        "{}: audio.{}: the length must be a number of seconds", af, c.key())};
                assets_.add(std::make_unique<AudioClip>(c.key(), c->get<float>()));
            }
        } else if (section == "animations") {
            if (!it->is_object())
                return ContentError{af + ": \"animations\" maps clip names to {length, loop}"};
            for (auto c = it->begin(); c != it->end(); ++c) {
                if (!c->is_object() || !c->contains("length") || !(*c)["length"].is_number())
                    return ContentError{fmt::format(
                        "{}: animations.{}: needs a \"length\" in seconds", af, c.key())};
                assets_.add(std::make_unique<AnimationClip>(c.key(), (*c)["length"].get<float>(),
                                                            c->value("loop", false)));
            }
        } else if (section == "textures" || section == "sprites") {
            const auto listError = [&] {
                return ContentError{fmt::format(
                    "{}: \"{}\" is a list of names, or of {{\"name\", \"color\": [r, g, b(, a)]}}",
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
                            ok = c[i].is_number() && c[i].get<float>() >= 0.0f &&
                                 c[i].get<float>() <= 1.0f;
                            if (ok) v[static_cast<int>(i)] = c[i].get<float>();
                        }
                        if (!ok)
                            return ContentError{fmt::format(
                                "{}: {}.{}: \"color\" is [r, g, b] or [r, g, b, a], each 0 to 1",
                                af, section, name)};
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
        } else {
            return ContentError{fmt::format("{}: unknown section \"{}\"", af, section)};
        }
    }
    return std::nullopt;
}

int Content::buildIndexOf(const std::string& scene) const {
    for (std::size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == scene) return static_cast<int>(i);
    return -1;
}

Loaded<SceneBlueprint> Content::compileScene(const std::string& text, const std::string& file,
                                             const std::string& name) {
    Loaded<SceneBlueprint> out;
    auto parsed = parseJson(text, file);
    if (parsed.error) {
        out.error = parsed.error;
        return out;
    }
    if (!parsed.doc.is_object() || !parsed.doc.contains("objects")) {
        out.error = ContentError{file + ": a scene file is {\"objects\": [...]}"};
        return out;
    }
    for (auto it = parsed.doc.begin(); it != parsed.doc.end(); ++it)
        if (it.key() != "objects") {
            out.error = ContentError{fmt::format("{}: unknown key \"{}\"", file, it.key())};
            return out;
        }
    auto blueprint = std::make_shared<SceneBlueprint>();
    blueprint->name = name;
    blueprint->file = file;
    Compiler c(*this, assets_, file);
    if (auto e = c.compileRoots(parsed.doc["objects"], blueprint->roots)) {
        out.error = e;
        return out;
    }
    blueprint->objectCount = c.objectCount();
    out.value = blueprint;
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
    out = compileScene(text, file.string(), name);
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
            out.error = ContentError{fmt::format("template \"{}\" contains itself", name)};
            return out;
        }
    const auto file = dir_ / "templates" / (name + ".json");
    std::string text;
    if (!readFile(file, text)) {
        out.error = ContentError{fmt::format("{}: cannot read the template file", file.string())};
        return out;
    }
    auto parsed = parseJson(text, file.string());
    if (parsed.error) {
        out.error = parsed.error;
        return out;
    }
    loadingTemplates_.push_back(name);
    std::vector<ObjectBlueprint> roots;
    Compiler c(*this, assets_, file.string());
    json list = json::array();
    list.push_back(parsed.doc);
    auto err = c.compileRoots(list, roots);
    loadingTemplates_.pop_back();
    if (err) {
        out.error = err;
        return out;
    }
    auto blueprint = std::make_shared<const ObjectBlueprint>(std::move(roots.front()));
    assets_.add(std::make_unique<Template>(name, blueprint, file.string()));
    out.value = blueprint;
    return out;
}

}  // namespace pounce
