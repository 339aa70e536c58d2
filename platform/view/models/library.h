#pragma once
// Every model and map recipe of a content folder (recipes/models/*.json, recipes/maps/*.json),
// read once, with the errors of those that could not be read kept to be told. Finds the model
// for a renderer's mesh name or for an object's name, and the look of a map by scene name.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "view/models/model_mesh.h"
#include "view/models/recipe.h"

namespace pounce::view::models {

enum class GroundPattern { Plain, Ripples, Snow, Tiles };

struct MapLook {
    std::string scene;
    glm::vec3 ground{0.8f, 0.76f, 0.64f};
    glm::vec3 groundDetail{0.7f, 0.66f, 0.55f};
    GroundPattern pattern = GroundPattern::Plain;
    glm::vec3 skyTop{0.45f, 0.65f, 0.9f};
    glm::vec3 skyHorizon{0.8f, 0.88f, 0.95f};
    bool snowfall = false;
    // The generator's picture of the ground (textures/NAME.png), repeated every `tile` metres;
    // the colours and pattern above paint one where it is missing.
    std::string texture;
    float tile = 8.0f;
};

class Library {
  public:
    // Reads what is there; a missing folder is an empty library, a bad file an error.
    static Library load(const std::string& contentDir);
    void add(ModelRecipe model);
    void add(MapLook map) { maps_[map.scene] = std::move(map); }

    const ModelRecipe* forMesh(const std::string& meshName) const;
    // The model whose `dresses` names the longest beginning of `objectName` that ends where a
    // word or a number begins ("Fence" for "FenceNorth" and "Fence (2)", not for "Fences").
    const ModelRecipe* forObject(const std::string& objectName) const;
    const MapLook* map(const std::string& scene) const;
    // The model's rest-pose extent, worked out once.
    const Bounds& bounds(const ModelRecipe& model) const;
    const std::vector<std::string>& errors() const { return errors_; }
    std::size_t size() const { return models_.size(); }

  private:
    std::vector<std::unique_ptr<ModelRecipe>> models_;
    std::map<std::string, MapLook> maps_;
    std::map<const ModelRecipe*, Bounds> bounds_;
    std::vector<std::string> errors_;
};

std::optional<MapLook> parseMapLook(const std::string& text, const std::string& file,
                                    std::string& error);

}  // namespace pounce::view::models
