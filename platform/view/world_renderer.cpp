#include "view/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "view/effect_renderer.h"
#include "view/gl.h"
#include "view/gl_program.h"
#include "view/ground_texture.h"
#include "view/meshes.h"
#include "view/model_renderer.h"
#include "view/models/library.h"
#include "view/shadow_map.h"
#include "view/shadow_map_casters.h"

namespace pounce::view {

namespace {

// Light runs from 0.45 on faces turned away from the sun to 1.0 on those facing it; a face at 60
// degrees gets 0.45 + 0.55 * 0.5 = 0.725. uSun points the way the light travels, hence the minus.
// Locations 0 and 1 must match Mesh::upload().
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uColor;
uniform vec3 uSun;
uniform int uLit;
out vec4 vColor;
void main() {
    // Ambient plus one sun, per vertex: with software rendering every pixel's work counts.
    float light = 1.0;
    if (uLit != 0) light = 0.45 + 0.55 * max(dot(normalize(uNormalMatrix * aNormal), -uSun), 0.0);
    vColor = vec4(uColor.rgb * light, uColor.a);
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The ground of a map: its colour with a pattern in world metres, lit as a floor facing up.
const char* const kGroundVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
out vec2 vWorld;
void main() {
    vec4 w = uModel * vec4(aPosition, 1.0);
    vWorld = w.xz;
    gl_Position = uViewProjection * w;
}
)";

const char* const kGroundFragmentShader = R"(#version 330 core
in vec2 vWorld;
uniform sampler2D uGround;
uniform float uTile;
uniform float uLight;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uGround, vWorld / uTile).rgb * uLight, 1.0);
}
)";

// Holds bare GL names without a destructor, so copies share the same buffers and release() has to
// be called by hand while the context is current.
struct Mesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;

    // Overwrites the names it holds; a mesh that was uploaded before must be released first.
    void upload(const std::vector<Vertex>& v) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
                     GL_STATIC_DRAW);
        // Offset 0 for the position relies on it being the first member of Vertex. The vertex
        // array remembers this setup, so drawing just binds it.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glBindVertexArray(0);
        // Vertices, not triangles: there is no index buffer, and glDrawArrays takes this number.
        count = static_cast<GLsizei>(v.size());
    }
    void release() {
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
    }
};

const glm::vec3 kSun = glm::normalize(glm::vec3(-0.35f, -1.0f, 0.45f));
constexpr float kShadowAlpha = 0.28f;
constexpr GroundLight kGroundLight{0.45f, 0.55f};

// The extent in the world of a solid shape.
models::Bounds extentOf(const WorldShape& s) {
    glm::vec3 half = s.halfExtents;
    if (s.kind == ShapeKind::Sphere) half = glm::vec3(s.radius);
    if (s.kind == ShapeKind::Capsule) half = glm::vec3(s.radius, s.height * 0.5f, s.radius);
    const glm::mat3 turn = glm::mat3_cast(s.rotation);
    glm::vec3 reach(0.0f);
    for (int axis = 0; axis < 3; ++axis)
        reach += glm::abs(turn[axis]) * half[axis];
    return {s.position - reach, s.position + reach};
}

}  // namespace

struct WorldRenderer::Impl {
    GLuint groundProgram = 0;
    GLint gModel = -1, gViewProjection = -1, gGround = -1, gTile = -1, gLight = -1;
    // The ground picture of the map drawn last, made once for it.
    const models::MapLook* groundLook = nullptr;
    GLuint groundTexture = 0;
    ModelRenderer models;
    EffectRenderer effects;
    // Made only when shadows are wanted.
    std::unique_ptr<ShadowMap> shadows;
    std::unique_ptr<ShadowCasters> casters;
    std::vector<models::Bounds> casterExtents;     // this frame's, kept for their room
    std::vector<const WorldModel*> withoutShadow;  // models the shadow map leaves out

    // A ground in its map's look; leaves the shapes' program bound again.
    void drawMapGround(const WorldShape& s, const models::MapLook& look, const glm::mat4& vp) {
        const glm::mat4 pose =
            glm::translate(glm::mat4(1.0f), s.position) * glm::mat4_cast(s.rotation);
        const glm::mat4 model =
            glm::scale(pose, glm::vec3(s.halfExtents.x * 2, 1, s.halfExtents.z * 2));
        glUseProgram(groundProgram);
        glUniformMatrix4fv(gModel, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix4fv(gViewProjection, 1, GL_FALSE, glm::value_ptr(vp));
        // The generator's picture of the ground where it made one, else one painted here.
        const Picture* made = madeGround(look);
        if (!made && (groundLook != &look || !groundTexture)) {
            if (!groundTexture) glGenTextures(1, &groundTexture);
            const std::vector<std::uint8_t> pixels = paintGround(look);
            glBindTexture(GL_TEXTURE_2D, groundTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kGroundPixels, kGroundPixels, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            groundLook = &look;
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, made ? made->texture : groundTexture);
        glUniform1i(gGround, 0);
        glUniform1f(gTile, made ? look.tile : kGroundTile);
        glUniform1f(gLight, kGroundLight.ambient + kGroundLight.sun * std::max(-kSun.y, 0.0f));
        glBindVertexArray(square.vao);
        glDrawArrays(GL_TRIANGLES, 0, square.count);
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(program);
    }

    GLuint program = 0;
    // GL ignores a uniform set at location -1, so one that is not found has no effect.
    GLint uModel = -1, uViewProjection = -1, uNormalMatrix = -1, uColor = -1, uSun = -1, uLit = -1;
    Mesh cube, sphere, hemisphere, cylinder, square, disc;
    Mesh grid;  // for the ground of this size
    // No real half size is negative, so the first ground always builds its grid.
    glm::vec2 gridSize{-1.0f};

    // `lit` false: the colour as it is (shadows).
    void drawMesh(const Mesh& m, const glm::mat4& model, glm::vec4 color, bool lit,
                  GLenum primitive = GL_TRIANGLES) {
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
        // The inverse transpose keeps normals at right angles to the surface when the axes are
        // scaled unevenly; the model matrix itself would tilt them.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix3fv(uNormalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform4fv(uColor, 1, glm::value_ptr(color));
        glUniform1i(uLit, lit ? 1 : 0);
        glBindVertexArray(m.vao);
        glDrawArrays(primitive, 0, m.count);
    }

    // The scale is multiplied on after the pose, so it acts along the shape's own axes before
    // rotation.
    void drawShape(const WorldShape& s, glm::vec4 color) {
        const glm::mat4 pose =
            glm::translate(glm::mat4(1.0f), s.position) * glm::mat4_cast(s.rotation);
        switch (s.kind) {
            case ShapeKind::Box:
            case ShapeKind::Marker:
                drawMesh(cube, glm::scale(pose, s.halfExtents * 2.0f), color, true);
                break;
            case ShapeKind::Sphere:
                drawMesh(sphere, glm::scale(pose, glm::vec3(s.radius)), color, true);
                break;
            case ShapeKind::Capsule: {
                // The straight part between the caps: height 2 and radius 0.5 leave 1, with the
                // caps centred at +0.5 and -0.5. A height below the diameter gives 0, and the two
                // caps form a ball.
                const float body = std::max(0.0f, s.height - 2.0f * s.radius);
                drawMesh(cylinder, glm::scale(pose, glm::vec3(s.radius, body, s.radius)), color,
                         true);
                const glm::mat4 top = glm::translate(pose, glm::vec3(0, body * 0.5f, 0));
                drawMesh(hemisphere, glm::scale(top, glm::vec3(s.radius)), color, true);
                // Half a turn about x makes the same dome point down.
                const glm::mat4 bottom =
                    glm::rotate(glm::translate(pose, glm::vec3(0, -body * 0.5f, 0)),
                                glm::pi<float>(), glm::vec3(1, 0, 0));
                drawMesh(hemisphere, glm::scale(bottom, glm::vec3(s.radius)), color, true);
                // A short snout shows which way it faces.
                const glm::mat4 snout =
                    glm::translate(pose, glm::vec3(0, s.height * 0.2f, s.radius * 0.9f));
                // The local +z side is the front. With radius 0.5 the box is centred at 0.45 and
                // is 0.3 deep, so it ends at 0.6, 0.1 outside the body. The darker colour sets it
                // apart.
                drawMesh(cube,
                         glm::scale(snout,
                                    glm::vec3(s.radius * 0.5f, s.radius * 0.35f, s.radius * 0.6f)),
                         glm::vec4(glm::vec3(color) * 0.55f, color.a), true);
                break;
            }
            case ShapeKind::Ground: {
                // The square is flat, so the height is left at 1; a 0 would make the matrix
                // impossible to invert for the normals.
                const glm::vec3 size(s.halfExtents.x * 2, 1, s.halfExtents.z * 2);
                drawMesh(square, glm::scale(pose, size), color, true);
                // Lines a metre apart, so that movement shows on an even floor.
                const glm::vec2 half(s.halfExtents.x, s.halfExtents.z);
                // The grid is rebuilt when the size differs from the last one drawn, so an
                // unchanged ground uploads nothing.
                if (half != gridSize) {
                    if (grid.vao) grid.release();
                    grid.upload(gridMesh(half, 1.0f));
                    gridSize = half;
                }
                // Comes after the square: in the ground pass the depth test is off, and order
                // alone puts the lines on top.
                drawMesh(grid, glm::translate(pose, glm::vec3(0, 0.01f, 0)),
                         glm::vec4(glm::vec3(color) * 0.86f, 1.0f), true, GL_LINES);
                break;
            }
        }
    }

    void drawDisc(glm::vec3 at, float groundY, float r) {
        const float above = at.y - groundY;
        if (above < -0.05f || above > 20.0f) return;
        const glm::mat4 m =
            glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(at.x, groundY + 0.01f, at.z)),
                       glm::vec3(r, 1.0f, r));
        drawMesh(disc, m, glm::vec4(0, 0, 0, kShadowAlpha), false);
    }

    // A dark disc on the ground under a shape, as wide as the shape.
    void drawShadow(const WorldShape& s, float groundY) {
        float r = 0;
        switch (s.kind) {
            case ShapeKind::Sphere:
            case ShapeKind::Capsule:
                r = s.radius;
                break;
            default:
                return;  // boxes stand on the ground already and need none
        }
        // Measured from the shape's centre: a ball of radius 0.5 resting on the floor has 0.5.
        // Shapes sunk beneath the floor or more than 20 above it get no shadow.
        const float above = s.position.y - groundY;
        if (above < -0.05f || above > 20.0f) return;
        // Ignores the shape's rotation, so the disc lies flat however it tumbles. Radius 0.5 gives
        // a disc of 0.55, which shows a little around the shape.
        const glm::mat4 m = glm::scale(
            glm::translate(glm::mat4(1.0f), glm::vec3(s.position.x, groundY + 0.01f, s.position.z)),
            glm::vec3(r * 1.1f, 1.0f, r * 1.1f));
        drawMesh(disc, m, glm::vec4(0, 0, 0, kShadowAlpha), false);
    }
};

WorldRenderer::WorldRenderer(bool shadows) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    if (shadows) {
        m.shadows = std::make_unique<ShadowMap>();
        m.casters = std::make_unique<ShadowCasters>();
    }
    m.program = linkProgram(kVertexShader, kFragmentShader, "world");
    m.uModel = glGetUniformLocation(m.program, "uModel");
    m.uViewProjection = glGetUniformLocation(m.program, "uViewProjection");
    m.uNormalMatrix = glGetUniformLocation(m.program, "uNormalMatrix");
    m.uColor = glGetUniformLocation(m.program, "uColor");
    m.uSun = glGetUniformLocation(m.program, "uSun");
    m.uLit = glGetUniformLocation(m.program, "uLit");
    m.groundProgram = linkProgram(kGroundVertexShader, kGroundFragmentShader, "ground");
    m.gModel = glGetUniformLocation(m.groundProgram, "uModel");
    m.gViewProjection = glGetUniformLocation(m.groundProgram, "uViewProjection");
    m.gGround = glGetUniformLocation(m.groundProgram, "uGround");
    m.gTile = glGetUniformLocation(m.groundProgram, "uTile");
    m.gLight = glGetUniformLocation(m.groundProgram, "uLight");
    // Detail enough for a smooth outline at this size; every vertex is shaded on the CPU when
    // the renderer is Mesa's software one.
    m.cube.upload(cubeMesh());
    m.sphere.upload(sphereMesh(16, 10));
    m.hemisphere.upload(hemisphereMesh(16, 5));
    m.cylinder.upload(cylinderMesh(16));
    m.square.upload(squareMesh());
    m.disc.upload(discMesh(16));
}

WorldRenderer::~WorldRenderer() {
    Impl& m = *impl_;
    for (Mesh* mesh : {&m.cube, &m.sphere, &m.hemisphere, &m.cylinder, &m.square, &m.disc})
        mesh->release();
    if (m.grid.vao) m.grid.release();
    glDeleteProgram(m.program);
    glDeleteProgram(m.groundProgram);
    if (m.groundTexture) glDeleteTextures(1, &m.groundTexture);
}

void WorldRenderer::draw(const WorldFrame& frame, glm::ivec2 viewport,
                         const std::vector<Particle>* particles) {
    Impl& m = *impl_;
    glViewport(0, 0, viewport.x, viewport.y);
    const bool world = frame.camera && (!frame.shapes.empty() || !frame.models.empty());
    // A sky over the world; the menus' own dark backdrop without one.
    if (world && frame.map)
        glClearColor(frame.map->skyHorizon.r, frame.map->skyHorizon.g, frame.map->skyHorizon.b,
                     1.0f);
    else if (world)
        glClearColor(0.55f, 0.72f, 0.88f, 1.0f);
    else
        glClearColor(0.11f, 0.13f, 0.18f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!world || viewport.x <= 0 || viewport.y <= 0) return;

    const float aspect = static_cast<float>(viewport.x) / static_cast<float>(viewport.y);
    const glm::mat4 vp = frame.camera->projection(aspect) * frame.camera->view();
    glUseProgram(m.program);
    glUniform3fv(m.uSun, 1, glm::value_ptr(kSun));
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Solids show only their outer faces. Our meshes run counter-clockwise about their outward
    // normals; the engine's axes are left-handed, which mirrors that to clockwise on the screen
    // (and in the sun's view alike).
    glFrontFace(GL_CW);

    const auto firstGround = std::find_if(frame.shapes.begin(), frame.shapes.end(), [](auto& s) {
        return !s.trigger && s.kind == ShapeKind::Ground;
    });
    const bool ground = firstGround != frame.shapes.end();
    const float groundY = ground ? firstGround->position.y : 0.0f;

    // What stands in the world, seen from the sun, before anything else.
    std::optional<glm::mat4> sun;
    glm::vec3 focus(0.0f);
    if (ground && m.shadows && m.shadows->ready()) {
        focus = shadowFocus(*frame.camera, groundY);
        sun = sunViewProjection(focus, kSun);
        m.casterExtents.clear();
        m.withoutShadow.clear();
        m.shadows->begin();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glUniformMatrix4fv(m.uViewProjection, 1, GL_FALSE, glm::value_ptr(*sun));
        for (const WorldShape& s : frame.shapes)
            if (!s.trigger && s.kind != ShapeKind::Ground) {
                m.drawShape(s, s.color);
                m.casterExtents.push_back(extentOf(s));
            }
        // What stands beyond the box, give or take the length of a tall thing's shadow, casts
        // nothing into it.
        m.casters->draw(frame, focus, kShadowHalfSize + 8.0f, *sun, m.casterExtents,
                        m.withoutShadow);
        m.shadows->end();
        glUseProgram(m.program);
    }
    glUniformMatrix4fv(m.uViewProjection, 1, GL_FALSE, glm::value_ptr(vp));

    // The floor first, straight onto the sky: nothing is drawn before it, and depth kept for it
    // would cost every pixel it covers (most of the picture) without hiding anything.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    for (const WorldShape& s : frame.shapes)
        if (!s.trigger && s.kind == ShapeKind::Ground) {
            if (frame.map)
                m.drawMapGround(s, *frame.map, vp);
            else
                m.drawShape(s, s.color);
        }
    if (sun) {
        m.shadows->shadeGround(shadedGround(m.casterExtents, groundY, focus, kSun), groundY, kSun,
                               vp, *sun, kGroundLight);
        glUseProgram(m.program);
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    for (const WorldShape& s : frame.shapes)
        if (!s.trigger && s.kind != ShapeKind::Ground) m.drawShape(s, s.color);
    m.models.draw(frame, vp, kSun);
    glUseProgram(m.program);
    glBindVertexArray(0);
    // Flat discs, see-through triggers (their far walls show through the near ones) and the
    // effects' quads are seen from both sides.
    glDisable(GL_CULL_FACE);

    // See-through things last, without writing depth, so everything behind them shows. Soft
    // discs stand in for shadows where there is no shadow map, and for the models it left out.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (ground && !sun)
        for (const WorldShape& s : frame.shapes)
            if (!s.trigger) m.drawShadow(s, groundY);
    const auto disc = [&](const WorldModel& w) {
        if (w.model && w.model->shadowRadius > 0.0f)
            m.drawDisc(w.position, groundY, w.model->shadowRadius);
    };
    if (ground && !sun)
        for (const WorldModel& w : frame.models)
            disc(w);
    if (ground && sun)
        for (const WorldModel* w : m.withoutShadow)
            disc(*w);
    for (const WorldShape& s : frame.shapes)
        if (s.trigger) m.drawShape(s, glm::vec4(glm::vec3(s.color), 0.35f));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (particles) m.effects.draw(*particles, *frame.camera, vp);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace pounce::view
