#pragma once
// A model recipe: the declarative description our models are built from (content/recipes/models,
// the format is in content/recipes/README.md). Parts hang from their parents at a pivot and carry
// primitive shapes; clips turn, move and scale parts over time; skins recolour the parts' colour
// roles. Reading one checks everything a builder or a player would trip over later and fails
// with the file and the field.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

namespace pounce::view::models {

// The most parts a model may have: the view poses them all in one draw.
constexpr std::size_t kMaxModelParts = 40;

enum class Primitive { Ellipsoid, Box, Cylinder, Cone, Capsule };
enum class Pattern { None, Stripes, Patches };
// How a model meets the object it dresses: as built, scaled to the object's box collider, or
// repeated along the box's long side (walls, fences).
enum class Fit { None, Box, Tile };

struct ShapeRecipe {
    Primitive primitive = Primitive::Box;
    glm::vec3 size{1.0f};  // full extents
    glm::vec3 at{0.0f};    // centre, from the part's pivot
    glm::vec3 turn{0.0f};  // degrees about x, y, z
    std::string color;     // a colour role of the model
    bool patterned = false;
};

struct PartRecipe {
    std::string name;
    int parent = -1;  // an earlier part; -1: the model's root
    glm::vec3 pivot{0.0f};
    std::vector<ShapeRecipe> shapes;
};

struct Key {
    float time = 0.0f;
    glm::vec3 value{0.0f};
};

struct Track {
    int part = 0;
    std::vector<Key> turn, move, scale;  // each sorted by time, within the clip
};

struct ClipRecipe {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<Track> tracks;
};

struct Skin {
    std::map<std::string, glm::vec3> colors;  // roles this skin recolours
    Pattern pattern = Pattern::None;
    std::string patternColor;  // the role the pattern paints with
};

struct ModelRecipe {
    std::string name;
    std::string file;
    std::vector<std::string> dresses;  // object names (or their beginnings) it stands for
    Fit fit = Fit::None;
    float tileLength = 2.0f;
    float shadowRadius = 0.0f;  // 0: none
    // Where it sits when something dressed carries it (a weapon in a kitten's paw), from its
    // object; on its own (a weapon on its display) it stands at its object.
    glm::vec3 held{0.0f};
    // The texture its shapes marked for the pattern wear where no skin names one (a crate's
    // planks); empty: none.
    std::string texture;
    std::map<std::string, glm::vec3> colors;
    std::map<std::string, Skin> skins;
    std::vector<PartRecipe> parts;
    std::vector<ClipRecipe> clips;

    const ClipRecipe* clip(const std::string& name) const;
    // The skin's colour for a role, the model's own where the skin has none.
    glm::vec3 color(const std::string& role, const Skin* skin) const;
};

// Reads a recipe from JSON text; nullopt with `error` ("FILE: FIELD: what is wrong") when bad.
// The JSON of a recipe file, or nothing with `error` set to the file and what is wrong with its
// text (every recipe reader of the window starts here).
std::optional<nlohmann::json> parseRecipeJson(const std::string& text, const std::string& file,
                                              std::string& error);

std::optional<ModelRecipe> parseModelRecipe(const std::string& text, const std::string& file,
                                            std::string& error);

}  // namespace pounce::view::models
