/*
 * Turns the files of the content folder into checked blueprints. loadIndex fills the build list
 * and the asset table, in which later compiles look up the names they meet. scene, part and templ
 * then share one pattern: answer from what is already loaded, else read the file, compile or parse
 * it, and keep the result only on success. A compile tries the quick way first and falls back to
 * the full one, which reports the errors. Compiling can call back into part and templ, so loads
 * nest.
 */
#include "engine/content.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/animator_content.h"
#include "engine/content_compiler.h"
#include "engine/content_files.h"
#include "engine/content_json.h"
#include "engine/content_scratch.h"

namespace pounce {

using nlohmann::json;

// Collects the two keys of every component and the type's own fields, sorts them by name, then
// drops repeats. A null FieldInfo marks the two built-in keys, so a reader must test for it before
// using the entry.
ComponentKeys::ComponentKeys(const TypeInfo& t) : type(&t) {
    std::vector<std::pair<std::string_view, const FieldInfo*>> named{{"enabled", nullptr},
                                                                     {"type", nullptr}};
    for (const FieldInfo& f : t.fields)
        if (f.name != "enabled" && f.name != "type") named.emplace_back(f.name, &f);
    // The sort must be stable: of two fields with one name, the one listed first in the type stays
    // first, and the loop below keeps that one.
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return keyBefore(a.first, b.first); });
    std::vector<std::string_view> names;
    for (const auto& [name, f] : named)
        if (names.empty() || !sameKey(names.back(), name)) {  // the first of a name
            // Both lists grow in the same step, so fields[i] always belongs to key i. Fields
            // "speed", "speed" give one key, tied to the first.
            names.push_back(name);
            fields.push_back(f);
        }
    keys = KeyIndex(std::move(names));
    enabled = keys.find("enabled");
    typeKey = keys.find("type");
}

const ComponentKeys& ComponentKeys::of(const TypeInfo& t) {
    // A type's fields are fixed once it is registered; should a type's list of fields ever
    // be another, its keys are made again, and the old ones kept for compiles under way.
    struct Made {
        const FieldInfo* fields;
        std::size_t count;
        const ComponentKeys* keys;
    };
    static std::mutex lock;
    static std::unordered_map<const TypeInfo*, Made> made;
    // A deque, since adding at its end leaves earlier elements where they are; references handed
    // out by earlier calls stay valid.
    static std::deque<ComponentKeys> all;
    // Held through the making of new keys too, so two threads asking for the same type cannot both
    // make them.
    const std::lock_guard<std::mutex> hold(lock);
    Made& m = made[&t];
    // A type met for the first time has a value-initialized entry, whose null keys lead here.
    // Otherwise the address and length of the field list tell whether it is still the one the keys
    // were made from.
    if (!m.keys || m.fields != t.fields.data() || m.count != t.fields.size())
        m = {t.fields.data(), t.fields.size(), &all.emplace_back(t)};
    return *m.keys;
}

// Stops at the first error. Names that cross from one asset file to another are resolved only
// after the last file is read, so the files may refer to each other in either direction.
std::optional<ContentError> Content::loadIndex() {
    const auto buildFile = dir_ / "build.json";
    const std::string bf = buildFile.string();
    std::string text;
    if (auto e = readFile(buildFile, text, "the build list")) return e;
    auto parsed = parseJson(text, bf);
    if (parsed.error) return parsed.error;
    if (auto e = guarded(bf, [&]() -> std::optional<ContentError> {
            const json& doc = parsed.doc;
            const auto scenes = doc.is_object() ? doc.find("scenes") : doc.end();
            if (!doc.is_object() || scenes == doc.end() || !scenes->is_array())
                return ContentError{fmt::format("{}: expected {{\"scenes\": [names...]}}", bf)};
            // Emptied only once the shape is known to be right, so a file without a "scenes" list
            // leaves the earlier build list as it was.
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
    // A directory is listed in no set order, so the files are sorted to load alike everywhere.
    // When assets.json leads, sorting starts at 1: assets.json, b.json, a.json becomes
    // assets.json, a.json, b.json.
    std::sort(assetFiles.begin() +
                  (assetFiles.empty() || assetFiles[0].filename() != "assets.json" ? 0 : 1),
              assetFiles.end());
    // A load that failed returns before the lists are emptied below, so its leftovers, with their
    // raw pointers, are dropped here before anything can follow them.
    materialTextures_.clear();
    animatorClips_.clear();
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
    for (const auto& [animator, file] : animatorClips_)
        if (auto e = findAnimatorClips(*animator, file, assets_)) return e;
    animatorClips_.clear();
    return std::nullopt;
}

std::optional<ContentError> Content::readNamed(std::string_view folder, std::string_view kind,
                                               const std::string& name, std::filesystem::path& file,
                                               std::string& text) {
    if (auto why = contentFileFor(dir_, folder, name, file))
        return ContentError{
            fmt::format("{}: {} {} {}", (dir_ / folder).string(), kind, quoteName(name), *why)};
    return readFile(file, text, fmt::format("the {} file", kind));
}

// Parts as the compiler reads them: values of the cached documents, which outlive it.
std::function<std::optional<JsonNode>(const std::string&, std::optional<ContentError>&)>
Content::partNodes() {
    // The function holds `this`, so it must not outlive the Content it came from.
    return [this](const std::string& name, std::optional<ContentError>& error) {
        auto loaded = part(name);
        if (!loaded) {
            error = loaded.error();
            return std::optional<JsonNode>();
        }
        error.reset();
        return std::optional<JsonNode>(JsonNode(**loaded));
    };
}

// Gives the first position when a name is listed twice, and -1 for a scene outside the build.
int Content::buildIndexOf(const std::string& scene) const {
    for (std::size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == scene) return static_cast<int>(i);
    return -1;
}

// Neither looks in the scene cache nor adds to it, and does not apply the scene edit; scene() does
// both.
Loaded<SceneBlueprint> Content::compileScene(const std::string& text, const std::string& file,
                                             const std::string& name) {
    if (quickParse_)
        if (auto quick = compileSceneQuickly(text, file, name)) return quick;
    auto parsed = parseJson(text, file);
    if (parsed.error) return Unexpected(*parsed.error);
    return compileDocument(parsed.doc, file, name);
}

Loaded<SceneBlueprint> Content::compileDocument(const json& doc, const std::string& file,
                                                const std::string& name) {
    auto blueprint = std::make_shared<SceneBlueprint>();
    auto error = guarded(file, [&]() -> std::optional<ContentError> {
        // Declared before the compiler, so it is destroyed after it: the compiler works through
        // references into this scratch. A template loaded during the compile borrows another set.
        ScratchPool<JsonNode>::Lent scratch(fullScratch_->pool);
        Compiler<JsonNode> c(partNodes(), *this, assets_, file, *blueprint->arena,
                             Compiler<JsonNode>::Count::First, scratch.get());
        return c.compileScene(JsonNode(doc), name, *blueprint);
    });
    if (error) return Unexpected(*error);
    return std::shared_ptr<const SceneBlueprint>(std::move(blueprint));
}

Loaded<ObjectBlueprint> Content::compileTemplate(const std::string& text, const std::string& file) {
    if (quickParse_)
        if (auto quick = compileTemplateQuickly(text, file)) return quick;
    auto parsed = parseJson(text, file);
    if (parsed.error) return Unexpected(*parsed.error);
    // The root's lists take their room from the tree's arena, so the two are kept in one object.
    auto tree = std::make_shared<ObjectTree>();
    auto error = guarded(file, [&]() -> std::optional<ContentError> {
        ScratchPool<JsonNode>::Lent scratch(fullScratch_->pool);
        Compiler<JsonNode> c(partNodes(), *this, assets_, file, tree->arena,
                             Compiler<JsonNode>::Count::First, scratch.get());
        return c.compileRoot(JsonNode(parsed.doc), tree->root);
    });
    if (error) return Unexpected(*error);
    return ObjectTree::share(std::move(tree));
}

// A failed load is not cached, so the next call reads the file again. A cached scene is returned
// as it is, so an edit set later does not reach it.
Loaded<SceneBlueprint> Content::scene(const std::string& name) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
    std::filesystem::path file;
    std::string text;
    if (auto error = readNamed("scenes", "scene", name, file, text)) return Unexpected(*error);
    // An edit works on a nlohmann document, which the quick way does not make, so a set edit
    // forces the full way.
    if (quickParse_ && !sceneEdit_)
        if (auto quick = compileSceneQuickly(text, file.string(), name)) {
            scenes_[name] = quick;
            return quick;
        }
    auto parsed = parseJson(text, file.string());
    if (parsed.error) return Unexpected(*parsed.error);
    if (sceneEdit_)
        if (auto error = guarded(file.string(), [&] { return sceneEdit_(name, parsed.doc); }))
            return Unexpected(*error);
    auto out = compileDocument(parsed.doc, file.string(), name);
    if (out) scenes_[name] = *out;
    return out;
}

Loaded<nlohmann::json> Content::part(const std::string& name) {
    if (auto it = parts_.find(name); it != parts_.end()) return it->second;
    std::filesystem::path file;
    std::string text;
    if (auto error = readNamed("parts", "part", name, file, text)) return Unexpected(*error);
    auto parsed = parseJson(text, file.string());
    if (parsed.error) return Unexpected(*parsed.error);
    // Only the outer shape is checked here; the keys are checked by each compile that includes the
    // part.
    if (!parsed.doc.is_object())
        return Unexpected(ContentError{file.string() + ": a part is one object entry"});
    auto part = std::make_shared<const json>(std::move(parsed.doc));
    parts_[name] = part;
    return part;
}

Loaded<ObjectBlueprint> Content::templ(const std::string& name) {
    if (const Template* t = assets_.templ(name)) return t->blueprint;
    // A template enters the table only when finished, so one still loading is found here instead.
    // If A names B and B names A, the list holds A, B when A is asked for again, and the load ends
    // in an error rather than endless recursion.
    for (const auto& n : loadingTemplates_)
        if (n == name)
            return Unexpected(
                ContentError{fmt::format("template {} contains itself", quoteName(name))});
    std::filesystem::path file;
    std::string text;
    if (auto error = readNamed("templates", "template", name, file, text))
        return Unexpected(*error);
    loadingTemplates_.push_back(name);
    auto out = compileTemplate(text, file.string());
    loadingTemplates_.pop_back();
    // Registered before returning, because the compiler looks the template up in the asset table
    // right after this call.
    if (out) assets_.add(std::make_unique<Template>(name, *out, file.string()));
    return out;
}

}  // namespace pounce
