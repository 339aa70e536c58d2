/*
 * Loads a content folder's model and map recipes and answers lookups into them. Library::load
 * takes the files of each folder in sorted order, hands their text to a parser, and either adds
 * the result or keeps the message, so one bad file does not stop the rest. Models sit behind
 * unique_ptr, which keeps their addresses steady as the list grows: bounds_ is keyed by those
 * addresses, and forMesh and forObject hand them out. The pointers returned by lookups stay owned
 * by the library.
 */
#include "view/models/library.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace pounce::view::models {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Asking is_directory with an error_code makes a missing folder an empty list rather than an
// exception.
std::vector<fs::path> jsonFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());  // the same order on every machine
    return out;
}

// Binary mode keeps line ends as they are on disk, so the byte offset in a parse error matches the
// file.
bool readFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// An absent key is a success and leaves `out` at its default. On failure `out` may be half written
// ([0.2, 5, 0] has stored 0.2 before the 5 is refused), so the caller must drop the whole look, as
// parseMapLook does.
bool colour(const json& o, const char* key, glm::vec3& out, std::string& error) {
    const auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_array() || it->size() != 3) {
        error = std::string(key) + ": three numbers from 0 to 1 are wanted";
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const json& v = (*it)[static_cast<std::size_t>(i)];
        // is_number has to come first, because get<double> throws on a value of another type.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 ||
            v.get<double>() > 1) {
            error =
                std::string(key) + "[" + std::to_string(i) + "]: a number from 0 to 1 is wanted";
            return false;
        }
        out[i] = v.get<float>();
    }
    return true;
}

// "Fence" dresses "Fence", "FenceNorth" and "Fence2", not "Fences": a name may go on past the
// dressed beginning only with a new word or a number.
bool dressesName(const std::string& dressed, const std::string& name) {
    if (!name.starts_with(dressed)) return false;
    if (name.size() == dressed.size()) return true;
    // A digit, a capital, a space or a bracket passes; a lower-case ASCII letter means the same
    // word goes on.
    const char next = name[dressed.size()];
    return !(next >= 'a' && next <= 'z');
}

}  // namespace

std::optional<MapLook> parseMapLook(const std::string& text, const std::string& file,
                                    std::string& error) {
    auto parsed = parseRecipeJson(text, file, error);
    if (!parsed) return std::nullopt;
    const json& j = *parsed;
    if (!j.is_object()) {
        error = file + ": an object is wanted";
        return std::nullopt;
    }
    // A misspelt key is reported here; otherwise its field would silently keep the default.
    for (const auto& [k, v] : j.items())
        if (k != "map" && k != "ground" && k != "groundDetail" && k != "pattern" && k != "skyTop" &&
            k != "skyHorizon" && k != "snowfall" && k != "texture" && k != "tile") {
            error = file + ": " + k + ": unknown field";
            return std::nullopt;
        }
    MapLook m;
    // The one required field: Library files the look under this name, and map() finds it by the
    // same name.
    const auto name = j.find("map");
    if (name == j.end() || !name->is_string()) {
        error = file + ": map: the scene's name is wanted";
        return std::nullopt;
    }
    m.scene = name->get<std::string>();
    std::string e;
    // The chain stops at the first colour that fails, so `e` holds that one's message.
    if (!colour(j, "ground", m.ground, e) || !colour(j, "groundDetail", m.groundDetail, e) ||
        !colour(j, "skyTop", m.skyTop, e) || !colour(j, "skyHorizon", m.skyHorizon, e)) {
        error = file + ": " + e;
        return std::nullopt;
    }
    if (const auto p = j.find("pattern"); p != j.end()) {
        const std::string s = p->is_string() ? p->get<std::string>() : "";
        if (s == "plain")
            m.pattern = GroundPattern::Plain;
        else if (s == "ripples")
            m.pattern = GroundPattern::Ripples;
        else if (s == "snow")
            m.pattern = GroundPattern::Snow;
        else if (s == "tiles")
            m.pattern = GroundPattern::Tiles;
        else {
            error = file + ": pattern: plain, ripples, snow or tiles is wanted";
            return std::nullopt;
        }
    }
    if (const auto s = j.find("snowfall"); s != j.end()) {
        if (!s->is_boolean()) {
            error = file + ": snowfall: true or false";
            return std::nullopt;
        }
        m.snowfall = s->get<bool>();
    }
    if (const auto t = j.find("texture"); t != j.end()) {
        if (!t->is_string() || t->get<std::string>().empty()) {
            error = file + ": texture: the name of a texture is wanted";
            return std::nullopt;
        }
        m.texture = t->get<std::string>();
    }
    if (const auto t = j.find("tile"); t != j.end()) {
        // A value that is not a number becomes 0, which the range below refuses with the same
        // message; 0.5 and 100 themselves pass.
        const double metres = t->is_number() ? t->get<double>() : 0.0;
        if (!(metres >= 0.5 && metres <= 100.0)) {
            error = file + ": tile: metres from 0.5 to 100 are wanted";
            return std::nullopt;
        }
        m.tile = static_cast<float>(metres);
    }
    return m;
}

// Order matters for models: when two files make the same model name, the first in path order is
// kept and the later one becomes an error.
Library Library::load(const std::string& contentDir) {
    Library lib;
    const fs::path root = fs::path(contentDir) / "recipes";
    for (const fs::path& p : jsonFiles(root / "models")) {
        std::string text, error;
        if (!readFile(p, text)) {
            lib.errors_.push_back(p.string() + ": cannot be read");
            continue;
        }
        if (auto m = parseModelRecipe(text, p.string(), error))
            lib.add(std::move(*m));
        else
            lib.errors_.push_back(error);
    }
    for (const fs::path& p : jsonFiles(root / "maps")) {
        std::string text, error;
        if (!readFile(p, text)) {
            lib.errors_.push_back(p.string() + ": cannot be read");
            continue;
        }
        if (auto m = parseMapLook(text, p.string(), error))
            lib.add(std::move(*m));
        else
            lib.errors_.push_back(error);
    }
    return lib;
}

// A duplicate name is dropped with an error that tells both files, so forMesh has at most one
// match.
void Library::add(ModelRecipe model) {
    for (const auto& m : models_)
        if (m->name == model.name) {
            errors_.push_back(model.file + ": model: \"" + model.name + "\" is also made by " +
                              m->file);
            return;
        }
    // `model` is moved from here, so the bounds are worked out from the stored recipe, whose
    // address is also their key.
    models_.push_back(std::make_unique<ModelRecipe>(std::move(model)));
    bounds_[models_.back().get()] = restBounds(*models_.back());
}

// Looks up by address, not by name: a copy of a recipe gets the empty bounds, as does one from
// another library.
const Bounds& Library::bounds(const ModelRecipe& model) const {
    static const Bounds none{};
    const auto it = bounds_.find(&model);
    return it == bounds_.end() ? none : it->second;
}

const ModelRecipe* Library::forMesh(const std::string& meshName) const {
    for (const auto& m : models_)
        if (m->name == meshName) return m.get();
    return nullptr;
}

// The longest match wins: for "FenceNorth2", a model dressing "FenceNorth" (10 letters) beats one
// dressing "Fence" (5), whichever was loaded first. Starting from length 0 also keeps an empty
// dressed name from matching.
const ModelRecipe* Library::forObject(const std::string& objectName) const {
    const ModelRecipe* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& m : models_)
        for (const std::string& d : m->dresses)
            if (d.size() > bestLength && dressesName(d, objectName)) {
                best = m.get();
                bestLength = d.size();
            }
    return best;
}

// Null when the scene has no look. Adding another look for the same scene overwrites the one this
// points to.
const MapLook* Library::map(const std::string& scene) const {
    const auto it = maps_.find(scene);
    return it == maps_.end() ? nullptr : &it->second;
}

}  // namespace pounce::view::models
