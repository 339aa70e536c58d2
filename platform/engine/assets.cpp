/*
 * Keeps assets in one map keyed by kind and name together, so a texture and a sprite may share a
 * name. The typed getters go through find, which gives null when nothing matches. Their
 * static_casts rely on the kind in the key matching the asset's real type, which the derived
 * constructors ensure by passing their kKind.
 */
#include "engine/assets.h"

namespace pounce {

const char* assetKindName(AssetKind k) {
    switch (k) {
        case AssetKind::AudioClip:
            return "audio clip";
        case AssetKind::AnimationClip:
            return "animation clip";
        case AssetKind::Texture:
            return "texture";
        case AssetKind::Sprite:
            return "sprite";
        case AssetKind::Template:
            return "template";
        case AssetKind::Mesh:
            return "mesh";
        case AssetKind::Material:
            return "material";
        case AssetKind::AnimatorController:
            return "animator";
    }
    // The switch has no default, so a compiler can warn about a kind left out; this line serves
    // values outside the enum.
    return "asset";
}

const Asset* AssetTable::find(AssetKind kind, const std::string& name) const {
    auto it = assets_.find({kind, name});
    return it == assets_.end() ? nullptr : it->second.get();
}

const AudioClip* AssetTable::audio(const std::string& name) const {
    return static_cast<const AudioClip*>(find(AssetKind::AudioClip, name));
}
const AnimationClip* AssetTable::animation(const std::string& name) const {
    return static_cast<const AnimationClip*>(find(AssetKind::AnimationClip, name));
}
const Texture* AssetTable::texture(const std::string& name) const {
    return static_cast<const Texture*>(find(AssetKind::Texture, name));
}
const Sprite* AssetTable::sprite(const std::string& name) const {
    return static_cast<const Sprite*>(find(AssetKind::Sprite, name));
}
const Template* AssetTable::templ(const std::string& name) const {
    return static_cast<const Template*>(find(AssetKind::Template, name));
}

const Mesh* AssetTable::mesh(const std::string& name) const {
    return static_cast<const Mesh*>(find(AssetKind::Mesh, name));
}
const Material* AssetTable::material(const std::string& name) const {
    return static_cast<const Material*>(find(AssetKind::Material, name));
}

void AssetTable::add(std::unique_ptr<Asset> asset) {
    // The key is copied out before the move empties the pointer, which must not be null. A second
    // asset of the same kind and name replaces and destroys the first, ending the life of pointers
    // handed out for it.
    auto key = std::make_pair(asset->kind, asset->name);
    assets_[key] = std::move(asset);
}

const AnimatorController* AssetTable::animator(const std::string& name) const {
    return static_cast<const AnimatorController*>(find(AssetKind::AnimatorController, name));
}

}  // namespace pounce
