/*
 * Parses --set texts and writes their values into scene documents before the scenes are built.
 * parseOverride() splits a text into scene, object path, component type, field, steps and value.
 * installOverrides() hooks the overrides into Content as a scene edit, then loads each scene they
 * name once, so that a bad override is reported up front. In the edit, applyOverrides() picks the
 * overrides of the scene being loaded, and applyOne() expands the includes, narrows the objects
 * down to one component and follows the steps to the entry to replace. Malformed scene content is
 * mostly passed over here and left to the loader's own messages.
 */
#include "content_overrides.h"

#include <set>

#include <fmt/format.h>

#include "engine/registry.h"
#include "nearest_name.h"
#include "scene_names.h"

namespace pounce::app {

namespace {

using nlohmann::json;

// Parts may include parts; no content nests them this deep.
constexpr int kMaxIncludeDepth = 32;

// The characters that end a type, field or member name. A scene name and an object path are cut
// out by position instead, so a path may hold '/'.
bool isNameChar(char c) {
    return c != '.' && c != '[' && c != ']' && c != '/' && c != '@' && c != '=';
}

// One object entry of a scene with its path, its includes expanded in place.
struct Found {
    // Points into the scene document, so writing through it edits the scene; it holds only while
    // no list around it is resized.
    json* object;
    std::string path;
};

// Flattens a scene's object tree into paths, replacing includes in the document as it goes. The
// document must be the caller's to change, and stays expanded afterwards.
class Walker {
  public:
    Walker(Content& content, const ContentOverride& o) : content_(content), o_(o) {}

    // Every object of the list and below it, depth first, in scene order.
    Result<void, ContentError> collect(json& list, const std::string& parent,
                                       std::vector<Found>& out) {
        if (!list.is_array()) return {};  // the loader reports a malformed list
        for (json& entry : list) {
            // Past the most a scene may build the loader refuses the scene, naming the parts
            // that grew it; expanding more would only spend memory.
            if (out.size() > Content::kMaxSceneObjects) {
                overLimit_ = true;
                return {};
            }
            // Expanding comes before the name check because the name may come from the part. An
            // entry still without a name is skipped together with its children.
            if (auto e = expand(entry); !e) return e;
            if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
                continue;
            const std::string path =
                (parent.empty() ? "" : parent + "/") + entry["name"].get<std::string>();
            out.push_back({&entry, path});
            if (entry.contains("children"))
                if (auto e = collect(entry["children"], path, out); !e) return e;
        }
        return {};
    }

    // The scene holds more objects than the loader builds: they were not all collected.
    bool overLimit() const { return overLimit_; }

    // installOverrides() looks for this "--set TEXT:" prefix to tell whether a message already
    // names its override, so the two must stay in step.
    Unexpected<ContentError> fail(const std::string& why) const {
        return Unexpected(ContentError{fmt::format("--set {}: {}", o_.text, why)});
    }

  private:
    // An entry {"include": "NAME", ...} becomes the part with the entry's keys over it, as the
    // loader builds it.
    Result<void, ContentError> expand(json& entry) {
        // Each round replaces one level of include, and a part that is itself an include keeps the
        // loop going. The depth limit ends parts that include each other in a circle.
        for (int depth = 0; entry.is_object() && entry.contains("include"); ++depth) {
            if (depth == kMaxIncludeDepth || !entry["include"].is_string())
                return {};  // the loader says what is wrong with it
            auto part = content_.part(entry["include"].get<std::string>());
            if (!part) return Unexpected(part.error());
            // This is a copy, so the edit changes this scene and not the part held by Content.
            // Keys are replaced whole: an entry with its own "children" loses the part's list,
            // while a part's "components" stay if the entry has none.
            json merged = *part.value();  // a part that includes another keeps its "include"
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (it.key() != "include") merged[it.key()] = it.value();
            entry = std::move(merged);
        }
        return {};
    }

    Content& content_;
    const ContentOverride& o_;
    bool overLimit_ = false;
};

bool declares(const std::string& type, const std::string& field) {
    const TypeInfo* t = Registry::instance().find(type);
    return t && t->field(field);
}

std::string typeOf(const json& component) {
    return component.is_object() && component.contains("type") && component["type"].is_string()
               ? component["type"].get<std::string>()
               : "";
}

std::vector<std::string> fieldNames(const std::string& type) {
    std::vector<std::string> names;
    if (const TypeInfo* t = Registry::instance().find(type))
        for (const FieldInfo& f : t->fields)
            names.push_back(f.name);
    return names;
}

// The field names of every component on these objects, for a misspelt field.
std::vector<std::string> fieldNamesOn(const std::vector<Found>& objects) {
    std::vector<std::string> names;
    for (const Found& f : objects) {
        if (!f.object->contains("components") || !(*f.object)["components"].is_array()) continue;
        for (const json& c : (*f.object)["components"])
            for (std::string& name : fieldNames(typeOf(c)))
                names.push_back(std::move(name));
    }
    return names;
}

// The entry of the field's value that the steps lead to.
Result<void, ContentError> follow(const Walker& w, const ContentOverride& o, json& value,
                                  json*& slot) {
    // With no steps the slot stays the whole value. `where` grows along the way, as in
    // NeedScore[4], so an error names the exact level that did not fit.
    slot = &value;
    std::string where = o.field;
    for (const ContentOverride::Step& s : o.steps) {
        if (s.isIndex) {
            if (!slot->is_array())
                return w.fail(fmt::format("{} is not a list in the scene file", where));
            // For a list of 5 the message offers [0] to [4]; an empty list gets no range, since
            // size() - 1 would wrap around.
            if (s.index >= slot->size())
                return w.fail(fmt::format(
                    "{} has {} entries{}", where, slot->size(),
                    slot->empty() ? "" : fmt::format(" ([0] to [{}])", slot->size() - 1)));
            slot = &(*slot)[s.index];
            where += fmt::format("[{}]", s.index);
        } else {
            if (!slot->is_object())
                return w.fail(fmt::format("{} is not a record in the scene file", where));
            // A missing member is created as null, so a further step into it fails as not a list
            // or not a record.
            slot = &(*slot)[s.member];  // a record's field left out takes the value given
            where += "." + s.member;
        }
    }
    return {};
}

Result<void, ContentError> applyOne(Content& content, json& doc, const ContentOverride& o) {
    Walker w(content, o);
    if (!doc.is_object() || !doc.contains("objects")) return {};  // the loader says
    std::vector<Found> objects;
    if (auto e = w.collect(doc["objects"], "", objects); !e) return e;
    if (w.overLimit()) return {};  // the loader refuses the scene and says why
    if (!o.objectPath.empty()) {
        // The paths are gathered before the filter below empties the list, because the hint for a
        // misspelt path needs them.
        std::vector<std::string> paths;
        for (const Found& f : objects)
            paths.push_back(f.path);
        std::erase_if(objects, [&](const Found& f) { return f.path != o.objectPath; });
        if (objects.empty())
            return w.fail(fmt::format("no object \"{}\" in scene \"{}\"{}", o.objectPath, o.scene,
                                      nearestHint(o.objectPath, paths)));
        objects.resize(1);  // the first of that path, as references find it
    }
    // Checked ahead of the search so that a misspelt type is told apart from a known type the
    // objects lack.
    if (!o.type.empty() && !Registry::instance().find(o.type)) {
        std::vector<std::string> types;
        for (const TypeInfo* t : Registry::instance().all())
            types.push_back(t->name);
        return w.fail(
            fmt::format("no component type \"{}\"{}", o.type, nearestHint(o.type, types)));
    }
    struct Candidate {
        json* component;
        std::string path;
    };
    std::vector<Candidate> found;
    for (const Found& f : objects) {
        if (!f.object->contains("components") || !(*f.object)["components"].is_array()) continue;
        for (json& c : (*f.object)["components"]) {
            const std::string type = typeOf(c);
            // Without a type a component counts if its registered type declares the field, even
            // when the scene leaves it out. With a type the field is checked further down, which
            // allows a hint from that type's fields.
            if (o.type.empty() ? declares(type, o.field) : type == o.type)
                found.push_back({&c, f.path});
        }
    }
    const std::string on = o.objectPath.empty() ? fmt::format("in scene \"{}\"", o.scene)
                                                : fmt::format("on \"{}\"", o.objectPath);
    if (found.empty())
        return w.fail(o.type.empty()
                          ? fmt::format("no component {} has a field \"{}\"{}", on, o.field,
                                        nearestHint(o.field, fieldNamesOn(objects)))
                          : fmt::format("no component {} {}", o.type, on));
    // Guessing between several matches could change the wrong component, so this is refused. With
    // a type given, the first match in scene order is taken.
    if (o.type.empty() && found.size() > 1) {
        std::string list;
        for (const Candidate& c : found)
            list +=
                fmt::format("{}{} ({})", list.empty() ? "" : ", ", c.path, typeOf(*c.component));
        return w.fail(
            fmt::format("{} components {} have a field \"{}\": {}; name the object "
                        "({}/PATH.{}) or the type ({}.@TYPE.{})",
                        found.size(), on, o.field, list, o.scene, o.field, o.scene, o.field));
    }
    json& component = *found.front().component;
    const std::string type = typeOf(component);
    if (!declares(type, o.field))
        return w.fail(fmt::format("{} has no field \"{}\"{}", type, o.field,
                                  nearestHint(o.field, fieldNames(type))));
    // Without this check the lookup below would create the field as null, and follow() would
    // complain that it is not a list or a record.
    if (!component.contains(o.field) && !o.steps.empty())
        return w.fail(fmt::format(
            "{}.{} is not set in the scene file, so it has no entries to change; give its "
            "whole value",
            type, o.field));
    json* slot = nullptr;
    // The [] adds the field when the scene leaves it out, which is how a whole value can be given
    // to an unset field.
    if (auto e = follow(w, o, component[o.field], slot); !e) return e;
    *slot = o.value;
    return {};
}

}  // namespace

Result<ContentOverride> parseOverride(const std::string& text) {
    auto bad = [&](const std::string& why) {
        return failure(
            fmt::format("--set {}: {} (expected SCENE[/OBJECT].[@TYPE.]FIELD[INDEX]=VALUE, "
                        "as in weaponPannel.NeedScore[4]=450)",
                        text, why));
    };
    // The first '=' splits the text, so the value may hold more of them but the target cannot.
    const auto eq = text.find('=');
    if (eq == std::string::npos) return bad("no '='");
    ContentOverride o;
    o.text = text;
    const std::string target = text.substr(0, eq);
    const std::string valueText = text.substr(eq + 1);
    std::size_t i = 0;
    // Reads from `i` and leaves it on the first character that cannot belong to a name. The result
    // is empty when there is none to read, which callers must check.
    auto name = [&] {
        const std::size_t from = i;
        while (i < target.size() && isNameChar(target[i]))
            ++i;
        return target.substr(from, i - from);
    };
    // The scene's name and an object's path may hold spaces; neither holds '.'.
    const auto sceneEnd = target.find_first_of("/.");
    if (sceneEnd == std::string::npos || sceneEnd == 0) return bad("no scene and field");
    o.scene = target.substr(0, sceneEnd);
    i = sceneEnd;
    if (target[i] == '/') {
        const auto dot = target.find('.', i);
        if (dot == std::string::npos || dot == i + 1) return bad("no field after the object");
        // For "menu/Canvas/Store.price=5" the scene ends at 4 and the dot is at 17, so the path is
        // the 12 characters "Canvas/Store".
        o.objectPath = target.substr(i + 1, dot - i - 1);
        i = dot;
    }
    ++i;  // the '.'
    if (i < target.size() && target[i] == '@') {
        ++i;
        o.type = name();
        if (o.type.empty() || i >= target.size() || target[i] != '.')
            return bad("a type is @TYPE followed by .FIELD");
        ++i;
    }
    o.field = name();
    if (o.field.empty()) return bad("no field");
    while (i < target.size()) {
        ContentOverride::Step s;
        if (target[i] == '[') {
            const auto close = target.find(']', i);
            const std::string digits =
                close == std::string::npos ? "" : target.substr(i + 1, close - i - 1);
            // Empty digits stand for both "[]" and a missing ']'. Nine digits at most keep stoul
            // in range even where unsigned long has 32 bits.
            if (digits.empty() || digits.size() > 9 ||
                digits.find_first_not_of("0123456789") != std::string::npos)
                return bad("an index is [N], N a whole number from 0");
            s.index = std::stoul(digits);
            i = close + 1;
        } else if (target[i] == '.') {
            ++i;
            s.isIndex = false;
            s.member = name();
            if (s.member.empty()) return bad("no field name after '.'");
        } else {
            return bad(fmt::format("unexpected '{}'", target[i]));
        }
        o.steps.push_back(std::move(s));
    }
    // With exceptions off, a failed parse gives a discarded value. So 450 becomes a number, "450"
    // in quotes a string, and a bare word or nothing at all is kept as text.
    o.value = json::parse(valueText, nullptr, false);
    if (o.value.is_discarded()) o.value = valueText;  // not JSON: text as typed
    return o;
}

std::string overrideTarget(const ContentOverride& o) {
    return o.text.substr(0, o.text.find('='));
}

Result<void, ContentError> applyOverrides(Content& content, const std::string& scene, json& doc,
                                          const std::vector<ContentOverride>& overrides) {
    // Overrides run in the order given, so the later of two on the same entry wins. The first
    // failure stops the rest.
    for (const ContentOverride& o : overrides)
        if (o.scene == scene)
            if (auto e = applyOne(content, doc, o); !e) return e;
    return {};
}

Result<void> installOverrides(Content& content, const std::vector<ContentOverride>& overrides) {
    if (overrides.empty()) return {};
    // The list is captured by copy because the edit is used after this call returns; `content` is
    // captured by reference and must outlive it.
    content.setSceneEdit(
        [&content, overrides](const std::string& scene, json& doc) -> std::optional<ContentError> {
            auto applied = applyOverrides(content, scene, doc, overrides);
            if (!applied) return applied.error();
            return std::nullopt;
        });
    std::set<std::string> checked;
    for (const ContentOverride& o : overrides) {
        if (!checked.insert(o.scene).second) continue;
        if (!sceneExists(content, o.scene))
            return failure(fmt::format("--set {}: no scene \"{}\"{}; {}", o.text, o.scene,
                                       sceneHint(content, o.scene), sceneList(content)));
        // This trial load comes after setSceneEdit() so that it runs with the overrides in place.
        if (auto loaded = content.scene(o.scene); !loaded) {
            std::string sets;
            int count = 0;
            for (const ContentOverride& other : overrides)
                if (other.scene == o.scene) {
                    sets += (sets.empty() ? "--set " : ", --set ") + other.text;
                    ++count;
                }
            // A message that already names the one --set of its scene needs no more.
            const std::string& message = loaded.error().message;
            // rfind at position 0 tests for a prefix. With one override a message from fail() is
            // passed on as it is; with two, a and b, the text ends in "(with --set a, --set b)".
            if (count == 1 && message.rfind(sets + ":", 0) == 0) return failure(message);
            return failure(fmt::format("{} (with {})", message, sets));
        }
    }
    return {};
}

}  // namespace pounce::app
