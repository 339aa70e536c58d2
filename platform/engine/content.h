#pragma once
// The content folder: the build list, asset descriptions, scene and template files. Files are
// read, checked against the registry and compiled once; a bad file is reported with the file,
// the object path and the field, and nothing of it is built.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets.h"
#include "engine/result.h"
#include "engine/scene_blueprint.h"

namespace pounce {

class JsonNode;
class TapeNode;

struct ContentError {
    std::string message;  // "file: object path: Type.field: what is wrong"
};

// What was read and checked, or the error that names the file, the object path and the field.
template <class T>
using Loaded = Result<std::shared_ptr<const T>, ContentError>;

class Content {
  public:
    // The most objects one scene or template file may build, parts included.
    static constexpr std::size_t kMaxSceneObjects = 100000;

    Content(std::filesystem::path dir, AssetTable& assets);
    ~Content();
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    // Reads build.json and assets.json; an error names the file.
    std::optional<ContentError> loadIndex();

    const std::vector<std::string>& buildList() const { return build_; }
    int buildIndexOf(const std::string& scene) const;
    const std::filesystem::path& dir() const { return dir_; }

    // Parses and checks a scene of the build by name (cached).
    Loaded<SceneBlueprint> scene(const std::string& name);
    // Parses and checks a scene file's text (for tests and tools); `file` names it in errors.
    Loaded<SceneBlueprint> compileScene(const std::string& text, const std::string& file,
                                        const std::string& name);
    // Parses and checks a template file's text without registering it (for tests and tools).
    Loaded<ObjectBlueprint> compileTemplate(const std::string& text, const std::string& file);
    // A template by name, registered in the asset table on first use.
    Loaded<ObjectBlueprint> templ(const std::string& name);
    // A part (parts/NAME.json): an object entry that scenes include in place (cached, unparsed
    // beyond JSON, since each scene compiles it against its own paths).
    Loaded<nlohmann::json> part(const std::string& name);

    // Changes made to a scene file's document after it is read from the folder and before it is
    // checked, so tools can tune content without copying it (a sweep's `--set`). An error fails
    // the scene's load as bad content does.
    // Scene and template files compile from simdjson's tape when they can, and from nlohmann's
    // document otherwise (and whenever a file is in error, so that errors read the same).
    // Off, every file takes the second way: for tests that compare the two.
    void setQuickParse(bool on) { quickParse_ = on; }

    using SceneEdit =
        std::function<std::optional<ContentError>(const std::string& scene, nlohmann::json& doc)>;
    void setSceneEdit(SceneEdit edit) { sceneEdit_ = std::move(edit); }

  private:
    friend class AssetFileReader;
    Loaded<SceneBlueprint> compileDocument(const nlohmann::json& doc, const std::string& file,
                                           const std::string& name);
    std::optional<ContentError> loadAssetFile(const std::filesystem::path& file);
    // FOLDER/NAME.json of the content folder, read into `text`: an error when the name leads
    // outside the folder or the file cannot be read. `kind` ("part") names it in the error.
    std::optional<ContentError> readNamed(std::string_view folder, std::string_view kind,
                                          const std::string& name, std::filesystem::path& file,
                                          std::string& text);
    std::function<std::optional<JsonNode>(const std::string&, std::optional<ContentError>&)>
    partNodes();

    // The quick way (content_tape.cpp): the blueprint when the text compiles from simdjson's
    // tape; null leaves it to the full way, which reports any error.
    std::shared_ptr<const SceneBlueprint> compileSceneQuickly(const std::string& text,
                                                              const std::string& file,
                                                              const std::string& name);
    std::shared_ptr<const ObjectBlueprint> compileTemplateQuickly(const std::string& text,
                                                                  const std::string& file);
    std::function<std::optional<TapeNode>(const std::string&, std::optional<ContentError>&)>
    partTapes();

    std::filesystem::path dir_;
    AssetTable& assets_;
    std::vector<std::string> build_;
    std::map<std::string, std::shared_ptr<const SceneBlueprint>> scenes_;
    std::vector<std::string> loadingTemplates_;  // cycle guard
    std::map<std::string, std::shared_ptr<const nlohmann::json>> parts_;
    struct MaterialTexture {
        Material* material;
        std::string texture;
        std::string file;
    };
    std::vector<MaterialTexture> materialTextures_;  // resolved once every asset file is read
    // Animators and the files that describe them: their states' clips are found the same way.
    std::vector<std::pair<AnimatorController*, std::string>> animatorClips_;
    SceneEdit sceneEdit_;
    bool quickParse_ = true;

  public:
    struct Tapes;        // the quick way's parser, parts and compilers' working lists
    struct FullScratch;  // the full way's compilers' working lists (content_scratch.h)

  private:
    std::unique_ptr<Tapes> tapes_;
    std::unique_ptr<FullScratch> fullScratch_;
};

// Line and column of a byte offset in a text ("line 3, column 7").
std::string lineColumn(const std::string& text, std::size_t offset);

}  // namespace pounce
