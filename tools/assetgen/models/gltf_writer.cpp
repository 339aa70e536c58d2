/*
 * Turns a model recipe into the bytes of a binary glTF file. The mesh of the whole model is built
 * once, then split by part and by fur into indexed primitives, and each clip becomes an animation
 * whose channels move the part nodes. All numeric data goes through Builder into a single buffer,
 * and what the rest of the code passes around are accessor indices. Part i is always node i, which
 * is what lets parents, children and animation tracks use part numbers directly. The fur's image
 * is only referenced by a relative path, not stored in the file.
 */
#include "models/gltf_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <tiny_gltf.h>
#include <glm/gtc/quaternion.hpp>

#include "view/models/model_mesh.h"

namespace assetgen {

namespace {

namespace m = pounce::view::models;

// Appends floats to the one buffer, four-byte aligned, and makes a view and an accessor of them.
struct Builder {
    // Both add methods write to buffers[0], so the buffer has to be there before the first call;
    // modelToGlb creates it.
    tinygltf::Model gltf;

    // Raw bytes as a view and an accessor, the view four-byte aligned.
    int addBytes(const std::uint8_t* data, std::size_t size, std::size_t count, int componentType,
                 int type, bool normalized, int target) {
        tinygltf::Buffer& buffer = gltf.buffers[0];
        // Already a multiple of four: addBytes pads after its data, and addFloats appends whole
        // four-byte floats.
        const std::size_t offset = buffer.data.size();
        buffer.data.insert(buffer.data.end(), data, data + size);
        // Rounds up to the next multiple of four. Three 16-bit indices at offset 48 end at 54 and
        // the buffer grows to 56, while the view's length stays 6, so the padding is never read as
        // data.
        buffer.data.resize((buffer.data.size() + 3) & ~std::size_t{3});
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = offset;
        view.byteLength = size;
        view.target = target;
        gltf.bufferViews.push_back(view);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(gltf.bufferViews.size() - 1);
        a.componentType = componentType;
        a.normalized = normalized;
        a.count = count;
        a.type = type;
        gltf.accessors.push_back(a);
        return static_cast<int>(gltf.accessors.size() - 1);
    }

    // The count is in elements, not floats: 12 values with 3 components make 4. A target of 0
    // leaves the view's target unset, as animation data is neither vertices nor indices.
    int addFloats(const std::vector<float>& values, int components, int type, bool bounds,
                  int target) {
        tinygltf::Buffer& buffer = gltf.buffers[0];
        const std::size_t offset = buffer.data.size();
        buffer.data.resize(offset + values.size() * sizeof(float));
        std::memcpy(buffer.data.data() + offset, values.data(), values.size() * sizeof(float));
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = offset;
        view.byteLength = values.size() * sizeof(float);
        if (target) view.target = target;
        gltf.bufferViews.push_back(view);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(gltf.bufferViews.size() - 1);
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.count = values.size() / static_cast<std::size_t>(components);
        a.type = type;
        if (bounds) {
            // Starts from reversed extremes so that the first value replaces both. The values must
            // not be empty, or these would be stored as the bounds; the callers return early when
            // they have nothing to add.
            a.minValues.assign(static_cast<std::size_t>(components), 1e30);
            a.maxValues.assign(static_cast<std::size_t>(components), -1e30);
            for (std::size_t i = 0; i < values.size(); ++i) {
                // Values are interleaved, so the remainder picks the component: in a VEC3 list
                // value 4 is the y of the second element.
                const std::size_t c = i % static_cast<std::size_t>(components);
                a.minValues[c] = std::min(a.minValues[c], static_cast<double>(values[i]));
                a.maxValues[c] = std::max(a.maxValues[c], static_cast<double>(values[i]));
            }
        }
        gltf.accessors.push_back(a);
        return static_cast<int>(gltf.accessors.size() - 1);
    }
};

// The times where any of a track's channels has a key: one sampler per channel, each at its own
// keys.
std::vector<float> times(const std::vector<m::Key>& keys) {
    std::vector<float> t;
    for (const m::Key& k : keys)
        t.push_back(k.time);
    return t;
}

// Adds one sampler and the channel that applies it to the node. A track without keys of this sort
// adds nothing, so the node keeps its resting value for that path.
void addChannel(Builder& b, tinygltf::Animation& anim, int node, const char* path,
                const std::vector<m::Key>& keys, glm::vec3 pivot) {
    if (keys.empty()) return;
    std::vector<float> values;
    const bool rotation = std::strcmp(path, "rotation") == 0;
    for (const m::Key& k : keys) {
        if (rotation) {
            // Key values are Euler angles in degrees, while glTF wants unit quaternions in x, y,
            // z, w order. A turn of (0, 90, 0) becomes about (0, 0.707, 0, 0.707).
            const glm::quat q = glm::normalize(glm::quat(glm::radians(k.value)));
            values.insert(values.end(), {q.x, q.y, q.z, q.w});
        } else if (std::strcmp(path, "translation") == 0) {
            // An animated translation replaces the node's own instead of adding to it, so the
            // pivot has to be included. With a pivot of (0, 1, 0), a move of (0, 0.2, 0) is stored
            // as (0, 1.2, 0); without it the part would jump to its parent's origin.
            const glm::vec3 v = pivot + k.value;
            values.insert(values.end(), {v.x, v.y, v.z});
        } else {
            values.insert(values.end(), {k.value.x, k.value.y, k.value.z});
        }
    }
    tinygltf::AnimationSampler s;
    // glTF requires minimum and maximum on the key times, hence the bounds here and none on the
    // output values.
    s.input = b.addFloats(times(keys), 1, TINYGLTF_TYPE_SCALAR, true, 0);
    s.output = b.addFloats(values, rotation ? 4 : 3,
                           rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, false, 0);
    s.interpolation = "LINEAR";
    anim.samplers.push_back(s);
    tinygltf::AnimationChannel c;
    // Sampler indices count within this animation, not across the file.
    c.sampler = static_cast<int>(anim.samplers.size() - 1);
    c.target_node = node;
    c.target_path = path;
    anim.channels.push_back(c);
}

// The triangles of part `part` that wear the texture (`fur`) or not, as one indexed primitive:
// corners shared by several triangles are stored once, colours as bytes; the fur carries where
// its texture lies (and, with a texture, no colour of its own to darken it). False when the part
// has no such triangles.
bool addPrimitive(Builder& b, const std::vector<m::ModelVertex>& vertices, std::size_t part,
                  bool fur, bool textured, tinygltf::Primitive& prim) {
    std::vector<float> pos, nor, uv;
    std::vector<std::uint8_t> col;
    std::vector<std::uint32_t> idx;
    // Maps a corner's full set of values to its vertex number. The match is exact, so corners that
    // share a position but differ in normal, colour or texture place stay separate and hard edges
    // survive.
    std::map<std::array<float, 11>, std::uint32_t> seen;
    for (const m::ModelVertex& v : vertices) {
        if (static_cast<std::size_t>(v.part) != part || (v.fur > 0.5f) != fur) continue;
        const std::array<float, 11> key{v.position.x, v.position.y, v.position.z, v.normal.x,
                                        v.normal.y,   v.normal.z,   v.color.r,    v.color.g,
                                        v.color.b,    v.uv.x,       v.uv.y};
        // The offered number is that of the next vertex to be stored; emplace ignores it when the
        // corner is known. Two triangles forming a square with equal corner values give 6 indices
        // such as 0 1 2 0 2 3 but only 4 vertices.
        auto [it, fresh] = seen.emplace(key, static_cast<std::uint32_t>(pos.size() / 3));
        if (fresh) {
            pos.insert(pos.end(), {v.position.x, v.position.y, v.position.z});
            nor.insert(nor.end(), {v.normal.x, v.normal.y, v.normal.z});
            uv.insert(uv.end(), {v.uv.x, v.uv.y});
            // Alpha is added as a fourth, opaque byte, which also keeps each colour four bytes
            // long. A channel of 0.5 is 127.5 and rounds to 128.
            for (float c : {v.color.r, v.color.g, v.color.b, 1.0f})
                col.push_back(
                    static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)));
        }
        idx.push_back(it->second);
    }
    // Returns before anything is added to the buffer, so an unused combination leaves no empty
    // accessor behind.
    if (pos.empty()) return false;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.attributes["POSITION"] =
        b.addFloats(pos, 3, TINYGLTF_TYPE_VEC3, true, TINYGLTF_TARGET_ARRAY_BUFFER);
    prim.attributes["NORMAL"] =
        b.addFloats(nor, 3, TINYGLTF_TYPE_VEC3, false, TINYGLTF_TARGET_ARRAY_BUFFER);
    if (!fur || !textured)
        prim.attributes["COLOR_0"] = b.addBytes(
            col.data(), col.size(), col.size() / 4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
            TINYGLTF_TYPE_VEC4, true, TINYGLTF_TARGET_ARRAY_BUFFER);
    if (fur)
        prim.attributes["TEXCOORD_0"] =
            b.addFloats(uv, 2, TINYGLTF_TYPE_VEC2, false, TINYGLTF_TARGET_ARRAY_BUFFER);
    // Two bytes an index while they fit, four beyond.
    if (pos.size() / 3 <= 65535) {
        // With at most 65535 vertices the highest index is 65534. The value 65535 must not appear,
        // since glTF reserves the largest index for primitive restart.
        const std::vector<std::uint16_t> shortIdx(idx.begin(), idx.end());
        prim.indices =
            b.addBytes(reinterpret_cast<const std::uint8_t*>(shortIdx.data()), shortIdx.size() * 2,
                       shortIdx.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                       TINYGLTF_TYPE_SCALAR, false, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    } else {
        prim.indices =
            b.addBytes(reinterpret_cast<const std::uint8_t*>(idx.data()), idx.size() * 4,
                       idx.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                       false, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    }
    return true;
}

}  // namespace

// The materials come first because primitives refer to them by number, and the nodes before the
// clips that animate them.
std::vector<std::uint8_t> modelToGlb(const m::ModelRecipe& model) {
    Builder b;
    tinygltf::Model& g = b.gltf;
    g.asset.version = "2.0";
    g.asset.generator = "pounce_assetgen";
    g.buffers.emplace_back();
    tinygltf::Scene scene;
    scene.name = model.name;

    // The vertex colours carry the look; the material only says how the light falls. The fur
    // wears the model's texture, made beside the models (textures/NAME.png).
    tinygltf::Material mat;
    mat.name = "toy";
    mat.pbrMetallicRoughness.metallicFactor = 0.0;
    mat.pbrMetallicRoughness.roughnessFactor = 0.8;
    g.materials.push_back(mat);
    // Stays -1 without a texture. Otherwise the fur is material 1, pushed right after the plain
    // one at 0.
    int furMaterial = -1;
    if (!model.texture.empty()) {
        tinygltf::Image image;
        image.name = model.texture;
        // Resolved from where the .glb lies, so the models and textures folders must stay side by
        // side.
        image.uri = "../textures/" + model.texture + ".png";
        image.mimeType = "image/png";
        g.images.push_back(image);
        tinygltf::Sampler sampler;
        sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
        sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST;
        sampler.wrapS = sampler.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
        g.samplers.push_back(sampler);
        tinygltf::Texture texture;
        texture.source = 0;
        texture.sampler = 0;
        g.textures.push_back(texture);
        tinygltf::Material fur = mat;
        fur.name = "fur";
        fur.pbrMetallicRoughness.baseColorTexture.index = 0;
        g.materials.push_back(fur);
        furMaterial = 1;
    }

    // The mesh of each part, in its part's space.
    const std::vector<m::ModelVertex> vertices = m::buildMesh(model, nullptr);
    // Each part gets a node, even one without triangles; skipping one would shift the numbers that
    // children and tracks rely on.
    for (std::size_t i = 0; i < model.parts.size(); ++i) {
        const m::PartRecipe& part = model.parts[i];
        tinygltf::Node node;
        node.name = part.name;
        node.translation = {part.pivot.x, part.pivot.y, part.pivot.z};
        // The part's fur (its shapes that wear the texture) and the rest, each one primitive.
        tinygltf::Mesh mesh;
        mesh.name = part.name;
        for (const bool fur : {false, true}) {
            tinygltf::Primitive prim;
            if (addPrimitive(b, vertices, i, fur, furMaterial >= 0, prim)) {
                // Fur in a model without a texture falls back to the plain material, and
                // addPrimitive then keeps its vertex colours.
                prim.material = fur && furMaterial >= 0 ? furMaterial : 0;
                mesh.primitives.push_back(prim);
            }
        }
        // glTF allows no mesh without primitives, so a part with no triangles stays a bare node
        // that can still carry children and motion.
        if (!mesh.primitives.empty()) {
            g.meshes.push_back(mesh);
            node.mesh = static_cast<int>(g.meshes.size() - 1);
        }
        g.nodes.push_back(node);
        // A parent must come before its children in model.parts, as its node has to exist by now.
        // Parts with a negative parent become roots of the scene.
        if (part.parent >= 0)
            g.nodes[static_cast<std::size_t>(part.parent)].children.push_back(static_cast<int>(i));
        else
            scene.nodes.push_back(static_cast<int>(i));
    }
    for (const m::ClipRecipe& clip : model.clips) {
        tinygltf::Animation anim;
        anim.name = clip.name;
        for (const m::Track& t : clip.tracks) {
            // The track's part must be a valid index; it is used unchecked here and as the node
            // number below.
            const glm::vec3 pivot = model.parts[static_cast<std::size_t>(t.part)].pivot;
            addChannel(b, anim, t.part, "rotation", t.turn, pivot);
            addChannel(b, anim, t.part, "translation", t.move, pivot);
            addChannel(b, anim, t.part, "scale", t.scale, pivot);
        }
        // An animation needs at least one channel, so a clip whose tracks hold no keys is left
        // out.
        if (!anim.channels.empty()) g.animations.push_back(anim);
    }
    g.scenes.push_back(scene);
    g.defaultScene = 0;
    g.buffers[0].data.resize((g.buffers[0].data.size() + 3) & ~std::size_t{3});
    // A model of bare pivots has nothing to store, and glTF allows no empty buffer.
    if (g.buffers[0].data.empty()) g.buffers.clear();

    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    // The last two arguments turn off pretty printing and choose the binary .glb form.
    writer.WriteGltfSceneToStream(&g, out, false, true);
    const std::string bytes = out.str();
    return {bytes.begin(), bytes.end()};
}

}  // namespace assetgen
