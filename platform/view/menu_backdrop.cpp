#include "view/menu_backdrop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <imgui.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "engine/registry.h"
#include "view/models/library.h"
#include "view/models/recipe.h"

namespace pounce::view {

namespace {

// The kittens in the order the kitten screen counts them, which is the order the levels'
// `playerTexture` lists them in.
constexpr std::array<const char*, 6> kKittenTextures{"kitten_orange", "kitten_grey",
                                                     "kitten_black",  "kitten_white",
                                                     "kitten_calico", "kitten_siamese"};

// The map whose ground and sky the menus stand on: the first one a player meets.
constexpr const char* kBackdropMap = "Dry";

// A low camera a few metres from the kitten, a little above its head, looking slightly down.
constexpr glm::vec3 kEye{0.0f, 1.3f, -4.4f};
constexpr glm::vec3 kLookAt{0.0f, 0.7f, 0.0f};
constexpr float kFieldOfView = 40.0f;

// A side of the panels wide enough to hold the kitten, as a share of the screen's width.
constexpr float kRoomForKitten = 0.22f;
// The title is written no smaller than this share of its size.
constexpr float kSmallestTitle = 0.55f;
// How tall the kitten stands, a metre, as a share of the screen's height at most.
constexpr float kKittenShare = 0.34f;

CameraPose backdropCamera() {
    CameraPose c;
    c.position = kEye;
    c.rotation = glm::quatLookAtLH(glm::normalize(kLookAt - kEye), glm::vec3(0, 1, 0));
    c.fieldOfView = kFieldOfView;
    return c;
}

// Where the ray through a pixel meets the ground (y = 0), or the point under the look-at one
// when the pixel is above the horizon.
glm::vec3 groundUnder(const CameraPose& camera, glm::vec2 pixel, glm::vec2 screen) {
    const glm::mat4 inverse = glm::inverse(camera.projection(screen.x / screen.y) * camera.view());
    const glm::vec2 ndc(pixel.x / screen.x * 2.0f - 1.0f, 1.0f - pixel.y / screen.y * 2.0f);
    glm::vec4 near = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 far = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    const glm::vec3 a = glm::vec3(near) / near.w, b = glm::vec3(far) / far.w;
    if (a.y - b.y < 1e-4f) return {kLookAt.x, 0.0f, kLookAt.z};
    return a + (b - a) * (a.y / (a.y - b.y));
}

// The rectangle the menu's panels cover together, if any.
std::optional<Rect> panelsBounds(const UiLayout& layout) {
    std::optional<Rect> all;
    for (const UiPanel& p : layout.panels) {
        if (p.hud || p.rect.w <= 0 || p.rect.h <= 0) continue;
        if (!all) {
            all = p.rect;
            continue;
        }
        const float x0 = std::min(all->x, p.rect.x), y0 = std::min(all->y, p.rect.y);
        const float x1 = std::max(all->x + all->w, p.rect.x + p.rect.w);
        const float y1 = std::max(all->y + all->h, p.rect.y + p.rect.h);
        *all = {x0, y0, x1 - x0, y1 - y0};
    }
    return all;
}

glm::mat4 standing(glm::vec3 at, float yawDegrees) {
    return glm::rotate(glm::translate(glm::mat4(1.0f), at), glm::radians(yawDegrees),
                       glm::vec3(0, 1, 0));
}

void addModel(WorldFrame& out, const models::Library& library, const std::string& object,
              glm::vec3 at, float yawDegrees) {
    const models::ModelRecipe* model = library.forObject(object);
    if (!model) return;
    WorldModel w;
    w.model = model;
    w.placement = standing(at, yawDegrees);
    w.position = at;
    out.models.push_back(w);
}

// The lowest point of a model where it is placed, from its rest pose's box.
float lowestPoint(const models::Library& library, const WorldModel& w) {
    const models::Bounds& b = library.bounds(*w.model);
    float lowest = std::numeric_limits<float>::max();
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                               (i & 4) ? b.max.z : b.min.z);
        lowest = std::min(lowest, (w.placement * glm::vec4(corner, 1.0f)).y);
    }
    return lowest;
}

// Between a still object and the plinth under it, and the plinth's height, in metres.
constexpr float kPlinthGap = 0.06f;
constexpr float kPlinthHeight = 0.9f;
constexpr float kPlinthHalfWidth = 0.45f;

}  // namespace

bool wantsBackdrop(const UiLayout& layout) {
    int kittens = 0;
    for (const UiPanel& p : layout.panels)
        for (const UiWidget& w : p.widgets) {
            if (w.kind == WidgetKind::Drag) return false;
            kittens += w.picture.starts_with("kitten");
        }
    return kittens < 2;
}

std::string chosenKittenTexture() {
    const StaticInfo* chosen =
        Registry::instance().findStatic("ExampleShopController.currentSelectedCharacterIndex");
    const Value v = chosen ? chosen->get() : Value();
    const std::int64_t i = v.isInt() ? v.asInt() : 0;
    return kKittenTextures[i >= 0 && i < static_cast<std::int64_t>(kKittenTextures.size())
                               ? static_cast<std::size_t>(i)
                               : 0];
}

MenuBackdrop fillMenuBackdrop(WorldFrame& out, const models::Library& library,
                              const UiLayout& layout, glm::vec2 screen, glm::vec2 titleSize,
                              const std::string& skin, float time) {
    MenuBackdrop backdrop;
    if (screen.x <= 0 || screen.y <= 0) return backdrop;
    const CameraPose camera = backdropCamera();
    out.camera = camera;
    out.map = library.map(kBackdropMap);

    // The kitten stands in the middle of the wider side the panels leave free; where neither
    // side is wide enough it stays away rather than stand behind them.
    const std::optional<Rect> panels = panelsBounds(layout);
    glm::vec2 feet(screen.x * 0.5f, screen.y * 0.8f);
    float sideWidth = screen.x;
    if (panels) {
        const float left = panels->x, right = screen.x - (panels->x + panels->w);
        sideWidth = std::max(left, right);
        feet.x = left >= right ? left * 0.5f : screen.x - right * 0.5f;
    }
    const bool kittenShown = sideWidth >= kRoomForKitten * screen.x;
    // As near as makes it a third of the screen's height, or as far as keeps it within its side.
    const float tall = std::min(kKittenShare * screen.y, 0.9f * sideWidth);
    const float depth =
        screen.y / (2.0f * std::tan(glm::radians(kFieldOfView * 0.5f)) * std::max(tall, 1.0f));
    if (const auto under = camera.project({0.0f, 0.0f, kEye.z + depth}, screen)) feet.y = under->y;
    backdrop.kitten = groundUnder(camera, feet, screen);

    WorldShape ground;
    ground.kind = ShapeKind::Ground;
    ground.halfExtents = glm::vec3(60.0f, 0.0f, 60.0f);
    ground.position = glm::vec3(0.0f, 0.0f, 40.0f);
    ground.color = glm::vec4(0.85f, 0.74f, 0.52f, 1.0f);
    out.shapes.push_back(ground);

    const models::ModelRecipe* kitten = kittenShown ? library.forObject("Kitten") : nullptr;
    if (kitten) {
        WorldModel w;
        w.model = kitten;
        backdrop.skin = skin;
        if (kitten->skins.count(skin)) w.skin = skin;
        w.texture = skin;
        if ((w.clip = kitten->clip("kitten_idle")))
            w.time = w.clip->loop && w.clip->length > 0 ? std::fmod(time, w.clip->length)
                                                        : std::min(time, w.clip->length);
        // Turned to look at the player.
        const glm::vec3 toEye = kEye - backdrop.kitten;
        w.placement = standing(backdrop.kitten, glm::degrees(std::atan2(toEye.x, toEye.z)));
        w.position = backdrop.kitten;
        out.models.push_back(w);
    }
    // The desert behind, away from the kitten's side.
    const float away = backdrop.kitten.x <= 0.0f ? 1.0f : -1.0f;
    addModel(out, library, "Cactus", {away * 2.8f, 0.0f, 6.0f}, 20.0f);
    addModel(out, library, "Rock", {away * 4.6f, 0.0f, 9.0f}, 70.0f);
    addModel(out, library, "Crate", {-away * 3.2f, 0.0f, 11.0f}, 30.0f);
    addModel(out, library, "Cactus", {-away * 6.5f, 0.0f, 16.0f}, -40.0f);
    addModel(out, library, "Rock", {away * 9.0f, 0.0f, 20.0f}, 10.0f);

    // The title along the top, above the panels where they leave room, else over the kitten.
    if (titleSize.x > 0 && titleSize.y > 0) {
        const float margin = titleSize.y * 0.15f;
        const float above = panels ? panels->y : screen.y;
        if (above >= titleSize.y + 2 * margin && titleSize.x <= screen.x - 2 * margin)
            backdrop.title = Rect{(screen.x - titleSize.x) * 0.5f, (above - titleSize.y) * 0.45f,
                                  titleSize.x, titleSize.y};
        else if (const float fit = (sideWidth - 2 * margin) / titleSize.x; fit >= kSmallestTitle) {
            // Over the kitten, as large as its side holds.
            const glm::vec2 size = titleSize * std::min(fit, 1.0f);
            backdrop.title = Rect{feet.x - size.x * 0.5f, margin, size.x, size.y};
            backdrop.titleScale = std::min(fit, 1.0f);
        }
    }
    return backdrop;
}

std::optional<ShowcaseStage> stageShowcase(WorldFrame& world, const models::Library& library) {
    if (!world.camera || world.models.empty() || !world.shapes.empty() || world.map)
        return std::nullopt;
    ShowcaseStage stage;
    float lowest = std::numeric_limits<float>::max();
    bool still = false;
    glm::vec3 centre(0.0f);
    for (const WorldModel& w : world.models) {
        if (!w.model) continue;
        const float bottom = lowestPoint(library, w);
        if (bottom < lowest) {
            lowest = bottom;
            centre = w.position;
        }
        still = still || !w.clip;
    }
    if (lowest == std::numeric_limits<float>::max()) return std::nullopt;
    world.map = library.map(kBackdropMap);
    stage.floor = lowest;
    if (still) {
        // A plinth under the object, standing on ground below it.
        const float top = lowest - kPlinthGap;
        stage.floor = top - kPlinthHeight;
        stage.plinthTop = glm::vec3(centre.x, top, centre.z);
        // A stand turned corner-on, so that the sun lights its two faces apart: a wide top, a
        // slim column and a foot.
        const glm::quat cornerOn = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
        const auto block = [&](float halfWidth, float from, float to, glm::vec3 colour) {
            WorldShape b;
            b.kind = ShapeKind::Box;
            b.rotation = cornerOn;
            b.halfExtents = glm::vec3(halfWidth, (to - from) * 0.5f, halfWidth);
            b.position = glm::vec3(centre.x, (from + to) * 0.5f, centre.z);
            b.color = glm::vec4(colour, 1.0f);
            world.shapes.push_back(b);
        };
        block(kPlinthHalfWidth, top - 0.06f, top, {0.93f, 0.88f, 0.78f});
        block(kPlinthHalfWidth * 0.4f, stage.floor + 0.08f, top - 0.06f, {0.74f, 0.45f, 0.3f});
        block(kPlinthHalfWidth * 0.7f, stage.floor, stage.floor + 0.08f, {0.93f, 0.88f, 0.78f});
    }
    WorldShape ground;
    ground.kind = ShapeKind::Ground;
    ground.halfExtents = glm::vec3(60.0f, 0.0f, 60.0f);
    ground.position = glm::vec3(world.camera->position.x, stage.floor, world.camera->position.z);
    ground.color = glm::vec4(0.85f, 0.74f, 0.52f, 1.0f);
    // The ground first: the shadows fall on the first ground there is.
    world.shapes.insert(world.shapes.begin(), ground);
    return stage;
}

void drawMenuTitle(const MenuBackdrop& backdrop, const std::string& title, ImFont* font,
                   float fontSize) {
    if (!backdrop.title || !font) return;
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const ImVec2 at(backdrop.title->x, backdrop.title->y);
    fontSize *= backdrop.titleScale;
    const float edge = std::max(2.0f, fontSize * 0.045f);
    // A soft shadow below, a dark outline all round, then the warm letters.
    draw->AddText(font, fontSize, ImVec2(at.x + edge, at.y + edge * 2.5f),
                  IM_COL32(40, 20, 10, 110), title.c_str());
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy)
                draw->AddText(font, fontSize, ImVec2(at.x + dx * edge, at.y + dy * edge),
                              IM_COL32(74, 34, 12, 255), title.c_str());
    draw->AddText(font, fontSize, at, IM_COL32(255, 176, 48, 255), title.c_str());
}

}  // namespace pounce::view
