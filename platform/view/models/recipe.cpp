/*
 * Parses a model recipe from JSON and refuses anything it does not know. `read` walks the document
 * from the top, and its helpers throw Bad with the path of the field at fault; parseModelRecipe
 * turns that into a single message led by the file name. The sections are read in a fixed order
 * whatever their order in the file, because later ones are checked against earlier ones: colours
 * before parts and skins, parts before clips. Much of the mesh and pose code relies on what is
 * checked here, such as positive sizes, parents before children and keys in time order.
 */
#include "view/models/recipe.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace pounce::view::models {

using nlohmann::json;

namespace {

// Thrown with the field's path; turned into the one error message at the top.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds the path shown in errors: nested calls give "parts[2].shapes[0].size", and an empty path
// gives the key alone.
std::string at(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}
std::string at(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// The type is tested before get, here and in the other helpers, because get on a wrong type throws
// the JSON library's own exception, and parseModelRecipe catches only Bad around `read`.
float number(const json& j, const std::string& path) {
    if (!j.is_number()) throw Bad(path + ": a number is wanted");
    const double v = j.get<double>();
    if (!std::isfinite(v)) throw Bad(path + ": not a finite number");
    return static_cast<float>(v);
}

// The braces are evaluated from left to right, so the first bad number is the one reported, as in
// "size[1]".
glm::vec3 vec3(const json& j, const std::string& path) {
    if (!j.is_array() || j.size() != 3) throw Bad(path + ": three numbers are wanted");
    return {number(j[0], at(path, 0)), number(j[1], at(path, 1)), number(j[2], at(path, 2))};
}

std::string text(const json& j, const std::string& path) {
    if (!j.is_string()) throw Bad(path + ": a string is wanted");
    return j.get<std::string>();
}

// Null means the key is absent, and the caller then keeps the default or reports it missing. A
// JSON null counts as present and fails the type check that follows. The pointer looks into `o`
// and lasts no longer than it.
const json* member(const json& o, const char* key) {
    const auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

// Also establishes that `o` is an object, so it is called before the first `member` on it.
void onlyKeys(const json& o, const std::string& path, std::initializer_list<const char*> keys) {
    if (!o.is_object())
        throw Bad((path.empty() ? std::string("recipe") : path) + ": an object is wanted");
    for (const auto& [k, v] : o.items()) {
        bool known = false;
        for (const char* key : keys)
            known = known || k == key;
        if (!known) throw Bad(at(path, k) + ": unknown field");
    }
}

// Names match exactly, in lower case; the message lists the accepted ones and must grow with them.
Primitive primitive(const std::string& s, const std::string& path) {
    if (s == "ellipsoid") return Primitive::Ellipsoid;
    if (s == "box") return Primitive::Box;
    if (s == "cylinder") return Primitive::Cylinder;
    if (s == "cone") return Primitive::Cone;
    if (s == "capsule") return Primitive::Capsule;
    throw Bad(path + ": \"" + s + "\" is not a shape (ellipsoid, box, cylinder, cone, capsule)");
}

// Serves both the model's own colours and a skin's. The ends 0 and 1 are allowed, and the role
// becomes the key that shapes and skins refer to.
std::map<std::string, glm::vec3> colors(const json& j, const std::string& path) {
    if (!j.is_object()) throw Bad(path + ": an object of colours is wanted");
    std::map<std::string, glm::vec3> out;
    for (const auto& [role, c] : j.items()) {
        const glm::vec3 v = vec3(c, at(path, role));
        for (int i = 0; i < 3; ++i)
            if (v[i] < 0.0f || v[i] > 1.0f) throw Bad(at(path, role) + ": colours run from 0 to 1");
        out[role] = v;
    }
    return out;
}

// An empty list is refused, so a channel without keys can only come from leaving the field out,
// and `sample` then uses its fallback.
std::vector<Key> keys(const json& j, const std::string& path, float length) {
    if (!j.is_array() || j.empty()) throw Bad(path + ": a list of [time, x, y, z] is wanted");
    std::vector<Key> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string p = at(path, i);
        if (!j[i].is_array() || j[i].size() != 4) throw Bad(p + ": [time, x, y, z] is wanted");
        Key k;
        k.time = number(j[i][0], at(p, 0));
        k.value = {number(j[i][1], at(p, 1)), number(j[i][2], at(p, 2)), number(j[i][3], at(p, 3))};
        // The small margin lets a last key pass that rounding has put just beyond the end: 0.30005
        // is accepted in a clip of 0.3, 0.301 is not.
        if (k.time < 0.0f || k.time > length + 1e-4f)
            throw Bad(p + ": time " + std::to_string(k.time) + " is outside the clip's length " +
                      std::to_string(length));
        // Equal times are allowed, which gives a sudden jump; going back is refused because
        // `sample` takes the first key at or after its time.
        if (!out.empty() && k.time < out.back().time)
            throw Bad(p + ": keys must come in time order");
        out.push_back(k);
    }
    return out;
}

// Searches only the parts read so far. For a parent this means the earlier parts, so a part naming
// itself or a later one is refused, and a parent's index is below its child's.
int partIndex(const ModelRecipe& m, const std::string& name, const std::string& path) {
    for (std::size_t i = 0; i < m.parts.size(); ++i)
        if (m.parts[i].name == name) return static_cast<int>(i);
    throw Bad(path + ": no part \"" + name + "\"");
}

// The role must be among the model's own colours, even when a skin names it, so a look-up has a
// colour to fall back on under any skin.
void requireRole(const ModelRecipe& m, const std::string& role, const std::string& path) {
    if (!m.colors.count(role)) throw Bad(path + ": no colour \"" + role + "\" in colors");
}

// Stops at the first error, and the half-filled model goes away with the exception. Fields left
// out keep the defaults of ModelRecipe.
ModelRecipe read(const json& j) {
    onlyKeys(j, "",
             {"model", "dresses", "fit", "tileLength", "shadow", "held", "texture", "colors",
              "skins", "parts", "clips"});
    ModelRecipe m;
    const json* name = member(j, "model");
    if (!name) throw Bad("model: missing");
    m.name = text(*name, "model");
    if (const json* d = member(j, "dresses")) {
        if (!d->is_array()) throw Bad("dresses: a list of names is wanted");
        for (std::size_t i = 0; i < d->size(); ++i)
            m.dresses.push_back(text((*d)[i], at("dresses", i)));
    }
    if (const json* f = member(j, "fit")) {
        const std::string s = text(*f, "fit");
        if (s == "none")
            m.fit = Fit::None;
        else if (s == "box")
            m.fit = Fit::Box;
        else if (s == "tile")
            m.fit = Fit::Tile;
        else
            throw Bad("fit: \"" + s + "\" is not none, box or tile");
    }
    if (const json* t = member(j, "tileLength")) {
        m.tileLength = number(*t, "tileLength");
        // Checked only when given; the field may be left out, but not set to 0 or less.
        if (m.tileLength <= 0.0f) throw Bad("tileLength: must be above 0");
    }
    if (const json* s = member(j, "shadow")) m.shadowRadius = number(*s, "shadow");
    if (const json* h = member(j, "held")) m.held = vec3(*h, "held");
    if (const json* t = member(j, "texture")) {
        m.texture = text(*t, "texture");
        // A model without a texture leaves the field out; an empty name is refused.
        if (m.texture.empty()) throw Bad("texture: the name of a texture is wanted");
    }
    // Has to come before parts and skins, which check their roles against it through requireRole.
    if (const json* c = member(j, "colors")) m.colors = colors(*c, "colors");

    const json* parts = member(j, "parts");
    if (!parts || !parts->is_array() || parts->empty())
        throw Bad("parts: a list of parts is wanted");
    for (std::size_t i = 0; i < parts->size(); ++i) {
        const std::string p = at("parts", i);
        const json& pj = (*parts)[i];
        onlyKeys(pj, p, {"name", "parent", "pivot", "shapes"});
        PartRecipe part;
        const json* pn = member(pj, "name");
        if (!pn) throw Bad(at(p, "name") + ": missing");
        part.name = text(*pn, at(p, "name"));
        // Names must be unique because partIndex takes the first match: with two alike, the second
        // could not be reached by a parent or a track.
        for (const PartRecipe& other : m.parts)
            if (other.name == part.name)
                throw Bad(at(p, "name") + ": \"" + part.name + "\" is already a part");
        // A parent must come first, so that a model is built root to leaves in one pass.
        if (const json* parent = member(pj, "parent"))
            part.parent = partIndex(m, text(*parent, at(p, "parent")), at(p, "parent"));
        // Measured from the parent's pivot, or from the model's origin for a part without a
        // parent; restPivots and pose add it up along the chain.
        if (const json* pv = member(pj, "pivot")) part.pivot = vec3(*pv, at(p, "pivot"));
        if (const json* shapes = member(pj, "shapes")) {
            if (!shapes->is_array()) throw Bad(at(p, "shapes") + ": a list is wanted");
            for (std::size_t k = 0; k < shapes->size(); ++k) {
                const std::string sp = at(at(p, "shapes"), k);
                const json& sj = (*shapes)[k];
                onlyKeys(sj, sp, {"shape", "size", "at", "turn", "color", "pattern"});
                ShapeRecipe s;
                const json* kind = member(sj, "shape");
                if (!kind) throw Bad(at(sp, "shape") + ": missing");
                s.primitive = primitive(text(*kind, at(sp, "shape")), at(sp, "shape"));
                if (const json* v = member(sj, "size")) s.size = vec3(*v, at(sp, "size"));
                // Runs whether or not a size was given. A zero side would flatten the shape's
                // matrix, which the mesh code has to invert for its normals, and a negative one
                // would turn its triangles inside out.
                for (int a = 0; a < 3; ++a)
                    if (s.size[a] <= 0.0f) throw Bad(at(sp, "size") + ": sizes must be above 0");
                if (const json* v = member(sj, "at")) s.at = vec3(*v, at(sp, "at"));
                // In degrees; the mesh code converts them to radians.
                if (const json* v = member(sj, "turn")) s.turn = vec3(*v, at(sp, "turn"));
                const json* c = member(sj, "color");
                if (!c) throw Bad(at(sp, "color") + ": missing");
                s.color = text(*c, at(sp, "color"));
                // Catches a misspelt role now; without it the shape would be drawn in the magenta
                // that ModelRecipe::color falls back to.
                requireRole(m, s.color, at(sp, "color"));
                if (const json* pat = member(sj, "pattern")) {
                    if (!pat->is_boolean()) throw Bad(at(sp, "pattern") + ": true or false");
                    s.patterned = pat->get<bool>();
                }
                part.shapes.push_back(s);
            }
        }
        // Added only once it is complete, so partIndex could not find it while its own parent was
        // looked up.
        m.parts.push_back(std::move(part));
    }
    // Counted after all parts are read, so an error inside one of them is told first. Exactly
    // kMaxModelParts is still accepted.
    if (m.parts.size() > kMaxModelParts)
        throw Bad("parts: at most " + std::to_string(kMaxModelParts) + " parts are drawn");

    if (const json* skins = member(j, "skins")) {
        if (!skins->is_object()) throw Bad("skins: an object of skins is wanted");
        for (const auto& [skinName, sj] : skins->items()) {
            const std::string p = at("skins", skinName);
            onlyKeys(sj, p, {"colors", "pattern", "patternColor"});
            Skin skin;
            // A skin lists only the roles it changes; ModelRecipe::color takes the others from the
            // model.
            if (const json* c = member(sj, "colors")) skin.colors = colors(*c, at(p, "colors"));
            for (const auto& [role, v] : skin.colors)
                requireRole(m, role, at(at(p, "colors"), role));
            if (const json* pat = member(sj, "pattern")) {
                const std::string s = text(*pat, at(p, "pattern"));
                if (s == "none")
                    skin.pattern = Pattern::None;
                else if (s == "stripes")
                    skin.pattern = Pattern::Stripes;
                else if (s == "patches")
                    skin.pattern = Pattern::Patches;
                else
                    throw Bad(at(p, "pattern") + ": \"" + s + "\" is not none, stripes or patches");
            }
            // patternColor is required and checked only where there is a pattern. With none the
            // key may stand in the skin, but its value is not read.
            if (skin.pattern != Pattern::None) {
                const json* pc = member(sj, "patternColor");
                if (!pc) throw Bad(at(p, "patternColor") + ": a pattern needs its colour role");
                skin.patternColor = text(*pc, at(p, "patternColor"));
                requireRole(m, skin.patternColor, at(p, "patternColor"));
            }
            m.skins[skinName] = std::move(skin);
        }
    }

    if (const json* clips = member(j, "clips")) {
        if (!clips->is_object()) throw Bad("clips: an object of clips is wanted");
        for (const auto& [clipName, cj] : clips->items()) {
            const std::string p = at("clips", clipName);
            onlyKeys(cj, p, {"length", "loop", "tracks"});
            ClipRecipe clip;
            clip.name = clipName;
            const json* len = member(cj, "length");
            if (!len) throw Bad(at(p, "length") + ": missing");
            // Read before the tracks, because `keys` checks every time against it. It must be
            // above 0, as pose takes the remainder by it for a looping clip.
            clip.length = number(*len, at(p, "length"));
            if (clip.length <= 0.0f) throw Bad(at(p, "length") + ": must be above 0");
            if (const json* lp = member(cj, "loop")) {
                if (!lp->is_boolean()) throw Bad(at(p, "loop") + ": true or false");
                clip.loop = lp->get<bool>();
            }
            if (const json* tracks = member(cj, "tracks")) {
                if (!tracks->is_array()) throw Bad(at(p, "tracks") + ": a list is wanted");
                // Tracks come after all parts, so they may name any part, in any order. A track
                // may leave out any of turn, move and scale, and pose leaves that channel as it
                // was.
                for (std::size_t i = 0; i < tracks->size(); ++i) {
                    const std::string tp = at(at(p, "tracks"), i);
                    const json& tj = (*tracks)[i];
                    onlyKeys(tj, tp, {"part", "turn", "move", "scale"});
                    Track t;
                    const json* part = member(tj, "part");
                    if (!part) throw Bad(at(tp, "part") + ": missing");
                    t.part = partIndex(m, text(*part, at(tp, "part")), at(tp, "part"));
                    if (const json* k = member(tj, "turn"))
                        t.turn = keys(*k, at(tp, "turn"), clip.length);
                    if (const json* k = member(tj, "move"))
                        t.move = keys(*k, at(tp, "move"), clip.length);
                    if (const json* k = member(tj, "scale"))
                        t.scale = keys(*k, at(tp, "scale"), clip.length);
                    clip.tracks.push_back(std::move(t));
                }
            }
            // Clip names are unique, since the JSON object holds each key once. They come in the
            // order of their names and not of the file, so find a clip by name and not by
            // position.
            m.clips.push_back(std::move(clip));
        }
    }
    return m;
}

}  // namespace

// Null when there is no such clip, which pose takes as the rest pose. The pointer looks into
// `clips` and does not outlive a change to that list.
const ClipRecipe* ModelRecipe::clip(const std::string& wanted) const {
    for (const ClipRecipe& c : clips)
        if (c.name == wanted) return &c;
    return nullptr;
}

// The skin's colour comes first, then the model's own. Magenta stands for a role that neither has;
// requireRole keeps recipes read from JSON from reaching it for their shapes and patterns.
glm::vec3 ModelRecipe::color(const std::string& role, const Skin* skin) const {
    if (skin)
        if (auto it = skin->colors.find(role); it != skin->colors.end()) return it->second;
    const auto it = colors.find(role);
    return it == colors.end() ? glm::vec3(1.0f, 0.0f, 1.0f) : it->second;
}

// Shared by model and map recipes. Checks only that the text is JSON; what it must hold is up to
// the caller. `error` is left alone on success.
std::optional<json> parseRecipeJson(const std::string& text, const std::string& file,
                                    std::string& error) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // parse_error derives from json::exception, so it must be caught first for the byte
        // position to be told.
        error = file + ": not JSON (byte " + std::to_string(e.byte) + ")";
    } catch (const json::exception& e) {
        error = file + ": not JSON we can read (" + e.what() + ")";
    }
    return std::nullopt;
}

// Yields either a whole model or nothing with `error` set, not a partly read one.
std::optional<ModelRecipe> parseModelRecipe(const std::string& text, const std::string& file,
                                            std::string& error) {
    auto parsed = parseRecipeJson(text, file, error);
    if (!parsed) return std::nullopt;
    const json& j = *parsed;
    try {
        ModelRecipe m = read(j);
        // Kept so that Library::add can name both files when two recipes make the same model.
        m.file = file;
        return m;
    } catch (const Bad& e) {
        error = file + ": " + e.what();
        return std::nullopt;
    }
}

}  // namespace pounce::view::models
