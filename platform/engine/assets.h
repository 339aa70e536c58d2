#pragma once
// Content assets the scenes refer to by name: audio clips, animation clips, textures, sprites
// and object templates. Headless, they carry only what the game logic can observe.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace pounce {

struct ObjectBlueprint;

enum class AssetKind {
    AudioClip,
    AnimationClip,
    Texture,
    Sprite,
    Template,
    Mesh,
    Material,
    AnimatorController
};
const char* assetKindName(AssetKind k);

// Every kind of asset names its AssetKind once, as kKind.
struct Asset {
    AssetKind kind;
    std::string name;
    Asset(AssetKind k, std::string n) : kind(k), name(std::move(n)) {}
    virtual ~Asset() = default;
};

struct AudioClip : Asset {
    static constexpr AssetKind kKind = AssetKind::AudioClip;
    float length = 0.0f;
    AudioClip(std::string n, float len) : Asset(kKind, std::move(n)), length(len) {}
};

struct AnimationClip : Asset {
    static constexpr AssetKind kKind = AssetKind::AnimationClip;
    float length = 0.0f;
    bool loop = false;
    AnimationClip(std::string n, float len, bool lp)
        : Asset(kKind, std::move(n)), length(len), loop(lp) {}
};

// Textures and sprites may name the colour they mostly show, for front ends that draw flat
// colours instead of images.
struct Texture : Asset {
    static constexpr AssetKind kKind = AssetKind::Texture;
    std::optional<glm::vec4> color;
    explicit Texture(std::string n, std::optional<glm::vec4> c = std::nullopt)
        : Asset(kKind, std::move(n)), color(c) {}
};

struct Sprite : Asset {
    static constexpr AssetKind kKind = AssetKind::Sprite;
    std::optional<glm::vec4> color;
    explicit Sprite(std::string n, std::optional<glm::vec4> c = std::nullopt)
        : Asset(kKind, std::move(n)), color(c) {}
};

// A shape a renderer draws (a kitten's body); headless, only its name.
struct Mesh : Asset {
    static constexpr AssetKind kKind = AssetKind::Mesh;
    explicit Mesh(std::string n) : Asset(kKind, std::move(n)) {}
};

// What a renderer draws a mesh with: a main texture and a tint.
struct Material : Asset {
    static constexpr AssetKind kKind = AssetKind::Material;
    const Texture* mainTexture = nullptr;
    glm::vec4 color{1.0f};
    explicit Material(std::string n) : Asset(kKind, std::move(n)) {}
};

// A template (enemy, rocket): an object tree that can be copied into the running scene.
struct Template : Asset {
    static constexpr AssetKind kKind = AssetKind::Template;
    std::shared_ptr<const ObjectBlueprint> blueprint;
    std::string file;
    Template(std::string n, std::shared_ptr<const ObjectBlueprint> s, std::string f)
        : Asset(kKind, std::move(n)), blueprint(std::move(s)), file(std::move(f)) {}
};

// A character's animation state machine: states that each play one clip, and transitions
// between them on the animator's float parameters, its triggers and the end of a state's clip.
struct AnimatorController : Asset {
    static constexpr AssetKind kKind = AssetKind::AnimatorController;
    struct State {
        std::string name;
        std::string clipName;
        const AnimationClip* clip = nullptr;  // found once every asset file is read
    };
    struct FloatTest {
        std::string parameter;
        bool above = true;  // Speed above 0.1, or Speed below 0.1
        float threshold = 0.0f;
    };
    struct Transition {
        std::vector<int> from;  // state indices
        int to = 0;
        std::string trigger;  // empty: none needed
        std::vector<FloatTest> floats;
        bool atEnd = false;  // once the state's clip has played through
    };
    std::vector<State> states;
    std::vector<Transition> transitions;  // the first that holds is taken
    int entry = 0;
    explicit AnimatorController(std::string n) : Asset(kKind, std::move(n)) {}
    int stateIndex(const std::string& state) const {
        for (std::size_t i = 0; i < states.size(); ++i)
            if (states[i].name == state) return static_cast<int>(i);
        return -1;
    }
};

class AssetTable {
  public:
    const Asset* find(AssetKind kind, const std::string& name) const;
    const AudioClip* audio(const std::string& name) const;
    const AnimationClip* animation(const std::string& name) const;
    const Texture* texture(const std::string& name) const;
    const Sprite* sprite(const std::string& name) const;
    const Template* templ(const std::string& name) const;
    const Mesh* mesh(const std::string& name) const;
    const Material* material(const std::string& name) const;
    const AnimatorController* animator(const std::string& name) const;

    void add(std::unique_ptr<Asset> asset);
    bool has(AssetKind kind, const std::string& name) const { return find(kind, name) != nullptr; }

  private:
    std::map<std::pair<AssetKind, std::string>, std::unique_ptr<Asset>> assets_;
};

}  // namespace pounce
