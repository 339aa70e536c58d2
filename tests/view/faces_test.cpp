// Every triangle the view draws, and the asset generator writes, runs its corners
// counter-clockwise about its outward normal: the window culls back faces, so a triangle wound
// the other way is a hole in a model (or a model that is only its inside).
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include "view/meshes.h"
#include "view/models/model_mesh.h"
#include "view/models/recipe.h"

namespace pounce::view {
namespace {

// What is wrong with the triangles of a list, or "" when each faces the way its corners' normals
// say and, given `middle`, away from it. Triangles of no area count as wrong: they cost vertex
// work and face nowhere.
template <class V>
std::string facingFaults(const std::vector<V>& v,
                         const std::function<glm::vec3(const V&)>& middle) {
    if (v.size() % 3 != 0) return "not a list of triangles";
    std::ostringstream out;
    int shown = 0;
    for (std::size_t i = 0; i < v.size() && shown < 3; i += 3) {
        const glm::vec3 face =
            glm::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position);
        const glm::vec3 normals = v[i].normal + v[i + 1].normal + v[i + 2].normal;
        const glm::vec3 centre = (v[i].position + v[i + 1].position + v[i + 2].position) / 3.0f;
        std::string fault;
        if (glm::length(face) <= 0.0f)
            fault = "has no area";
        else if (glm::dot(face, normals) <= 0.0f)
            fault = "is wound against its normals";
        else if (middle && glm::dot(face, centre - middle(v[i])) <= 0.0f)
            fault = "faces inward";
        if (!fault.empty()) {
            out << "triangle " << i / 3 << " " << fault << "; ";
            ++shown;
        }
    }
    return out.str();
}

TEST(Faces, TheViewsUnitMeshesFaceOutwardAndTheFlatOnesUp) {
    const auto fromOrigin = [](const Vertex&) { return glm::vec3(0.0f); };
    const auto below = [](const Vertex& v) { return v.position - glm::vec3(0, 1, 0); };
    struct Case {
        const char* name;
        std::vector<Vertex> mesh;
        std::function<glm::vec3(const Vertex&)> middle;
    };
    const Case cases[] = {
        {"cube", cubeMesh(), fromOrigin},
        {"sphere", sphereMesh(16, 10), fromOrigin},
        {"hemisphere", hemisphereMesh(16, 5), fromOrigin},
        {"cylinder", cylinderMesh(16), fromOrigin},
        {"square", squareMesh(), below},
        {"disc", discMesh(16), below},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.mesh.empty()) << c.name;
        EXPECT_EQ(facingFaults(c.mesh, c.middle), "") << c.name;
    }
}

models::ModelRecipe oneShape(const std::string& primitive, const std::string& placement) {
    const std::string text = R"({"model": "one", "colors": {"c": [1, 1, 1]}, "parts": [
        {"name": "p", "pivot": [0.3, 0.2, -0.1], "shapes": [{"shape": ")" +
                             primitive + R"(", "color": "c", )" + placement + "}]}]}";
    std::string error;
    auto m = models::parseModelRecipe(text, "one.json", error);
    EXPECT_TRUE(m) << error;
    return m ? *m : models::ModelRecipe{};
}

// Each primitive, plain and stretched, moved and turned, faces away from its own middle.
TEST(Faces, EveryPrimitiveOfAModelFacesAwayFromItsMiddle) {
    const char* const placements[] = {
        R"("size": [1, 1, 1])",
        R"("size": [0.3, 2.5, 0.6], "at": [1, -2, 0.5], "turn": [30, 75, -110])",
        R"("size": [2, 0.02, 2], "at": [0, 0.01, 0])",
    };
    for (const char* primitive : {"ellipsoid", "box", "cylinder", "cone", "capsule"})
        for (const char* placement : placements) {
            const models::ModelRecipe m = oneShape(primitive, placement);
            ASSERT_EQ(m.parts.size(), 1u);
            const glm::vec3 at = m.parts[0].shapes[0].at;
            const auto mesh = models::buildMesh(m, nullptr);
            EXPECT_FALSE(mesh.empty()) << primitive;
            EXPECT_EQ(facingFaults<models::ModelVertex>(
                          mesh, [at](const models::ModelVertex&) { return at; }),
                      "")
                << primitive << " " << placement;
        }
}

// The project's own models, as the window draws them and the generator writes them.
TEST(Faces, EveryTriangleOfTheProjectsModelsFacesAsItsNormalsSay) {
    const std::filesystem::path folder =
        std::filesystem::path(POUNCE_CONTENT_DIR) / "recipes/models";
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        const auto m =
            models::parseModelRecipe(text.str(), entry.path().filename().string(), error);
        ASSERT_TRUE(m) << error;
        ++read;
        EXPECT_EQ(facingFaults<models::ModelVertex>(models::buildMesh(*m, nullptr), nullptr), "")
            << m->name;
        // Drawn from shared corners, the same triangles in the same order and winding.
        const auto shown = models::buildMesh(*m, nullptr);
        const models::IndexedMesh indexed = models::indexMesh(shown);
        ASSERT_EQ(indexed.indices.size(), shown.size()) << m->name;
        EXPECT_LT(indexed.vertices.size(), shown.size()) << m->name << ": no corner is shared";
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const models::ModelVertex& v = indexed.vertices.at(indexed.indices[i]);
            ASSERT_EQ(std::memcmp(&v, &shown[i], sizeof(v)), 0) << m->name << " corner " << i;
        }
        // Its shadow's build too, and the same triangles again as indices into shared corners.
        const auto shadow = models::buildShadowMesh(*m);
        EXPECT_EQ(facingFaults<models::ModelVertex>(shadow, nullptr), "") << m->name;
        const models::CornerMesh corners = models::cornerMesh(shadow, m->parts.size());
        ASSERT_EQ(corners.indices.size(), shadow.size()) << m->name;
        EXPECT_LT(corners.corners.size(), shadow.size()) << m->name << ": no corner is shared";
        for (std::size_t i = 0; i < shadow.size(); ++i) {
            const glm::vec4 c = corners.corners.at(corners.indices[i]);
            ASSERT_EQ(glm::vec3(c), shadow[i].position) << m->name << " corner " << i;
            ASSERT_EQ(c.w, shadow[i].part) << m->name << " corner " << i;
            const models::Bounds& part = corners.parts.at(static_cast<std::size_t>(c.w));
            ASSERT_TRUE(glm::all(glm::lessThanEqual(part.min, glm::vec3(c))) &&
                        glm::all(glm::lessThanEqual(glm::vec3(c), part.max)))
                << m->name << " corner " << i << " lies outside its part's extent";
        }
    }
    EXPECT_GT(read, 0) << "no model recipes in " << folder;
}

}  // namespace
}  // namespace pounce::view
