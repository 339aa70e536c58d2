// Where the sun's shadow map looks and which ground it shades, without a display: the box
// follows where the camera looks and moves in whole texels, and the ground is shaded wherever a
// shadow can fall and nowhere twice.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/ext/quaternion_trigonometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "view/shadow_map.h"

namespace pounce::view {
namespace {

const glm::vec3 kSun = glm::normalize(glm::vec3(-0.35f, -1.0f, 0.45f));

bool covered(const std::vector<glm::vec4>& rects, glm::vec2 p) {
    for (const glm::vec4& r : rects)
        if (p.x >= r.x && p.x <= r.z && p.y >= r.y && p.y <= r.w) return true;
    return false;
}

TEST(ShadowMap, TheBoxCentresWhereTheCameraLooksOnTheGround) {
    struct Case {
        const char* what;
        float pitch;  // degrees down from level
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"looking down at 45 degrees from 10 m up", 45.0f, {0.0f, 0.0f, 10.0f}},
        {"looking level: a fixed way ahead", 0.0f, {0.0f, 0.0f, 20.0f}},
        {"looking up: the same way ahead", -20.0f, {0.0f, 0.0f, 20.0f}},
        {"looking along the ground far away", 5.0f, {0.0f, 0.0f, 40.0f}},
        {"looking straight down", 90.0f, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        CameraPose camera;
        camera.position = {0.0f, 10.0f, 0.0f};
        camera.rotation = glm::angleAxis(glm::radians(c.pitch), glm::vec3(1, 0, 0));
        const glm::vec3 focus = shadowFocus(camera, 0.0f);
        EXPECT_NEAR(focus.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(focus.y, 0.0f, 1e-6f) << c.what;
        EXPECT_NEAR(focus.z, c.expected.z, 1e-2f) << c.what;
    }
}

TEST(ShadowMap, TheSunsViewCoversTheBoxAndMovesInWholeTexels) {
    const glm::vec3 focus(3.3f, 0.0f, -7.1f);
    const glm::mat4 m = sunViewProjection(focus, kSun);
    const auto clip = [](const glm::mat4& vp, glm::vec3 p) {
        return glm::vec3(vp * glm::vec4(p, 1));
    };
    // The focus near the middle; a thing 5 m up on the ground's corner of the box inside it, and
    // points along one sun ray on the same texel.
    const glm::vec3 middle = clip(m, focus);
    const float texel = 2.0f / kShadowTexels;
    EXPECT_LE(std::abs(middle.x), texel);
    EXPECT_LE(std::abs(middle.y), texel);
    for (const glm::vec3& p : {focus + glm::vec3(kShadowHalfSize * 0.6f, 5.0f, 0.0f),
                               focus + glm::vec3(0.0f, 12.0f, -kShadowHalfSize * 0.6f)}) {
        const glm::vec3 c = clip(m, p);
        EXPECT_LT(glm::max(std::abs(c.x), std::abs(c.y)), 1.0f);
        EXPECT_LT(std::abs(c.z), 1.0f);
        const glm::vec3 alongRay = clip(m, p + kSun * 3.0f);
        EXPECT_NEAR(alongRay.x, c.x, 1e-4f);
        EXPECT_NEAR(alongRay.y, c.y, 1e-4f);
        EXPECT_GT(alongRay.z, c.z) << "farther from the sun is deeper";
    }
    // The camera glides a little: a fixed point moves on the map by whole texels only, so that
    // shadows stand still on the ground instead of crawling.
    for (float step : {0.013f, 0.21f, 1.37f}) {
        const glm::mat4 moved = sunViewProjection(focus + glm::vec3(step, 0.0f, step * 0.5f), kSun);
        const glm::vec3 a = clip(m, {1.0f, 0.0f, 1.0f}), b = clip(moved, {1.0f, 0.0f, 1.0f});
        for (float shift : {(b.x - a.x) / texel, (b.y - a.y) / texel})
            EXPECT_NEAR(shift, std::round(shift), 0.01f) << step;
    }
}

TEST(ShadowMap, TheGroundIsShadedWhereAShadowCanFallAndOnlyOnce) {
    const glm::vec3 focus(0.0f);
    // A crate standing on the ground: its shadow falls away from the sun, along the light.
    const models::Bounds crate{{-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}};
    const auto rects = shadedGround({crate}, 0.0f, focus, kSun);
    const glm::vec2 away = glm::vec2(kSun.x, kSun.z) / -kSun.y;  // a metre up lands this far
    EXPECT_TRUE(covered(rects, glm::vec2(0.0f)));
    EXPECT_TRUE(covered(rects, away * 0.95f));
    EXPECT_FALSE(covered(rects, -away * 3.0f)) << "shaded on the sun's side";
    EXPECT_FALSE(covered(rects, glm::vec2(4.0f, 4.0f)));

    // Something high up shades the ground far along the light, not below itself.
    const models::Bounds bird{{-0.2f, 6.0f, -0.2f}, {0.2f, 6.4f, 0.2f}};
    const auto high = shadedGround({bird}, 0.0f, focus, kSun);
    EXPECT_TRUE(covered(high, away * 6.2f));
    EXPECT_FALSE(covered(high, glm::vec2(0.0f)));

    // Something vast reaching far beyond the box shades the box's squares it covers, and no more.
    const auto vast = shadedGround({{{-1e9f, 0.0f, -1e9f}, {1e9f, 3.0f, 1e9f}}}, 0.0f, focus, kSun);
    EXPECT_TRUE(covered(vast, glm::vec2(kShadowHalfSize * 0.9f)));
    for (const glm::vec4& r : vast)
        EXPECT_LE(glm::max(glm::max(std::abs(r.x), std::abs(r.y)),
                           glm::max(std::abs(r.z), std::abs(r.w))),
                  kShadowHalfSize + 1.0f);

    // Nothing beyond the box or under the ground; overlapping shadows shade each square once.
    EXPECT_TRUE(
        shadedGround({{{60.0f, 0.0f, 0.0f}, {61.0f, 1.0f, 1.0f}}}, 0.0f, focus, kSun).empty());
    EXPECT_TRUE(
        shadedGround({{{0.0f, -3.0f, 0.0f}, {1.0f, -2.0f, 1.0f}}}, 0.0f, focus, kSun).empty());
    const models::Bounds beside{{-0.2f, 0.0f, -0.2f}, {0.8f, 2.0f, 0.8f}};
    const auto both = shadedGround({crate, beside}, 0.0f, focus, kSun);
    float area = 0.0f;
    for (std::size_t i = 0; i < both.size(); ++i) {
        area += (both[i].z - both[i].x) * (both[i].w - both[i].y);
        for (std::size_t j = i + 1; j < both.size(); ++j) {
            const float dx = std::min(both[i].z, both[j].z) - std::max(both[i].x, both[j].x);
            const float dz = std::min(both[i].w, both[j].w) - std::max(both[i].y, both[j].y);
            EXPECT_FALSE(dx > 1e-4f && dz > 1e-4f)
                << "rectangles " << i << " and " << j << " overlap";
        }
    }
    EXPECT_TRUE(covered(both, glm::vec2(0.3f, 0.3f) + away * 1.9f));
    EXPECT_LT(area, 20.0f) << "far more ground shaded than two shadows need";
}

}  // namespace
}  // namespace pounce::view
