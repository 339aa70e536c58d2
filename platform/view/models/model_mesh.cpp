/*
 * Turns a model recipe into triangles and into one matrix per part. Each shape starts as a unit
 * shape from unitShape, is placed in its part's space by shapeMatrix, and is coloured for a skin
 * in build; indexMesh and cornerMesh then merge repeated corners. Vertices do not include their
 * part's pivot: pose puts it into the part's matrix, and restBounds adds it through restPivots.
 * Both walk the parts once from front to back, so a parent must stand before its children in the
 * recipe.
 */
#include "view/models/model_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace pounce::view::models {

namespace {

constexpr float kPi = 3.14159265358979f;
// How finely round shapes are cut, and the smallest shape kept.
struct Detail {
    // Slices go around the y axis and stacks from pole to pole; tapered shapes use the slices
    // alone, and boxes neither.
    int slices = 8;
    int stacks = 5;
    // A shape whose longest side is below this is left out; 0 keeps every shape with a positive
    // size.
    float smallest = 0.0f;
};
// Low-poly on purpose: the toy look, and every vertex is shaded on the CPU under software GL.
constexpr Detail kShown{8, 5, 0.0f};
// A shadow shows an outline alone: fewer sides, and nothing as small as an eye or a nose.
constexpr Detail kShadow{6, 4, 0.12f};

// Every triangle runs its corners counter-clockwise about its outward normal (the right-hand
// rule, as glTF wants it), so that back faces can be culled.
struct Tri {
    // Place, normal and picture coordinate of one corner share an index in the three arrays.
    glm::vec3 p[3];
    glm::vec3 n[3];
    glm::vec2 uv[3];
};

struct Corner {
    glm::vec3 p, n;
    glm::vec2 uv;
};

// Split along the diagonal from a to c. Both triangles keep the order of the four corners, so a
// quad given counter-clockwise gives two counter-clockwise triangles.
void quad(std::vector<Tri>& out, Corner a, Corner b, Corner c, Corner d) {
    out.push_back({{a.p, b.p, c.p}, {a.n, b.n, c.n}, {a.uv, b.uv, c.uv}});
    out.push_back({{a.p, c.p, d.p}, {a.n, c.n, d.n}, {a.uv, c.uv, d.uv}});
}

// A face of the unit box, its picture laid flat across it from the two axes it spans.
void flatQuad(std::vector<Tri>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    // The normal comes from the corner order, so listing a face the other way round turns its
    // light as well as its winding.
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const glm::vec3 m = glm::abs(n);
    // The two axes the face does not look along: z and y for an x face, x and z for a y face, x
    // and y for a z face. On the +x face the corner (1, -1, 1) reads the picture at ((1 + 1) / 2,
    // (1 + 1) / 2) = (1, 1).
    const int u = m.x > 0.5f ? 2 : 0, v = m.y > 0.5f ? 2 : 1;
    auto corner = [&](glm::vec3 p) {
        return Corner{p, n, {(p[u] + 1.0f) * 0.5f, (1.0f - p[v]) * 0.5f}};
    };
    quad(out, corner(a), corner(b), corner(c), corner(d));
}

// The last slice ends at 1 and not back at 0; wrapped to 0, its strip would run backwards over the
// whole picture.
float around(float theta) {
    return theta / (2 * kPi);
}

// phi 0 is the top pole (y 1) and pi the bottom; theta turns from +x towards +z.
glm::vec3 onSphere(float theta, float phi) {
    return {std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
}

// A unit sphere (radius 1), or a capsule of radius 1 whose middle is `body` long along y.
std::vector<Tri> roundShape(float body, Detail d) {
    std::vector<Tri> out;
    // Points of the upper half are pushed up by `half` and those of the lower half down, while
    // their normals stay those of the sphere. The whole then reaches from -(1 + half) to 1 + half:
    // with body 2, `top` gives 0 at y 2, 0.5 at y 0 and 1 at y -2.
    const float half = body * 0.5f;
    const int stacks = d.stacks, slices = d.slices;
    // The picture runs once around and from the top down over the whole length.
    auto top = [half](float y) { return (1.0f - y / (1.0f + half)) * 0.5f; };
    auto corner = [&](glm::vec3 v, float theta) {
        const glm::vec3 p = v + glm::vec3(0, v.y >= 0 ? half : -half, 0);
        return Corner{p, v, {around(theta), top(p.y)}};
    };
    for (int i = 0; i < stacks; ++i) {
        const float p0 = kPi * static_cast<float>(i) / static_cast<float>(stacks);
        const float p1 = kPi * static_cast<float>(i + 1) / static_cast<float>(stacks);
        for (int j = 0; j < slices; ++j) {
            const float t0 = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
            const float t1 = 2 * kPi * static_cast<float>(j + 1) / static_cast<float>(slices);
            // a and b lie on the upper ring, c and d on the lower one; a, b, c, d is
            // counter-clockwise seen from outside.
            const glm::vec3 a = onSphere(t0, p0), b = onSphere(t1, p0), c = onSphere(t1, p1),
                            d = onSphere(t0, p1);
            // At the poles two corners meet: one triangle of the quad is all there is.
            const Corner ca = corner(a, t0), cb = corner(b, t1), cc = corner(c, t1),
                         cd = corner(d, t0);
            // In the first stack a and b are both the top pole, and in the last c and d are both
            // the bottom one, so the triangle holding both would have no area. A sphere of 8
            // slices and 5 stacks thus has 2 * 8 * (5 - 1) = 64 triangles.
            if (i > 0)
                out.push_back({{ca.p, cb.p, cc.p}, {ca.n, cb.n, cc.n}, {ca.uv, cb.uv, cc.uv}});
            if (i < stacks - 1)
                out.push_back({{ca.p, cc.p, cd.p}, {ca.n, cc.n, cd.n}, {ca.uv, cc.uv, cd.uv}});
        }
    }
    if (body > 0.0f)
        for (int j = 0; j < slices; ++j) {
            const float t0 = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
            const float t1 = 2 * kPi * static_cast<float>(j + 1) / static_cast<float>(slices);
            // On the straight side a point of the unit circle is both the place, before it is
            // lifted or lowered, and the normal, as the wall runs parallel to y.
            const glm::vec3 n0(std::cos(t0), 0, std::sin(t0)), n1(std::cos(t1), 0, std::sin(t1));
            const glm::vec3 up(0, half, 0);
            quad(out, {n0 + up, n0, {around(t0), top(half)}},
                 {n1 + up, n1, {around(t1), top(half)}}, {n1 - up, n1, {around(t1), top(-half)}},
                 {n0 - up, n0, {around(t0), top(-half)}});
        }
    return out;
}

// The faces come as +x, -x, +y, -y, +z, -z. Each has its own four corners with one flat normal,
// which keeps the edges sharp.
std::vector<Tri> boxShape() {
    std::vector<Tri> out;
    const float h = 1.0f;  // from -1 to 1, scaled by half the size
    flatQuad(out, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});
    flatQuad(out, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});
    flatQuad(out, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});
    flatQuad(out, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});
    flatQuad(out, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});
    flatQuad(out, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});
    return out;
}

// Radius 1 at the bottom (y -1), `top` at the top (y 1): a cylinder at 1, a cone at 0.
std::vector<Tri> taperedShape(float top, Detail d) {
    std::vector<Tri> out;
    const glm::vec3 up(0, 1, 0), down(0, -1, 0);
    for (int j = 0; j < d.slices; ++j) {
        const float t0 = 2 * kPi * static_cast<float>(j) / static_cast<float>(d.slices);
        const float t1 = 2 * kPi * static_cast<float>(j + 1) / static_cast<float>(d.slices);
        const glm::vec3 r0(std::cos(t0), 0, std::sin(t0)), r1(std::cos(t1), 0, std::sin(t1));
        // The radius falls by 1 - top over a height of 2, so the side's normal goes 2 outwards for
        // 1 - top upwards: level for a cylinder, about (0.89, 0.45) for a cone.
        const glm::vec3 b0 = r0 + down, b1 = r1 + down, u0 = r0 * top + up, u1 = r1 * top + up;
        // Side normals lean up as the shape narrows.
        const glm::vec3 n0 = glm::normalize(r0 * 2.0f + up * (1.0f - top)),
                        n1 = glm::normalize(r1 * 2.0f + up * (1.0f - top));
        const float a0 = around(t0), a1 = around(t1);
        // The tip of a cone is one point with no single normal or picture column, so each slice
        // gives it the mean of its own two: slice 0 of 8 runs from 0 to 0.125 and its tip reads at
        // 0.0625.
        if (top > 0.0f)
            quad(out, {u0, n0, {a0, 0}}, {u1, n1, {a1, 0}}, {b1, n1, {a1, 1}}, {b0, n0, {a0, 1}});
        else
            out.push_back({{up, b1, b0},
                           {glm::normalize(n0 + n1), n1, n0},
                           {{(a0 + a1) * 0.5f, 0}, {a1, 1}, {a0, 1}}});
        // The caps: the picture laid flat.
        auto flat = [](glm::vec3 p) { return glm::vec2((p.x + 1) * 0.5f, (p.z + 1) * 0.5f); };
        // Bottom and top run around in opposite orders because they face opposite ways. A cone has
        // no top cap, since its top ring is a single point.
        out.push_back({{down, b0, b1}, {down, down, down}, {flat(down), flat(b0), flat(b1)}});
        if (top > 0.0f) out.push_back({{up, u1, u0}, {up, up, up}, {flat(up), flat(u1), flat(u0)}});
    }
    return out;
}

std::vector<Tri> unitShape(const ShapeRecipe& s, Detail d) {
    switch (s.primitive) {
        case Primitive::Ellipsoid:
            return roundShape(0.0f, d);
        case Primitive::Box:
            return boxShape();
        case Primitive::Cylinder:
            return taperedShape(1.0f, d);
        case Primitive::Cone:
            return taperedShape(0.0f, d);
        case Primitive::Capsule:
            break;
    }
    // A capsule keeps round ends: its radius is half the width, its middle the rest of its
    // length, built at radius 1 and scaled evenly.
    const float radius = std::max(s.size.x, s.size.z) * 0.5f;
    // A size of (0.4, 1.2, 0.4) gives radius 0.2 and a middle of 0.8, which is 4 radii. A capsule
    // no taller than it is wide gets body 0 and becomes a ball of its width; the 1e-6 keeps a zero
    // radius from dividing by zero.
    const float body = std::max(0.0f, s.size.y - 2.0f * radius) / std::max(radius, 1e-6f);
    return roundShape(body, d);
}

// Reads from right to left: a point is scaled first, then turned, then moved to `at`. Scaling last
// would skew a turned shape.
glm::mat4 shapeMatrix(const ShapeRecipe& s) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), s.at);
    // `turn` is in degrees and applied about x, then y, then z.
    m *= glm::mat4_cast(glm::quat(glm::radians(s.turn)));
    if (s.primitive == Primitive::Capsule) {
        const float radius = std::max(s.size.x, s.size.z) * 0.5f;
        // The length is already in the capsule's body, so y is scaled by the radius; half of
        // size.y would count the length twice and stretch the round ends.
        return glm::scale(m, glm::vec3(s.size.x * 0.5f, radius, s.size.z * 0.5f));
    }
    // Unit shapes run from -1 to 1, two units across, hence half the size.
    return glm::scale(m, s.size * 0.5f);
}

float patternCode(Pattern p) {
    switch (p) {
        case Pattern::None:
            return 0.0f;
        case Pattern::Stripes:
            return 1.0f;
        case Pattern::Patches:
            return 2.0f;
    }
    return 0.0f;
}

// Where each part's pivot sits in the model's space at rest.
std::vector<glm::vec3> restPivots(const ModelRecipe& model) {
    // At rest nothing is turned or scaled, so a pivot is the sum of the offsets up to the root: a
    // child at (0, 0.5, 0) of a root at (0, 1, 0) sits at (0, 1.5, 0). The parent's entry must be
    // filled already.
    std::vector<glm::vec3> out(model.parts.size());
    for (std::size_t i = 0; i < model.parts.size(); ++i) {
        const PartRecipe& p = model.parts[i];
        out[i] = p.pivot + (p.parent >= 0 ? out[static_cast<std::size_t>(p.parent)] : glm::vec3(0));
    }
    return out;
}

std::vector<ModelVertex> build(const ModelRecipe& model, const Skin* skin, Detail detail) {
    std::vector<ModelVertex> out;
    const Pattern pattern = skin ? skin->pattern : Pattern::None;
    const glm::vec3 second =
        pattern != Pattern::None ? model.color(skin->patternColor, skin) : glm::vec3(0.0f);
    for (std::size_t i = 0; i < model.parts.size(); ++i)
        for (const ShapeRecipe& s : model.parts[i].shapes) {
            // The longest side decides: for the shadow a 0.1 cube is skipped, but a rod of 0.05 by
            // 0.05 by 0.3 stays.
            if (std::max({s.size.x, s.size.y, s.size.z}) < detail.smallest) continue;
            const glm::mat4 m = shapeMatrix(s);
            // Uneven scale would tilt normals moved by `m` itself; the inverse transpose keeps
            // them square to the surface. It needs sizes other than 0, as a flattened matrix has
            // no inverse.
            const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
            const glm::vec3 color = model.color(s.color, skin);
            // A patterned shape under a skin without a pattern has code 0 but still fur 1, so it
            // can wear a texture.
            const float code = s.patterned ? patternCode(pattern) : 0.0f;
            for (const Tri& t : unitShape(s, detail))
                for (int k = 0; k < 3; ++k)
                    out.push_back({glm::vec3(m * glm::vec4(t.p[k], 1.0f)),
                                   glm::normalize(n * t.n[k]), color, second, static_cast<float>(i),
                                   code, t.uv[k], s.patterned ? 1.0f : 0.0f});
        }
    return out;
}

}  // namespace

std::vector<ModelVertex> buildMesh(const ModelRecipe& model, const Skin* skin) {
    return build(model, skin, kShown);
}

// Parts keep their numbers even when their small shapes are dropped, so the matrices from pose fit
// this mesh too.
std::vector<ModelVertex> buildShadowMesh(const ModelRecipe& model) {
    return build(model, nullptr, kShadow);
}

// Corners merge on exact equality, normal and colour included, so the hard edges of a box stay
// split: its 36 corners become 24, not 8.
IndexedMesh indexMesh(const std::vector<ModelVertex>& triangles) {
    // A corner is the same corner when every one of its numbers is.
    constexpr std::size_t kFloats = sizeof(ModelVertex) / sizeof(float);
    static_assert(sizeof(ModelVertex) == kFloats * sizeof(float), "a vertex is floats alone");
    IndexedMesh out;
    std::map<std::array<float, kFloats>, std::uint32_t> seen;
    for (const ModelVertex& v : triangles) {
        std::array<float, kFloats> key;
        std::memcpy(key.data(), &v, sizeof(ModelVertex));
        // The index offered is the place the vertex would take; emplace ignores it when the key is
        // known and returns the earlier one. The six corners of a quad give four vertices and the
        // indices 0 1 2 0 2 3.
        auto [it, fresh] = seen.emplace(key, static_cast<std::uint32_t>(out.vertices.size()));
        if (fresh) out.vertices.push_back(v);
        out.indices.push_back(it->second);
    }
    return out;
}

// Only place and part count here, so corners that differ in normal, colour or picture merge: a box
// comes down to 8. The part stays in the key because parts move apart when posed.
CornerMesh cornerMesh(const std::vector<ModelVertex>& triangles, std::size_t partCount) {
    CornerMesh out;
    // Starts inside out so that the first corner sets both ends.
    out.parts.assign(partCount, Bounds{glm::vec3(1e30f), glm::vec3(-1e30f)});
    std::map<std::array<float, 4>, std::uint32_t> seen;
    for (const ModelVertex& v : triangles) {
        const std::array<float, 4> key{v.position.x, v.position.y, v.position.z, v.part};
        auto [it, fresh] = seen.emplace(key, static_cast<std::uint32_t>(out.corners.size()));
        if (fresh) {
            out.corners.emplace_back(v.position, v.part);
            const auto part = static_cast<std::size_t>(v.part);
            // A corner of a part beyond partCount is still drawn but has no extent to widen.
            if (part < partCount) {
                out.parts[part].min = glm::min(out.parts[part].min, v.position);
                out.parts[part].max = glm::max(out.parts[part].max, v.position);
            }
        }
        out.indices.push_back(it->second);
    }
    return out;
}

Bounds restBounds(const ModelRecipe& model) {
    const std::vector<glm::vec3> pivots = restPivots(model);
    Bounds b{glm::vec3(1e30f), glm::vec3(-1e30f)};
    bool any = false;
    for (const ModelVertex& v : buildMesh(model, nullptr)) {
        const glm::vec3 p = v.position + pivots[static_cast<std::size_t>(v.part)];
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
        any = true;
    }
    // A model without any vertices gets a zero extent at the origin, not the inside-out starting
    // value.
    return any ? b : Bounds{};
}

// Needs keys in time order, which the recipe parser enforces.
glm::vec3 sample(const std::vector<Key>& keys, float time, glm::vec3 fallback) {
    if (keys.empty()) return fallback;
    if (time <= keys.front().time) return keys.front().value;
    // The first key at or after `time` closes the span. With keys of value 0 at 0 s and 10 at 0.5
    // s, time 0.2 gives f 0.4 and value 4. Two keys at the same time make a jump: that moment
    // reads the earlier one, and anything later starts from the second.
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (time <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            // A span too short to divide by goes straight to the later key.
            const float f = span > 1e-6f ? (time - a.time) / span : 1.0f;
            return a.value + (b.value - a.value) * f;
        }
    return keys.back().value;
}

std::vector<glm::mat4> pose(const ModelRecipe& model, const ClipRecipe* clip, float time) {
    const std::size_t n = model.parts.size();
    std::vector<glm::vec3> turn(n, glm::vec3(0.0f)), move(n, glm::vec3(0.0f)),
        scale(n, glm::vec3(1.0f));
    if (clip) {
        // A negative or non-finite time counts as the clip's start.
        float t = std::isfinite(time) ? std::max(time, 0.0f) : 0.0f;
        // For a clip of 2 s, time 5 reads at 1 when looping and at 2 when not. A looping clip
        // needs a length above 0, as fmod by 0 gives NaN.
        t = clip->loop ? std::fmod(t, clip->length) : std::min(t, clip->length);
        for (const Track& track : clip->tracks) {
            const auto i = static_cast<std::size_t>(track.part);
            // The cast makes a negative part number huge, so this one test skips both kinds of bad
            // index.
            if (i >= n) continue;
            // The present value is the fallback, so a channel without keys leaves it alone. Where
            // two tracks give the same channel of one part, the later track wins.
            turn[i] = sample(track.turn, t, turn[i]);
            move[i] = sample(track.move, t, move[i]);
            scale[i] = sample(track.scale, t, scale[i]);
        }
    }
    std::vector<glm::mat4> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const PartRecipe& p = model.parts[i];
        // The child starts from its parent's whole matrix, so it follows the parent's turn and
        // scale as well as its move.
        glm::mat4 m = p.parent >= 0 ? out[static_cast<std::size_t>(p.parent)] : glm::mat4(1.0f);
        // Move, turn, scale in this order make a vertex scale and turn about its part's pivot,
        // which is the origin of the part's space. With no clip only the pivots are left, matching
        // restPivots.
        m = glm::translate(m, p.pivot + move[i]);
        m *= glm::mat4_cast(glm::quat(glm::radians(turn[i])));
        out[i] = glm::scale(m, scale[i]);
    }
    return out;
}

}  // namespace pounce::view::models
