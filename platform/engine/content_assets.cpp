// The asset descriptions of the content folder (assets.json and assets/*.json): each section
// of a file lists assets of one kind and has a reader of its own.
#include <string_view>

#include <fmt/format.h>

#include "engine/animator_content.h"
#include "engine/content.h"
#include "engine/content_json.h"
#include "engine/number_range.h"
#include "engine/short_text.h"

namespace pounce {

using nlohmann::json;

// Reads the sections of one asset file into the table; the file's name starts every error.
class AssetFileReader {
  public:
    // Keeps references to all four arguments, the file name included, so each must outlive the
    // reader.
    AssetFileReader(const std::string& file, AssetTable& assets,
                    std::vector<Content::MaterialTexture>& materialTextures,
                    std::vector<std::pair<AnimatorController*, std::string>>& animatorClips)
        : af_(file),
          assets_(assets),
          materialTextures_(materialTextures),
          animatorClips_(animatorClips) {}

    // Reads the sections in turn and stops at the first error. Assets added before the error stay
    // in the table, so a caller must treat the whole load as failed. An empty object is valid and
    // adds nothing.
    std::optional<ContentError> read(const json& doc) {
        if (!doc.is_object()) return ContentError{af_ + ": expected an object"};
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const Section* section = find(it.key());
            if (!section)
                return ContentError{
                    fmt::format("{}: unknown section {}", af_, quoteName(it.key()))};
            // The key goes along with the value because "textures" and "sprites" share one reader,
            // which tells them apart by it.
            if (auto e = (this->*section->read)(it.key(), it.value())) return e;
        }
        return std::nullopt;
    }

  private:
    using Reader = std::optional<ContentError> (AssetFileReader::*)(const std::string&,
                                                                    const json&);
    struct Section {
        std::string_view name;
        Reader read;
    };
    // Matches the whole name exactly and gives null for an unknown section, which read() turns
    // into an error. A new kind of asset needs a row in this table and a reader of the same
    // signature.
    static const Section* find(std::string_view name) {
        static constexpr Section kSections[] = {
            {"audio", &AssetFileReader::audio},
            {"animations", &AssetFileReader::animations},
            {"textures", &AssetFileReader::pictures},
            {"sprites", &AssetFileReader::pictures},
            {"meshes", &AssetFileReader::meshes},
            {"materials", &AssetFileReader::materials},
            {"animators", &AssetFileReader::animators},
        };
        for (const Section& s : kSections)
            if (s.name == name) return &s;
        return nullptr;
    }

    // A clip length in seconds: a number that fits a float.
    static bool seconds(const json& j, float& out) {
        // The kind is tested first because get<double>() throws on a value that is not a number or
        // boolean. A number too large for a float is refused as well.
        return j.is_number() && floatFrom(j.get<double>(), out) == NumberFit::Fits;
    }

    std::optional<ContentError> audio(const std::string&, const json& section) {
        if (!section.is_object())
            return ContentError{af_ + ": \"audio\" maps clip names to lengths"};
        // For {"jump": 0.4} the key "jump" becomes the clip's name and 0.4 its length; {"jump":
        // "0.4"} is an error, since a string is not converted.
        for (auto c = section.begin(); c != section.end(); ++c) {
            float length = 0.0f;
            if (!seconds(*c, length))
                return ContentError{
                    fmt::format("{}: audio.{}: the length must be a number of "
                                "seconds",
                                af_, shortText(c.key()))};
            assets_.add(std::make_unique<AudioClip>(c.key(), length));
        }
        return std::nullopt;
    }

    std::optional<ContentError> animations(const std::string&, const json& section) {
        if (!section.is_object())
            return ContentError{af_ + ": \"animations\" maps clip names to {length, loop}"};
        for (auto c = section.begin(); c != section.end(); ++c) {
            // An entry that is not an object gets end() for both lookups, so it fails below with
            // the same message as one without a length.
            const auto length = c->is_object() ? c->find("length") : c->end();
            const auto loop = c->is_object() ? c->find("loop") : c->end();
            float clipSeconds = 0.0f;
            // The comparison with end() has to come first, as the iterator may be dereferenced
            // only when the key was found.
            if (length == c->end() || !seconds(*length, clipSeconds))
                return ContentError{fmt::format("{}: animations.{}: needs a \"length\" in seconds",
                                                af_, shortText(c.key()))};
            if (loop != c->end() && !loop->is_boolean())
                return ContentError{fmt::format("{}: animations.{}: \"loop\" must be true or false",
                                                af_, shortText(c.key()))};
            // A missing "loop" means the clip does not loop.
            assets_.add(std::make_unique<AnimationClip>(c.key(), clipSeconds,
                                                        loop != c->end() && loop->get<bool>()));
        }
        return std::nullopt;
    }

    // Textures and sprites: a name, or a name with the colour the picture mostly shows.
    std::optional<ContentError> pictures(const std::string& kind, const json& section) {
        // One message serves three cases: the section is no list, an entry has the wrong shape, or
        // an entry has a key other than the two allowed.
        const auto listError = [&] {
            return ContentError{fmt::format(
                "{}: \"{}\" is a list of names, or of {{\"name\", \"color\": [r, g, b(, a)]}}", af_,
                kind)};
        };
        if (!section.is_array()) return listError();
        for (const auto& n : section) {
            std::string name;
            // Stays empty when the file gives no colour, which keeps "not given" distinct from
            // white.
            std::optional<glm::vec4> color;
            if (n.is_string()) {
                name = n.get<std::string>();
            } else if (n.is_object() && n.contains("name") && n["name"].is_string()) {
                name = n["name"].get<std::string>();
                // Refuses stray keys, so a misspelt "colour" is reported instead of being silently
                // dropped.
                for (auto k = n.begin(); k != n.end(); ++k)
                    if (k.key() != "name" && k.key() != "color") return listError();
                if (n.contains("color")) {
                    color = pictureColor(n["color"]);
                    if (!color)
                        return ContentError{fmt::format(
                            "{}: {}.{}: \"color\" is [r, g, b] or [r, g, b, a], each 0 to 1", af_,
                            kind, shortText(name))};
                }
            } else {
                return listError();
            }
            // Only two sections lead to this reader, so whatever is not "textures" is "sprites".
            if (kind == "textures")
                assets_.add(std::make_unique<Texture>(name, color));
            else
                assets_.add(std::make_unique<Sprite>(name, color));
        }
        return std::nullopt;
    }
    static std::optional<glm::vec4> pictureColor(const json& c) {
        // Starting from ones gives a three-number colour full alpha: [0.2, 0.4, 0.6] becomes (0.2,
        // 0.4, 0.6, 1).
        glm::vec4 v(1.0f);
        if (!c.is_array() || (c.size() != 3 && c.size() != 4)) return std::nullopt;
        for (std::size_t i = 0; i < c.size(); ++i) {
            // Both bounds are allowed, so 0 and 1 pass while 1.2 makes the whole colour invalid.
            // The range is tested on the double, before the value is narrowed to a float.
            if (!c[i].is_number() || c[i].get<double>() < 0.0 || c[i].get<double>() > 1.0)
                return std::nullopt;
            v[static_cast<int>(i)] = c[i].get<float>();
        }
        return v;
    }

    std::optional<ContentError> meshes(const std::string&, const json& section) {
        if (!section.is_array()) return ContentError{af_ + ": \"meshes\" is a list of names"};
        for (const auto& n : section) {
            if (!n.is_string()) return ContentError{af_ + ": \"meshes\" is a list of names"};
            assets_.add(std::make_unique<Mesh>(n.get<std::string>()));
        }
        return std::nullopt;
    }

    // Materials name their textures, which any asset file may list: those are looked up once
    // every file is read.
    std::optional<ContentError> materials(const std::string&, const json& section) {
        // Builds each material completely before adding it to the table, so one with a bad field
        // is never added. An empty object is accepted and leaves the material with its defaults.
        if (!section.is_object())
            return ContentError{af_ + ": \"materials\" maps names to {texture, color}"};
        for (auto c = section.begin(); c != section.end(); ++c) {
            const std::string where = fmt::format("{}: materials.{}", af_, shortText(c.key()));
            if (!c->is_object()) return ContentError{where + ": expected {texture, color}"};
            auto m = std::make_unique<Material>(c.key());
            for (auto f = c->begin(); f != c->end(); ++f)
                if (!materialField(*m, f.key(), *f))
                    return ContentError{
                        fmt::format("{}: {} is not a texture name or a colour [r, "
                                    "g, b, a]",
                                    where, quoteName(f.key()))};
            // Moving the unique_ptr leaves the Material at the same address, so the pointer that
            // materialField noted for its texture still leads to it.
            assets_.add(std::move(m));
        }
        return std::nullopt;
    }
    // Returns false both for an unknown key and for a known key with a value of the wrong kind;
    // the caller reports the two with one message.
    bool materialField(Material& m, const std::string& key, const json& f) {
        if (key == "texture" && f.is_string()) {
            // Notes the texture by name only; Content::loadIndex fills in the pointer later. If a
            // later field of this material fails, the material is destroyed while this entry
            // remains, so after an error the list must be emptied without being followed.
            materialTextures_.push_back({&m, f.get<std::string>(), af_});
            return true;
        }
        if (key != "color" || !f.is_array() || (f.size() != 3 && f.size() != 4)) return false;
        // Writes straight into the material, so a failure partway leaves some channels changed;
        // the caller then discards the material. Three numbers leave the alpha as the material had
        // it. Unlike a picture's colour, the values need only fit a float, so 2 is accepted.
        for (std::size_t i = 0; i < f.size(); ++i)
            if (!f[i].is_number() ||
                floatFrom(f[i].get<double>(), m.color[static_cast<int>(i)]) != NumberFit::Fits)
                return false;
        return true;
    }

    std::optional<ContentError> animators(const std::string&, const json& section) {
        if (!section.is_object())
            return ContentError{af_ + ": \"animators\" maps names to {entry, states, transitions}"};
        for (auto a = section.begin(); a != section.end(); ++a) {
            auto animator = std::make_unique<AnimatorController>(a.key());
            if (auto e = readAnimator(af_, *a, *animator)) return e;
            // Recorded after the read has succeeded, so a refused animator leaves no entry here,
            // and before the move below, after which get() would return null.
            animatorClips_.emplace_back(animator.get(), af_);
            assets_.add(std::move(animator));
        }
        return std::nullopt;
    }

    // A reference, not a copy: loadAssetFile keeps the string in a local declared before the
    // reader.
    const std::string& af_;
    AssetTable& assets_;
    std::vector<Content::MaterialTexture>& materialTextures_;
    std::vector<std::pair<AnimatorController*, std::string>>& animatorClips_;
};

// The reader lasts for one file, but the two lists it fills belong to Content and gather entries
// across all files until loadIndex resolves them. Calling this alone therefore leaves materials
// without their textures.
std::optional<ContentError> Content::loadAssetFile(const std::filesystem::path& assetFile) {
    const std::string af = assetFile.string();
    std::string text;
    if (auto e = readFile(assetFile, text, "the asset list")) return e;
    auto parsed = parseJson(text, af);
    if (parsed.error) return parsed.error;
    AssetFileReader reader(af, assets_, materialTextures_, animatorClips_);
    return guarded(af, [&] { return reader.read(parsed.doc); });
}

}  // namespace pounce
